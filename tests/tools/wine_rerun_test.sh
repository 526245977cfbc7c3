#!/bin/bash
# The Windows legs' second run of failed tests (rerun_under_wine in tools/run_all_legs.sh), on a
# small ctest project made in a temporary directory: a test that fails only once is counted as
# passed and named; one that always fails stays failed, its output shown; and the script goes
# on in both cases (a rerun where every test passed once ended the whole run with status 1).
#
#   wine_rerun_test.sh SOURCE_DIR
set -euo pipefail
readonly source_dir="$1"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

# A project whose test fails_once fails on its first run and passes after; with always_fails,
# also one that never passes.
make_project() {
    local dir="$1" always_fails="$2"
    mkdir -p "$dir/src"
    {
        echo 'cmake_minimum_required(VERSION 3.16)'
        echo 'project(rerun NONE)'
        echo 'enable_testing()'
        echo 'add_test(NAME always_passes COMMAND true)'
        echo "add_test(NAME fails_once COMMAND sh -c \"test -e $dir/ran || { touch $dir/ran; echo first run fails; exit 1; }\")"
        [[ $always_fails == yes ]] && echo 'add_test(NAME always_fails COMMAND sh -c "echo it never passes; exit 1")'
    } >"$dir/src/CMakeLists.txt"
    cmake -S "$dir/src" -B "$dir/build" >"$dir/configure.log" 2>&1
    ctest --test-dir "$dir/build" --output-on-failure >"$dir/build/test.log" 2>&1 || true
}

for always_fails in no yes; do
    dir="$work/$always_fails"
    make_project "$dir" "$always_fails"
    grep -q "tests failed out of" "$dir/build/test.log" || fail "$always_fails: no first run"
    # In a shell of its own, with errexit in force as when the script runs as a program (in a
    # condition or a && list of this one it would be off, and a failing command would go unseen).
    # shellcheck disable=SC2016
    out="$(bash -c 'set -euo pipefail
        source "$1/tools/run_all_legs.sh"
        leg_failed=1 rerun_note=""
        rerun_under_wine mingw "$2"
        echo "leg_failed=$leg_failed note=$rerun_note"' rerun "$source_dir" "$dir/build" 2>&1)" ||
        fail "$always_fails: rerun_under_wine ended with status $?: $out"
    grep -q "note= (passed on a second run under Wine: fails_once)" <<<"$out" ||
        fail "$always_fails: fails_once not named as passed on the second run: $out"
    if [[ $always_fails == yes ]]; then
        grep -q "leg_failed=1 " <<<"$out" || fail "yes: always_fails not counted as failed: $out"
        grep -q "it never passes" <<<"$out" || fail "yes: always_fails' output not shown: $out"
    else
        grep -q "leg_failed=0 " <<<"$out" || fail "no: a failure counted after the second run: $out"
    fi
done
[[ $status -eq 0 ]] && echo "second runs counted as they should"
exit "$status"
