#!/bin/bash
# Builds and tests every leg of the tree, one after the other, and ends on one line
# "N passed, N failed" that adds up the tests of all legs.
#
#   tools/run_all_legs.sh [LEG...]   legs: gcc clang i386 qemu asan mingw mingw64 (default: all)
#
#   gcc      Linux x86-64, GCC             clang    Linux x86-64, Clang, with the fuzz targets
#   i386     Linux i386, GCC -m32          asan     Linux x86-64, GCC, AddressSanitizer and UBSan
#   qemu     the gcc and i386 legs' builds under qemu-user as processors without AVX-512, without
#            AVX, and without SSE2 (tests/emulated/CMakeLists.txt)
#   mingw    Windows i686, MinGW-w64 GCC, tests under 32-bit Wine
#   mingw64  Windows x86-64, MinGW-w64 GCC, tests under 64-bit Wine
#
# Each leg but qemu is the CMake preset of its name (CMakePresets.json): configure, build and
# ctest, in ${SEARCHBED_BUILD_PREFIX}LEG (default prefix: build-legs/ in the source tree), with
# $SEARCHBED_JOBS parallel jobs (default: the number of processors). Warnings are errors on every
# leg. A leg whose toolchain is missing is skipped with one line that says what to install; with
# CI=true it fails instead. The full log of each step stays in the leg's directory; what a failed
# test printed is shown here too. On the Windows legs a few failed tests are run once more (see
# rerun_under_wine). The qemu leg builds nothing of its own: it runs the programs of the gcc and
# the i386 legs' builds (run them first; where one is missing or stale, it configures and builds
# only the programs it runs), and names each test that died of SIGILL.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
readonly source_dir
readonly build_prefix="${SEARCHBED_BUILD_PREFIX:-$source_dir/build-legs/}"
readonly jobs="${SEARCHBED_JOBS:-$(nproc)}"
readonly all_legs=(gcc clang i386 qemu asan mingw mingw64)
# The builds that the qemu leg runs, and the programs of each that its tests run.
readonly emulated_builds=(gcc i386)
readonly emulated_programs=(unit_tests searchbed kernel_choice check_report)

# --- what each leg needs ------------------------------------------------------------------------

# Compiles and links a small C++ program with the given compiler and flags: the check that a
# toolchain with its libraries (32-bit libstdc++, the sanitizer runtimes) is really there.
compiles() {
    local compiler="$1"
    shift
    local out
    out="$(mktemp -d)"
    local status=0
    printf '#include <mutex>\n#include <string>\nint main() { std::mutex m; std::string s("x"); return static_cast<int>(s.size()) - 1; }\n' |
        "$compiler" -x c++ -std=c++20 "$@" - -o "$out/probe" >"$out/probe.log" 2>&1 || status=1
    rm -rf "$out"
    return "$status"
}

# True when the command is on PATH (command -v prints its path, and nothing when it is not).
have() { [[ -n "$(command -v "$1")" ]]; }

# Prints what is missing for a leg (nothing when it can run), as Debian package names.
missing_for_leg() {
    local leg="$1" missing=()
    have cmake || missing+=(cmake)
    have ninja || missing+=(ninja-build)
    [[ -f /usr/src/googletest/CMakeLists.txt ]] || missing+=(googletest)
    case "$leg" in
        gcc) compiles g++ || missing+=(g++) ;;
        clang) compiles clang++ || missing+=(clang) ;;
        i386) compiles g++ -m32 || missing+=(g++-multilib) ;;
        qemu)
            compiles g++ || missing+=(g++)
            compiles g++ -m32 || missing+=(g++-multilib)
            have qemu-x86_64 && have qemu-i386 || missing+=(qemu-user)
            ;;
        asan) compiles g++ -fsanitize=address,undefined || missing+=(g++) ;;
        mingw)
            compiles i686-w64-mingw32-g++-posix -static || missing+=(g++-mingw-w64-i686-posix)
            have wine || missing+=(wine)
            [[ -x /usr/lib/wine/wineserver32 || -x /usr/lib/i386-linux-gnu/wine/wineserver ]] ||
                missing+=("wine32:i386 (after dpkg --add-architecture i386)")
            ;;
        mingw64)
            compiles x86_64-w64-mingw32-g++-posix -static || missing+=(g++-mingw-w64-x86-64-posix)
            have wine || missing+=(wine)
            [[ -x /usr/lib/wine/wine64 && -x /usr/lib/wine/wineserver64 ]] || missing+=(wine64)
            ;;
        *)
            echo "unknown leg '$leg' (legs: ${all_legs[*]})" >&2
            return 2
            ;;
    esac
    echo "${missing[*]}"
}

# --- one leg ------------------------------------------------------------------------------------

total_passed=0
total_failed=0
total_skipped=0
summary=()

