#!/usr/bin/env bash
# Builds the comparison benchmark and runs it: first with the C library as it is, then with the
# C library restricted to its SSE2 code (only its searches, InstrQV, MemRarePair's SSE2 kernel and
# the load floor, on searchbed's cases, the real texts and the head-to-head workloads), writes the
# compact table of medians of both, draws its plots into the build directory, and ends by printing
# the summary tables of that table (compare/summary.py).
# Installs what is missing first (Debian packages, through tools/install_toolchains.sh) and
# assembles the real texts (compare/make_texts.sh). The build directory is build-compare unless
# SEARCHBED_BENCH_BUILD names another; the benchmark runs pinned to one processor
# (SEARCHBED_BENCH_CPU, else the last one).
#
#   compare/run.sh                  the full run: compare/results/<date>-<processor>.csv
#   compare/run.sh --quick          searchbed's cases, the real texts in 64 KiB windows taken in
#                                   turn and cut at their first 64 KiB searched every call, the
#                                   hard cases, the head-to-head workloads; three repetitions:
#                                   a few minutes; build-compare/quick.csv
#   compare/run.sh --head-to-head   the head-to-head workloads alone (compare/head_to_head.h), as
#                                   --quick runs them; build-compare/head-to-head.csv
#   compare/run.sh ARGUMENTS...     passed on to both passes of the benchmark, e.g.
#                                   --benchmark_filter=searchbed; build-compare/partial.csv
#   compare/run.sh --update-committed-plots [...]
#                                   also draws the plots into compare/plots/ (the committed ones
#                                   that compare/README.md shows), for a result that replaces
#                                   theirs
#   compare/run.sh --no-install [...]
#                                   installs nothing and assembles no text: runs with what the
#                                   machine has (a peer or a text that is missing is left out, and
#                                   the benchmark and the summary say so)
#   compare/run.sh --help           this text
#
# Each pass shows its progress (cases done of all, time so far): one line written in place on a
# terminal, a line every few seconds elsewhere. A run whose filter matches no case in either pass,
# or whose benchmark writes no result, says so and exits with 2 before any table: the compact
# table, the raw JSON and the plots of an earlier run are removed first, so none of them can pass
# for this run's.
#
# The raw Google Benchmark JSON of each pass stays in the build directory (raw-as-is.json,
# raw-sse2.json); only the compact table of a full run goes to compare/results/. A partial or
# quick run never takes the place of a kept result; SEARCHBED_BENCH_OUT names the compact file
# for any run.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${SEARCHBED_BENCH_BUILD:-$root/build-compare}
cpu=${SEARCHBED_BENCH_CPU:-$(($(nproc) - 1))}

update_committed_plots=false
install=true
args=()
for arg in "$@"; do
    case $arg in
        -h | --help)
            sed -n '2,/^set -euo pipefail$/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//'
            exit 0
            ;;
        --update-committed-plots) update_committed_plots=true ;;
        --no-install) install=false ;;
        *) args+=("$arg") ;;
    esac
