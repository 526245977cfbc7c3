#!/bin/bash
# Runs the fuzz targets for as long as asked, all at once, and keeps what they find.
#
#   fuzz/run.sh [-t SECONDS] [-b BUILD_DIR] [-f FLAG]... [TARGET...]
#
#   TARGET   a row of the table of routines (default: all twelve fuzzed rows)
#   -t       seconds each target runs (default 600)
#   -b       build directory (default build-fuzz in the source tree); configured with Clang and
#            SEARCHBED_FUZZ=ON when it is not yet, and the fuzz targets built in it
#   -f       one more libFuzzer flag for every run, e.g. -f -use_value_profile=1
#
# Run it under nice on a shared machine: nice -n 10 fuzz/run.sh -t 1800
#
# Each target runs in BUILD_DIR/fuzz-runs/TARGET/ from its committed seeds (fuzz/corpus/TARGET/),
# its kept findings and the inputs of its earlier runs there (inputs/, minimised with -merge after
# each run), with the dictionary of its row; its log is log.txt. A finding (a fault, a leak, a
# timeout) is minimised with -minimize_crash, kept as a regression case in
# tests/unit/fuzz_findings/TARGET/ (named by its SHA-1; the unit tests replay it on every leg) and
# shown decoded. Ends with one line per target: the commit its routine was built from, seconds run,
# executions per second, coverage (cov, ft) and the finding; exit status 1 when anything was found.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
readonly source_dir
readonly all_targets=(InstrQV InstrQVEarlier InstrRef BM BMRavDB InString InStringR TextLength
    TextLengthBytewise MemRarePairSSE2 MemRarePairAVX2 MemRarePairAVX512 MemRarePairAVX512VBMI)
readonly findings_dir="$source_dir/tests/unit/fuzz_findings"

seconds=600
build_dir="$source_dir/build-fuzz"
extra_flags=()
while getopts "t:b:f:h" option; do
    case "$option" in
        t) seconds="$OPTARG" ;;
        b) build_dir="$(realpath -m "$OPTARG")" ;;
        f) extra_flags+=("$OPTARG") ;;
        *)
            sed -n '2,21p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
            exit 2
            ;;
    esac
done
shift $((OPTIND - 1))
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=("${all_targets[@]}")
for target in "${targets[@]}"; do
    if [[ ! " ${all_targets[*]} " =~ " $target " ]]; then
        echo "unknown target '$target' (targets: ${all_targets[*]})" >&2
        exit 2
    fi
done

dictionary_of() {
    case "$1" in
        TextLength*) echo "$source_dir/fuzz/text_length.dict" ;;
        *) echo "$source_dir/fuzz/searches.dict" ;;
    esac
}

# The commit the routines are built from, marked + when their sources differ from it; outside a
# git checkout (a tree exported with git archive), what SEARCHBED_FUZZ_COMMIT names.
built_from() {
    local commit
    if ! commit="$(git -C "$source_dir" log -1 --format=%h 2>/dev/null)"; then
        echo "${SEARCHBED_FUZZ_COMMIT:-unknown}"
        return
    fi
    if [[ -n "$(git -C "$source_dir" status --porcelain -- searchlib bench/InstrQVEarlier.cpp \
        support/TextLength.cpp support/TextLength.h routines)" ]]; then
        commit+="+"
    fi
    echo "$commit"
}

# --- build ----------------------------------------------------------------------------------

if [[ ! -f "$build_dir/build.ninja" ]]; then
    cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DSEARCHBED_TARGET_POINTER_BYTES=8 -DSEARCHBED_FUZZ=ON \
        >"$build_dir.configure.log" 2>&1 || {
        cat "$build_dir.configure.log" >&2
        exit 1
    }
fi
cmake --build "$build_dir" --target "${targets[@]/#/fuzz_}"
commit="$(built_from)"

# --- runs -----------------------------------------------------------------------------------

run_target() {
    local target="$1" work="$build_dir/fuzz-runs/$1"
    mkdir -p "$work/inputs" "$work/artifacts"
    local seeds=("$source_dir/fuzz/corpus/$target")
    [[ -d "$findings_dir/$target" ]] && seeds+=("$findings_dir/$target")
    local status=0
    "$build_dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -dict="$(dictionary_of "$target")" -artifact_prefix="$work/artifacts/" \
        ${extra_flags[@]+"${extra_flags[@]}"} "$work/inputs" "${seeds[@]}" >"$work/log.txt" 2>&1 ||
        status=$?
    echo "$status" >"$work/status"
    # Keep only the inputs that add coverage, for the next run.
    rm -rf "$work/merged" && mkdir "$work/merged"
    "$build_dir/fuzz/fuzz_$target" -merge=1 "$work/merged" "$work/inputs" >"$work/merge.log" 2>&1 &&
        rm -rf "$work/inputs" && mv "$work/merged" "$work/inputs"
}

echo "running ${targets[*]} for $seconds s each, built from $commit ${extra_flags[*]:-}"
for target in "${targets[@]}"; do
    rm -rf "$build_dir/fuzz-runs/$target/artifacts"
    run_target "$target" &
done
wait

# --- findings and summary -------------------------------------------------------------------

found=0
summary=()
for target in "${targets[@]}"; do
    work="$build_dir/fuzz-runs/$target"
    log="$work/log.txt"
    stats="$(grep -E '^#[0-9]+' "$log" | grep -E 'cov: ' | tail -n 1 || true)"
    cov="$(sed -nE 's/.*cov: ([0-9]+).*/\1/p' <<<"$stats")"
    ft="$(sed -nE 's/.*ft: ([0-9]+).*/\1/p' <<<"$stats")"
    rate="$(sed -nE 's/^stat::average_exec_per_sec: *([0-9]+).*/\1/p' "$log" | tail -n 1)"
    runs="$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log" | tail -n 1)"
    elapsed="$(sed -nE 's/^Done [0-9]+ runs in ([0-9]+) second.*/\1/p' "$log" | tail -n 1)"
    finding="none"
    for artifact in "$work"/artifacts/*; do
        [[ -f "$artifact" ]] || continue
        found=1
        minimised="$work/minimised-$(basename "$artifact")"
        "$build_dir/fuzz/fuzz_$target" -minimize_crash=1 -max_total_time=120 -timeout=10 \
            -exact_artifact_path="$minimised" "$artifact" >"$work/minimise.log" 2>&1 || true
        [[ -s "$minimised" ]] || cp "$artifact" "$minimised"
        name="$(sha1sum "$minimised" | cut -c1-40)"
        mkdir -p "$findings_dir/$target"
        cp "$minimised" "$findings_dir/$target/$name"
        finding="$(basename "$artifact" | cut -d- -f1) kept as tests/unit/fuzz_findings/$target/$name"
        echo "=== $target: $finding"
        # The sanitizer's or the check's first lines, and the decoded case.
        SEARCHBED_FUZZ_SHOW_CASE=1 "$build_dir/fuzz/fuzz_$target" -timeout=10 "$minimised" 2>&1 |
            awk '/ERROR: |READ of|WRITE of|is located|SUMMARY/ { print }
                 /^==searchbed fuzz/ { decoded = 1; print; next }
                 decoded && /^  / { print; next }
                 { decoded = 0 }' || true
    done
    summary+=("$(printf '%-20s %-10s %6ss %10s runs %8s exec/s  cov %5s  ft %6s  finding: %s' \
        "$target" "$commit" "${elapsed:-?}" "${runs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" \
        "$finding")")
done
printf '%s\n' "${summary[@]}"
exit "$found"
