#!/usr/bin/env bash
# Builds the comparison benchmark and runs it. Installs what is missing first (Debian packages,
# through tools/install_toolchains.sh). The build directory is build-compare unless
# SEARCHBED_BENCH_BUILD names another.
#
#   compare/run.sh [BENCHMARK ARGUMENTS...]
#
# With no arguments, the full run: Google Benchmark's JSON is kept as
# compare/results/<date>-<processor>.json, from which plot.py and summary.py read. Arguments
# are passed on to the benchmark, e.g. --benchmark_filter=searchbed for a short run; such a run's
# JSON goes to compare_bench.json in the build directory instead, so that a partial run never
# takes the place of a kept result. SEARCHBED_BENCH_OUT names the JSON file for either.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${SEARCHBED_BENCH_BUILD:-$root/build-compare}

"$root/tools/install_toolchains.sh" cmake ninja-build g++ libbenchmark-dev python3-matplotlib

# The tests are not built here: they need GoogleTest, which the benchmark does not.
cmake -S "$root" -B "$build" -G Ninja -DSEARCHBED_BENCHMARKS=ON -DBUILD_TESTING=OFF \
    -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j4 --target compare_bench

if [[ -n "${SEARCHBED_BENCH_OUT:-}" ]]; then
    out=$SEARCHBED_BENCH_OUT
elif [[ $# -gt 0 ]]; then
    out="$build/compare_bench.json"
else
    # The processor as the kernel names it, as a file-name slug: "AMD EPYC" gives "amd-epyc".
    processor=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
    slug=$(printf '%s' "${processor:-unknown}" | tr '[:upper:]' '[:lower:]' |
        sed -e 's/([^)]*)//g' -e 's/[^a-z0-9]\{1,\}/-/g' -e 's/^-//' -e 's/-$//')
    mkdir -p "$root/compare/results"
    out="$root/compare/results/$(date +%Y-%m-%d)-$slug.json"
fi

# Nine short repetitions of each benchmark, interleaved in random order so that a burst of load
# from elsewhere on the machine falls on all contestants alike; reported as mean, median, spread
# and the least of the nine. The plots use the medians. About 15 minutes for the full run.
"$build/compare/compare_bench" \
    --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_min_time=0.03 \
    --benchmark_out="$out" --benchmark_out_format=json "$@"
echo "results: $out"
