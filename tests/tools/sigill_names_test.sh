#!/bin/bash
# The qemu leg's naming of the tests that died of SIGILL (sigill_names in tools/run_all_legs.sh),
# on a small ctest project made in a temporary directory: a failed test whose output has
# run_emulated.sh's SIGILL line is named; a failed test without it and a passing test with it
# (as the planted instruction's test, which requires the SIGILL) are not.
#
#   sigill_names_test.sh SOURCE_DIR
set -euo pipefail
readonly source_dir="$1"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
readonly line="prog: SIGILL: an instruction the emulated processor lacks"
mkdir -p "$work/src"
{
    echo 'cmake_minimum_required(VERSION 3.16)'
    echo 'project(sigill NONE)'
    echo 'enable_testing()'
    echo "add_test(NAME dies COMMAND sh -c \"echo '$line'; exit 1\")"
    echo "add_test(NAME requires_it COMMAND sh -c \"echo '$line'; exit 0\")"
    echo 'add_test(NAME fails_otherwise COMMAND sh -c "echo exit code 1; exit 1")'
} >"$work/src/CMakeLists.txt"
cmake -S "$work/src" -B "$work/build" >"$work/configure.log" 2>&1
ctest --test-dir "$work/build" -j 3 --output-on-failure >"$work/test.log" 2>&1 || true
# shellcheck disable=SC2016
named="$(bash -c 'set -euo pipefail; source "$1/tools/run_all_legs.sh"; sigill_names "$2"' \
    names "$source_dir" "$work/test.log" | paste -sd' ' -)"
if [[ $named != dies ]]; then
    echo "FAIL: named \"$named\", not \"dies\"; the log:"
    cat "$work/test.log"
    exit 1
fi
echo "the test that died of SIGILL is named, and only it"
