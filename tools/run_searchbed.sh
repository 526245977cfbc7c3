#!/bin/bash
# Builds searchbed on this machine and runs it: installs CMake, Ninja and GCC with apt where they
# are missing (tools/install_toolchains.sh: a Debian system, as root or with sudo), configures a
# Release build in build-run/, builds the program and starts it. In a terminal it waits for a key
# at the end; without one it returns at once.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

missing=()
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
command -v ninja >/dev/null 2>&1 || missing+=(ninja-build)
command -v g++ >/dev/null 2>&1 || missing+=(g++)
if [[ ${#missing[@]} -gt 0 ]]; then
    tools/install_toolchains.sh "${missing[@]}"
fi

cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-run --target searchbed
exec build-run/testbed/searchbed