done
mode=full
if [[ "${args[0]:-}" == --quick || "${args[0]:-}" == --head-to-head ]]; then
    mode=${args[0]#--}
    args=("${args[@]:1}")
elif [[ ${#args[@]} -gt 0 ]]; then
    mode=partial
fi

# The C library's vector variants off: what is left of its string functions is their SSE2 code.
# The names are those glibc 2.36 takes (ld.so --list-tunables shows glibc.cpu.hwcaps; unknown
# names are ignored, so results.py checks from the run's context that the picks changed).
readonly sse2_only="glibc.cpu.hwcaps=-AVX512F,-AVX512VL,-AVX512BW,-AVX512DQ,-AVX2,-AVX,-SSE4_2,-SSE4_1,-SSSE3"

if [[ $install == true ]]; then
    "$root/tools/install_toolchains.sh" cmake ninja-build g++ libbenchmark-dev python3-matplotlib
    # The peers from other libraries: Rust's memchr::memmem, built offline from Debian's registry
    # by Debian's cargo and rustc, and Hyperscan, found through pkg-config (compare/peers.cmake).
    "$root/tools/install_toolchains.sh" librust-memchr-dev cargo rustc libhyperscan-dev pkgconf
    "$root/compare/make_texts.sh"
fi

# The tests are not built here: they need GoogleTest, which the benchmark does not.
cmake -S "$root" -B "$build" -G Ninja -DSEARCHBED_BENCHMARKS=ON -DBUILD_TESTING=OFF \
    -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j4 --target compare_bench


# Full run: five repetitions of each benchmark, interleaved in random order so that a burst of
# load from elsewhere on the machine falls on all contestants alike; the compact table keeps the
# median and the least. About 17 minutes on this machine.
repetitions=5
min_time=0.02
filter=.
head_to_head='lines|needles|counts|alphabet'
sse2_contestants='(MemRarePairSSE2|InstrQV|load_floor|strstr|memmem|string_view::find)'
sse2_filter="^(searchbed|real|$head_to_head)/.*/$sse2_contestants\$"
if [[ $mode == quick ]]; then
    repetitions=3
    min_time=0.01
    filter="^(searchbed|real/[^/]+/64KiB(-repeated)?|hard|$head_to_head)/"
    # The SSE2 pass's own filter keeps its contestants; with a filter of the whole run's (quick)
    # both must match, which Google Benchmark's one filter cannot say: the quick run's SSE2 pass
    # takes its 64 KiB texts by a filter of its own.
    sse2_filter="^(searchbed|real/[^/]+/64KiB(-repeated)?|$head_to_head)/.*/$sse2_contestants\$"
elif [[ $mode == head-to-head ]]; then
    repetitions=3
    min_time=0.01
    filter="^($head_to_head)/"
    sse2_filter="^($head_to_head)/.*/$sse2_contestants\$"
fi

case $mode in
    full)
        processor=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
        slug=$(printf '%s' "${processor:-unknown}" | tr '[:upper:]' '[:lower:]' |
            sed -e 's/([^)]*)//g' -e 's/[^a-z0-9]\{1,\}/-/g' -e 's/^-//' -e 's/-$//')
        mkdir -p "$root/compare/results"
        default_out="$root/compare/results/$(date +%Y-%m-%d)-$slug.csv"
        ;;
    quick) default_out="$build/quick.csv" ;;
    head-to-head) default_out="$build/head-to-head.csv" ;;
    partial) default_out="$build/partial.csv" ;;
esac
out=${SEARCHBED_BENCH_OUT:-$default_out}
plots_dir=$build/plots

