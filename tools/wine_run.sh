#!/bin/bash
# Runs a Windows console program under Wine, as the test runner's emulator for the Windows builds:
#
#   wine_run.sh [--arch win32|win64] PREFIX [PROGRAM [ARGUMENTS...]]
#
# PREFIX is the Wine prefix, kept in the build directory; the first start creates it, which takes
# half a minute or more. With no PROGRAM the prefix is only made ready. --arch is the Windows a
# new prefix is created as: win32 runs 32-bit programs only, win64 both 64- and 32-bit ones (it
# needs the 64-bit Wine); without it Wine chooses (win64 where the 64-bit Wine is installed). A
# prefix keeps the kind it was created as, so an existing one is used as it is, but a 32-bit one
# is refused for win64.
#
# Wine's server and its services are started here, detached from the caller's standard streams:
# a server started by the program itself would inherit the test runner's output pipe and hold it
# open after the program ends, so the runner would wait for the server to exit. The server stays
# up for a while after the last program ends, so that a run of many tests starts Wine only once.
set -euo pipefail

usage() {
    echo "usage: wine_run.sh [--arch win32|win64] PREFIX [PROGRAM [ARGUMENTS...]]" >&2
    exit 2
}
arch=""
if [[ ${1:-} == --arch ]]; then
    [[ ${2:-} == win32 || ${2:-} == win64 ]] || usage
    arch="$2"
    shift 2
fi
[[ $# -ge 1 ]] || usage
export WINEPREFIX="$1"
shift
# The kind of an existing prefix is the "#arch=" line of its registry.
if [[ -n $arch ]]; then
    if [[ -f $WINEPREFIX/system.reg ]]; then
        if [[ $arch == win64 ]] && grep -qx '#arch=win32' "$WINEPREFIX/system.reg"; then
            echo "wine_run.sh: $WINEPREFIX is a 32-bit Wine prefix, which runs no 64-bit" \
                 "program; remove it to have it made anew as win64" >&2
            exit 2
        fi
    else
        export WINEARCH="$arch"
    fi
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # console programs need neither Mono nor Gecko
readonly server_linger_seconds=30

# An empty directory is a valid prefix: Wine fills it on its first start.
mkdir -p "$WINEPREFIX"
# The server and wineboot read from an empty file of the prefix and write to logs in it.
readonly no_input="$WINEPREFIX/no-input"
[[ -f $no_input ]] || : >"$no_input"
# wineserver exits with 0 when it has started a new server, 2 when one already runs. A new server
# has no services yet: wineboot starts them (and creates the prefix on the first start).
server_status=0
wineserver -p"$server_linger_seconds" <"$no_input" >>"$WINEPREFIX/wineserver.log" 2>&1 ||
    server_status=$?
if [[ $server_status -ne 2 ]]; then
    wine wineboot <"$no_input" >>"$WINEPREFIX/wineboot.log" 2>&1
fi

if [[ $# -gt 0 ]]; then
    # Now and then, when many programs start at once, the wine process itself dies of SIGSEGV
    # (status 139) before the program has run. That is Wine's crash, not the program's: a fault
    # in the program ends it with Wine's report of an unhandled exception and an exception status
    # instead. Such a run is made once more, and noted in the prefix, not on the program's streams.
    status=0
    wine "$@" || status=$?
    if [[ $status -eq 139 ]]; then
        echo "$(date -u +%FT%TZ) wine crashed (SIGSEGV) running $*; ran it once more" \
            >>"$WINEPREFIX/wine-crashes.log"
        status=0
        wine "$@" || status=$?
    fi
    exit "$status"
fi