# Reads ctest's output: sets leg_total, leg_failed, leg_skipped.
count_tests() {
    local log="$1" line
    line="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)"
    if [[ -z "$line" ]]; then
        leg_total=0 leg_failed=0 leg_skipped=0
        return 1
    fi
    leg_failed="$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$line")"
    leg_total="$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")"
    leg_skipped="$(grep -cE '^[[:space:]]*[0-9]+ - .*\(Skipped\)$' "$log" || true)"
}

# Wine's server for a leg's prefix lingers a little after the last test: end it with the leg.
stop_wine() {
    local prefix="$1/wineprefix"
    if [[ -d "$prefix" ]] && have wineserver; then
        WINEPREFIX="$prefix" wineserver -k >>"$prefix/wineserver.log" 2>&1 || true
    fi
}

# What each failed test printed (ctest's --output-on-failure block after its result line), a
# bounded number of lines per test, so that the reason of a failure is in this script's output
# and not only in the leg's log.
failed_output() {
    awk '
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { showing = ($0 ~ /\*\*\*(Failed|Timeout|Exception)/); shown = 0
                                             if (showing) print "--- " $0; next }
        /^ *Start +[0-9]+: / { showing = 0; next }
        /^[0-9]+% tests passed/ { showing = 0 }
        showing && shown < 60 { print; ++shown }
    ' "$1"
}
# The names of the tests a ctest log lists as failed, sorted; none (and success) when it lists
# none, as after a rerun that passed: grep's status for no match would end this script.
failed_names() {
    { grep -E '^[[:space:]]*[0-9]+ - .*\((Failed|Timeout|Exception|Not Run)\)$' "$1" || true; } |
        sed -E 's/^[[:space:]]*[0-9]+ - (.*) \(.*\)$/\1/' | sort
}
# Under Wine a test now and then fails for Wine's own reasons under a full load (a Wine process
# that dies before the program runs, a service of the prefix not yet up): the tests that failed
# are run once more, one at a time. A test that passes then is counted as passed and named in the
# leg's summary line, its first failure printed above; one that fails again stays failed. Only
# the Windows legs, and only a few failures: many failures are the code's, not Wine's.
readonly wine_rerun_limit=3
rerun_under_wine() {
    local leg="$1" dir="$2"
    local first again line
    first="$(failed_names "$dir/test.log")"
    echo "leg $leg: running the failed tests once more under Wine: $(paste -sd" " - <<<"$first")"
    ctest --test-dir "$dir" --rerun-failed --output-on-failure --timeout 900 \
        >"$dir/test-rerun.log" 2>&1 || true
    line="$({ grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' \
        "$dir/test-rerun.log" || true; } | tail -n 1)"
    [[ -n $line ]] || return 0  # nothing ran again: the first count stands
    again="$(failed_names "$dir/test-rerun.log")"
    local passed_again
    passed_again="$(comm -23 <(echo "$first") <(echo "$again") | paste -sd' ' -)"
    leg_failed="$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$line")"
    if [[ -n $passed_again ]]; then
        echo "leg $leg: passed on the second run: $passed_again"
        rerun_note=" (passed on a second run under Wine: $passed_again)"
    fi
    if [[ $leg_failed -ne 0 ]]; then
        sed -n '/The following tests FAILED/,$p' "$dir/test-rerun.log"
        failed_output "$dir/test-rerun.log"
    fi
}
# The tests of the qemu leg that failed with SIGILL (run_emulated.sh's line in their output).
sigill_names() {
    awk '
        /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { name = $4; next }
        /SIGILL: an instruction the emulated processor lacks/ && name != "" { print name; name = "" }
    ' "$1" | sort -u
}
# A step of a leg, its output in the leg's directory: configure and build by the leg's preset;
# for the qemu leg, the programs it runs built in the gcc and i386 legs' directories (each
# configured first where it is not), then its own tests configured on them.
run_step() {
    local leg="$1" dir="$2" step="$3"
    if [[ $leg != qemu ]]; then
        if [[ $step == configure ]]; then
            (cd "$source_dir" && cmake --preset "$leg" -B "$dir")
        else
            cmake --build "$dir" -j "$jobs"
        fi
        return
    fi
    local build
    if [[ $step == build ]]; then
        for build in "${emulated_builds[@]}"; do
            if [[ ! -f ${build_prefix}$build/CMakeCache.txt ]]; then
                echo "no build of the $build leg in ${build_prefix}$build: configuring it"
                (cd "$source_dir" && cmake --preset "$build" -B "${build_prefix}$build") || return
            fi
            cmake --build "${build_prefix}$build" -j "$jobs" --target "${emulated_programs[@]}" ||
                return
        done
    else
        cmake -S "$source_dir/tests/emulated" -B "$dir" -G Ninja \
            "-DSEARCHBED_X86_64_BUILD=${build_prefix}gcc" "-DSEARCHBED_I386_BUILD=${build_prefix}i386"
    fi
}
run_leg() {
    local leg="$1" dir="${build_prefix}$1" missing
    missing="$(missing_for_leg "$leg")"
    if [[ -n "$missing" ]]; then
        if [[ "${CI:-}" == "true" ]]; then
            echo "leg $leg: FAILED, toolchain missing: apt-get install $missing"
            summary+=("$leg: failed, toolchain missing ($missing)")
            total_failed=$((total_failed + 1))
        else
            echo "leg $leg: skipped, toolchain missing: apt-get install $missing"
            summary+=("$leg: skipped ($missing missing)")
        fi
        return 0
    fi

    mkdir -p "$dir"
    local start=$SECONDS step
    local steps=(configure build)
    if [[ $leg == qemu ]]; then
        steps=(build configure)
        echo "leg $leg: cmake --build ${build_prefix}{gcc,i386} --target ${emulated_programs[*]}" \
             "&& cmake -S tests/emulated -B $dir && ctest --test-dir $dir"
    else
        echo "leg $leg: cmake --preset $leg -B $dir && cmake --build $dir -j $jobs && ctest --test-dir $dir"
    fi
    for step in "${steps[@]}"; do
        local status=0
        run_step "$leg" "$dir" "$step" >"$dir/$step.log" 2>&1 || status=$?
        if [[ $status -ne 0 ]]; then
            tail -n 40 "$dir/$step.log"
            echo "leg $leg: FAILED in $step ($((SECONDS - start)) s); log: $dir/$step.log"
            summary+=("$leg: failed in $step")
            total_failed=$((total_failed + 1))
            return 0
        fi
    done
    local built=$SECONDS
    local test_status=0
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error --timeout 900 \
        >"$dir/test.log" 2>&1 || test_status=$?
    local tested=$SECONDS
    if ! count_tests "$dir/test.log"; then
        [[ $leg == mingw* ]] && stop_wine "$dir"
        tail -n 40 "$dir/test.log"
        echo "leg $leg: FAILED, ctest ran no test (exit code $test_status); log: $dir/test.log"
        summary+=("$leg: failed, no test ran")
        total_failed=$((total_failed + 1))
        return 0
    fi
    local rerun_note=""  # a note at the end of the leg's summary line
    if [[ $test_status -ne 0 || $leg_failed -ne 0 ]]; then
        sed -n '/The following tests FAILED/,$p' "$dir/test.log"
        grep -E '\*\*\*(Failed|Timeout|Exception)|Not Run' "$dir/test.log" | head -n 40 || true
        failed_output "$dir/test.log"
        [[ $leg_failed -eq 0 ]] && leg_failed=1  # ctest failed without naming a test
        if [[ $leg == mingw* && $leg_failed -le $wine_rerun_limit ]]; then
            rerun_under_wine "$leg" "$dir"
        fi
        if [[ $leg == qemu ]]; then
            local died
            died="$(sigill_names "$dir/test.log" | paste -sd' ' -)"
            if [[ -n $died ]]; then
                echo "leg $leg: SIGILL, an instruction the emulated processor lacks, in: $died"
                rerun_note=" (SIGILL in: $died)"
            fi
        fi
    fi
    [[ $leg == mingw* ]] && stop_wine "$dir"
    local passed=$((leg_total - leg_failed - leg_skipped))
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + leg_failed))
    total_skipped=$((total_skipped + leg_skipped))
    local line="$leg: $leg_total tests, $passed passed, $leg_failed failed"
    [[ $leg_skipped -ne 0 ]] && line+=", $leg_skipped skipped"
    line+="; build $((built - start)) s, tests $((tested - built)) s$rerun_note"
    echo "leg $line"
    summary+=("$line")
}

# Run as a program: the legs named (all by default), then the summary. Sourced (as by the test of
# this script), it only defines the functions above.
main() {
    local legs=("$@")
    [[ ${#legs[@]} -eq 0 ]] && legs=("${all_legs[@]}")
    for leg in "${legs[@]}"; do
        _="$(missing_for_leg "$leg")" || exit 2  # an unknown leg: said on standard error
    done

    started=$SECONDS
    for leg in "${legs[@]}"; do
        run_leg "$leg"
    done

    echo
    echo "legs (${jobs} jobs, $((SECONDS - started)) s in all):"
    printf '  %s\n' "${summary[@]}"
    closing="$total_passed passed, $total_failed failed"
    [[ $total_skipped -ne 0 ]] && closing+=", $total_skipped skipped"
    echo "$closing"
    [[ $total_failed -eq 0 ]]
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    main "$@"
fi
