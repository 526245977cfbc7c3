#!/usr/bin/env bash
# Builds the comparison benchmark and runs it, keeping Google Benchmark's JSON as
# benchmarks/results/<date>-<processor>.json. Installs what is missing first (Debian packages).
# Arguments are passed on to the benchmark, e.g. --benchmark_filter=searchbed for a short run.
# The build directory is build-benchmarks unless SEARCHBED_BENCH_BUILD names another.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${SEARCHBED_BENCH_BUILD:-$root/build-benchmarks}

missing=()
for package in cmake ninja-build g++ libbenchmark-dev python3-matplotlib; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if ((${#missing[@]})); then
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" apt-get update
    "${sudo[@]}" apt-get install -y "${missing[@]}"
fi

cmake -S "$root" -B "$build" -G Ninja -DSEARCHBED_BENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j4 --target compare_bench

# The processor as the kernel names it, as a file-name slug: "AMD EPYC" gives "amd-epyc".
processor=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
slug=$(printf '%s' "${processor:-unknown}" | tr '[:upper:]' '[:lower:]' |
    sed -e 's/([^)]*)//g' -e 's/[^a-z0-9]\{1,\}/-/g' -e 's/^-//' -e 's/-$//')
mkdir -p "$root/benchmarks/results"
out="$root/benchmarks/results/$(date +%Y-%m-%d)-$slug.json"

# Nine short repetitions of each benchmark, interleaved in random order so that a burst of load
# from elsewhere on the machine falls on all contestants alike; reported as mean, median, spread
# and the least of the nine. The plots use the medians. About 15 minutes.
"$build/benchmarks/compare_bench" \
    --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_min_time=0.03 \
    --benchmark_out="$out" --benchmark_out_format=json "$@"
echo "results: $out"