# Nothing of an earlier run may pass for this one's: its raw JSON, its logs and plots go now, and
# a quick or partial compact table too (a full run's kept result is replaced only by a new one,
# which results.py writes whole or not at all).
rm -f "$build/raw-as-is.json" "$build/raw-sse2.json" "$build/raw-as-is.log" "$build/raw-sse2.log"
rm -f "$plots_dir"/*.png
[[ $mode == full ]] || rm -f "$out"

bench="$build/compare/compare_bench"
# How many cases a pass's filter (and the arguments given) selects; the benchmark's own message
# and exit status 2 where it refuses the arguments.
count_cases() {
    local listed
    if ! listed=$("$bench" --benchmark_list_tests=true --benchmark_filter="$1" "${args[@]}" \
        2>"$build/list.err"); then
        grep -v '^real text .* missing' "$build/list.err" >&2 || true
        echo "compare_bench refused the arguments (${args[*]}): nothing was run" >&2
        exit 2
    fi
    grep -c / <<<"$listed" || true
}

# Runs one pass into the raw JSON file; its console table and context go to a log beside it, and
# its wrong answers and missing texts are shown. A pass with wrong answers fails the run, after
# the compact table is written. A pass whose filter selects no case is not run: its file stays
# absent, and "-" stands for it among the files given to results.py.
status=0
given=()
run_pass() {
    local label=$1 out=$2 pass_filter=$3
    local log=${out%.json}.log
    local cases
    cases=$(count_cases "$pass_filter") || exit 2
    if [[ $cases -eq 0 ]]; then
        echo "$label: no case matches its filter${args[*]:+ and the arguments given}: not run"
        grep -v '^real text .* missing' "$build/list.err" | sed 's/^/    /' || true
        given+=(-)
        return
    fi
    # Line-buffered, so that the progress sees each case as Google Benchmark reports it.
    local unbuffered=()
    [[ -z "$(command -v stdbuf)" ]] || unbuffered=(stdbuf -oL)
    taskset -c "$cpu" "${unbuffered[@]}" "$bench" \
        --benchmark_repetitions=$repetitions --benchmark_enable_random_interleaving=true \
        --benchmark_min_time=$min_time --benchmark_filter="$pass_filter" \
        --benchmark_out="$out" --benchmark_out_format=json "${args[@]}" >"$log" 2>&1 &
    local pid=$! pass_status=0
    /usr/bin/python3 "$root/compare/progress.py" --label "$label" --cases "$cases" --log "$log" \
        --pid "$pid" || true
    wait "$pid" || pass_status=$?
    [[ $pass_status -eq 0 ]] || status=1
    grep -E '^(wrong answer|real text .* missing|[0-9]+ wrong answer)' "$log" | sort -u || true
    given+=("$out")
}

started=$(date +%s)
echo "pass 1 of 2: the C library as it is (pinned to processor $cpu)"
run_pass "pass 1 of 2" "$build/raw-as-is.json" "$filter"
echo "pass 2 of 2: the C library restricted to its SSE2 code: GLIBC_TUNABLES=$sse2_only"
GLIBC_TUNABLES=$sse2_only run_pass "pass 2 of 2" "$build/raw-sse2.json" "$sse2_filter"
elapsed=$(($(date +%s) - started))
if [[ "${given[*]}" == "- -" ]]; then
    echo "no case matches the filter in either pass${args[*]:+ (arguments: ${args[*]})}:" \
        "nothing was measured, no table shown" >&2
    exit 2
fi

commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
instrqv=$(git -C "$root" log -1 --format='%h %s' -- searchlib/InstrQV.cpp 2>/dev/null || echo unknown)
dirty=$(git -C "$root" status --porcelain -- searchlib 2>/dev/null | head -c 200 | tr '\n' ' ')
export SEARCHBED_RESULT_CONTEXT="command: compare/run.sh $*
mode: $mode, $repetitions repetitions, min time ${min_time}s, pinned to processor $cpu
run_seconds: $elapsed
commit: $commit
instrqv_commit: $instrqv
searchlib_uncommitted: ${dirty:-none}"
if ! /usr/bin/python3 "$root/compare/results.py" "$out" "${given[@]}"; then
    echo "no compact table written: no table shown" >&2
    exit 2
fi
echo "ran in ${elapsed}s; raw JSON: ${given[*]/#-/(a pass not run)}"
if grep -qs 'Library was built as DEBUG' "$build/raw-as-is.log" "$build/raw-sse2.log"; then
    echo "Google Benchmark's warning \"Library was built as DEBUG\" (in the passes' logs, and" \
        "library_build_type in the result) concerns the distribution's build of the Google" \
        "Benchmark library itself, not the timed code: compare_bench and the routines are" \
        "built here as Release."
fi
# The plots of this run, into its build directory; into compare/plots/ only when asked.
if /usr/bin/python3 -c 'import matplotlib' 2>/dev/null; then
    /usr/bin/python3 "$root/compare/plot.py" --out "$plots_dir" "$out" >/dev/null || status=1
    echo "plots: $plots_dir"
    if [[ $update_committed_plots == true ]]; then
        /usr/bin/python3 "$root/compare/plot.py" --update-committed-plots "$out" || status=1
    fi
else
    echo "no plots: python3-matplotlib is missing"
fi
echo
/usr/bin/python3 "$root/compare/summary.py" --plots "$plots_dir" "$out" || status=1
exit $status
