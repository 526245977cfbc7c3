#!/bin/bash
# Runs one program of the tree under qemu-user as an emulated processor, the way the report tests
# run a program (no terminal, standard input from an empty file, standard output and standard
# error captured), and checks how it ended. A death by SIGILL is named as such: the program ran
# an instruction that the emulated processor lacks.
#
#   run_emulated.sh OUTCOME [--report=CHECKER] [--banner=TEXT] -- QEMU -cpu MODEL PROGRAM [ARG...]
#
#   OUTCOME    runs        exit code 0
#              sigill      killed by SIGILL
#              lacks-sse2  exit code 1, nothing on standard output, and standard error the line
#                          that a program prints on a processor without SSE2
#   --report   the standard output is searchbed's report, which CHECKER (check_report, run on
#              this machine) must accept, and standard error must be empty
#   --banner   the report's first line starts with TEXT (the emulated processor's brand)
set -uo pipefail

readonly sigill_status=$((128 + 4))
readonly lacks_sse2_line="this processor lacks SSE2, which the search routines need: nothing was run"

outcome="$1"
shift
checker="" banner=""
while [[ $# -gt 0 && $1 != -- ]]; do
    case "$1" in
        --report=*) checker="${1#--report=}" ;;
        --banner=*) banner="${1#--banner=}" ;;
        *) echo "run_emulated.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
[[ ${1:-} == -- ]] || { echo "run_emulated.sh: no -- before the command" >&2; exit 2; }
shift
command=("$@")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
: >"$work/stdin"
launcher=()
[[ -n "$(command -v setsid)" ]] && launcher=(setsid --wait)
# qemu-user writes a core file of a program that dies of a signal into the working directory.
ulimit -c 0
# (The group's standard error takes bash's own note of a death by a signal: it is told below.)
{ (cd "$work" && exec "${launcher[@]}" "${command[@]}" <"$work/stdin" >"$work/stdout" \
    2>"$work/stderr"); } 2>/dev/null
status=$?

failures=()
fail() { failures+=("$*"); }

if [[ $status -eq $sigill_status ]]; then
    ended="SIGILL: an instruction the emulated processor lacks"
elif [[ $status -gt 128 ]]; then
    ended="killed by signal $((status - 128))"
else
    ended="exit code $status"
fi

case "$outcome" in
    runs) [[ $status -eq 0 ]] || fail "$ended, not exit code 0" ;;
    sigill) [[ $status -eq $sigill_status ]] || fail "$ended, not SIGILL" ;;
    lacks-sse2)
        [[ $status -eq 1 ]] || fail "$ended, not exit code 1"
        [[ ! -s $work/stdout ]] || fail "standard output is not empty"
        [[ "$(cat "$work/stderr")" == "$lacks_sse2_line" ]] ||
            fail "standard error is not the line \"$lacks_sse2_line\""
        ;;
    *) echo "run_emulated.sh: unknown outcome $outcome" >&2; exit 2 ;;
esac
if [[ -n $checker ]]; then
    [[ ! -s $work/stderr ]] || fail "standard error is not empty"
    "$checker" searchbed "$work/stdout" || fail "check_report rejects the report"
fi
if [[ -n $banner ]]; then
    [[ "$(head -n 1 "$work/stdout")" == "$banner"* ]] ||
        fail "the banner does not start with \"$banner\""
fi

echo "${command[*]}: $ended"
if [[ ${#failures[@]} -ne 0 ]]; then
    printf 'FAILED: %s\n' "${failures[@]}"
    echo "--- standard output (first 40 lines)"
    head -n 40 "$work/stdout"
    echo "--- standard error (first 40 lines)"
    head -n 40 "$work/stderr"
    exit 1
fi
[[ $outcome == runs && -z $checker ]] && tail -n 3 "$work/stdout"
exit 0
