#!/usr/bin/env bash
# Builds the comparison benchmark and runs it: first with the C library as it is, then with the
# C library restricted to its SSE2 code (only its searches, InstrQV, MemRarePair's SSE2 kernel and
# the load floor, on searchbed's cases and the real texts), writes the compact table of medians
# of both, and ends by printing the summary tables of that table (compare/summary.py).
# Installs what is missing first (Debian packages, through tools/install_toolchains.sh) and
# assembles the real texts (compare/make_texts.sh). The build directory is build-compare unless
# SEARCHBED_BENCH_BUILD names another; the benchmark runs pinned to one processor
# (SEARCHBED_BENCH_CPU, else the last one).
#
#   compare/run.sh                  the full run: compare/results/<date>-<processor>.csv
#   compare/run.sh --quick          searchbed's cases, the real texts in 64 KiB windows taken in
#                                   turn and cut at their first 64 KiB searched every call, the
#                                   hard cases; three repetitions: a few minutes;
#                                   build-compare/quick.csv
#   compare/run.sh ARGUMENTS...     passed on to both passes of the benchmark, e.g.
#                                   --benchmark_filter=searchbed; build-compare/partial.csv
#
# The raw Google Benchmark JSON of each pass stays in the build directory (raw-as-is.json,
# raw-sse2.json); only the compact table of a full run goes to compare/results/. A partial or
# quick run never takes the place of a kept result; SEARCHBED_BENCH_OUT names the compact file
# for any run.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${SEARCHBED_BENCH_BUILD:-$root/build-compare}
cpu=${SEARCHBED_BENCH_CPU:-$(($(nproc) - 1))}

# The C library's vector variants off: what is left of its string functions is their SSE2 code.
# The names are those glibc 2.36 takes (ld.so --list-tunables shows glibc.cpu.hwcaps; unknown
# names are ignored, so results.py checks from the run's context that the picks changed).
readonly sse2_only="glibc.cpu.hwcaps=-AVX512F,-AVX512VL,-AVX512BW,-AVX512DQ,-AVX2,-AVX,-SSE4_2,-SSE4_1,-SSSE3"

"$root/tools/install_toolchains.sh" cmake ninja-build g++ libbenchmark-dev python3-matplotlib
# The peers from other libraries: Rust's memchr::memmem, built offline from Debian's registry by
# Debian's cargo and rustc, and Hyperscan, found through pkg-config (compare/peers.cmake).
"$root/tools/install_toolchains.sh" librust-memchr-dev cargo rustc libhyperscan-dev pkgconf
"$root/compare/make_texts.sh"

# The tests are not built here: they need GoogleTest, which the benchmark does not.
cmake -S "$root" -B "$build" -G Ninja -DSEARCHBED_BENCHMARKS=ON -DBUILD_TESTING=OFF \
    -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j4 --target compare_bench

mode=full
args=("$@")
if [[ "${1:-}" == --quick ]]; then
    mode=quick
    args=("${@:2}")
elif [[ $# -gt 0 ]]; then
    mode=partial
fi

# Full run: five repetitions of each benchmark, interleaved in random order so that a burst of
# load from elsewhere on the machine falls on all contestants alike; the compact table keeps the
# median and the least. About 17 minutes on this machine.
repetitions=5
min_time=0.02
filter=.
if [[ $mode == quick ]]; then
    repetitions=3
    min_time=0.01
    filter='^(searchbed|real/[^/]+/64KiB(-repeated)?|hard)/'
fi
sse2_filter="^(searchbed|real)/.*/(MemRarePairSSE2|InstrQV|load_floor|strstr|memmem|string_view::find)\$"

# Runs one pass into the raw JSON file; its console table and context go to a log beside it, and
# its wrong answers and missing texts are shown. A pass with wrong answers fails the run, after
# the compact table is written.
status=0
run_pass() {
    local out=$1 pass_filter=$2
    local log=${out%.json}.log
    taskset -c "$cpu" "$build/compare/compare_bench" \
        --benchmark_repetitions=$repetitions --benchmark_enable_random_interleaving=true \
        --benchmark_min_time=$min_time --benchmark_filter="$pass_filter" \
        --benchmark_out="$out" --benchmark_out_format=json "${args[@]}" >"$log" 2>&1 || status=1
    grep -E '^(wrong answer|real text .* missing|[0-9]+ wrong answer)' "$log" | sort -u || true
}

started=$(date +%s)
echo "pass 1 of 2: the C library as it is (pinned to processor $cpu)"
run_pass "$build/raw-as-is.json" "$filter"
echo "pass 2 of 2: the C library restricted to its SSE2 code: GLIBC_TUNABLES=$sse2_only"
# The SSE2 pass's own filter keeps its contestants; with a filter of the whole run's (quick)
# both must match, which Google Benchmark's one filter cannot say: the quick run's SSE2 pass
# takes its 64 KiB texts by a filter of its own.
if [[ $mode == quick ]]; then
    sse2_filter="^(searchbed|real/[^/]+/64KiB(-repeated)?)/.*/(MemRarePairSSE2|InstrQV|load_floor|strstr|memmem|string_view::find)\$"
fi
GLIBC_TUNABLES=$sse2_only run_pass "$build/raw-sse2.json" "$sse2_filter"
elapsed=$(($(date +%s) - started))

case $mode in
    full)
        processor=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
        slug=$(printf '%s' "${processor:-unknown}" | tr '[:upper:]' '[:lower:]' |
            sed -e 's/([^)]*)//g' -e 's/[^a-z0-9]\{1,\}/-/g' -e 's/^-//' -e 's/-$//')
        mkdir -p "$root/compare/results"
        default_out="$root/compare/results/$(date +%Y-%m-%d)-$slug.csv"
        ;;
    quick) default_out="$build/quick.csv" ;;
    partial) default_out="$build/partial.csv" ;;
esac
out=${SEARCHBED_BENCH_OUT:-$default_out}

commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
instrqv=$(git -C "$root" log -1 --format='%h %s' -- searchlib/InstrQV.cpp 2>/dev/null || echo unknown)
dirty=$(git -C "$root" status --porcelain -- searchlib 2>/dev/null | head -c 200 | tr '\n' ' ')
export SEARCHBED_RESULT_CONTEXT="command: compare/run.sh $*
mode: $mode, $repetitions repetitions, min time ${min_time}s, pinned to processor $cpu
run_seconds: $elapsed
commit: $commit
instrqv_commit: $instrqv
searchlib_uncommitted: ${dirty:-none}"
/usr/bin/python3 "$root/compare/results.py" "$out" "$build/raw-as-is.json" "$build/raw-sse2.json" ||
    status=1
echo "ran in ${elapsed}s; raw JSON: $build/raw-as-is.json, $build/raw-sse2.json"
if grep -qs 'Library was built as DEBUG' "$build/raw-as-is.log" "$build/raw-sse2.log"; then
    echo "Google Benchmark's warning \"Library was built as DEBUG\" (in the passes' logs, and" \
        "library_build_type in the result) concerns the distribution's build of the Google" \
        "Benchmark library itself, not the timed code: compare_bench and the routines are" \
        "built here as Release."
fi
echo
/usr/bin/python3 "$root/compare/summary.py" "$out"
exit $status
