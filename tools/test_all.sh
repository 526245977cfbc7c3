#!/bin/bash
# The test command: installs the toolchains the machine lacks, then builds and tests every leg
# (gcc, clang, i386, qemu with the gcc and i386 builds under emulated processors, asan, and mingw
# and mingw64 under Wine) and ends on the line "N passed, N failed".
#
#   tools/test_all.sh [LEG...]
#
# See tools/run_all_legs.sh for the legs, the build directories and SEARCHBED_JOBS.
set -euo pipefail

tools_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$tools_dir/install_toolchains.sh"
exec "$tools_dir/run_all_legs.sh" "$@"
