#!/bin/bash
# Installs the Debian 12 packages that the legs of tools/run_all_legs.sh need and the machine
# lacks: CMake, Ninja, GoogleTest's sources, GCC, Clang, GCC's 32-bit multilib, MinGW-w64 for
# i686 (POSIX threads) and Wine with its 32-bit part. Asks apt nothing when all are there.
# Needs root (or sudo); without either it names what is missing and leaves the rest to the legs,
# which then skip (or, with CI=true, fail) with a line saying what to install.
set -euo pipefail

export DEBIAN_FRONTEND=noninteractive

# Toolchains without the packages they merely recommend; Wine with them, as it is tested.
readonly toolchain_packages=(cmake ninja-build g++ clang googletest g++-multilib
                             g++-mingw-w64-i686-posix)
readonly wine_packages=(wine wine32:i386)

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "install_toolchains: not a Debian system; install the equivalents of:" \
         "${toolchain_packages[*]} ${wine_packages[*]}"
    exit 0
fi

installed() {
    [[ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" == installed ]]
}

missing_of() {
    local package
    for package in "$@"; do
        installed "$package" || echo "$package"
    done
}

mapfile -t missing_toolchain < <(missing_of "${toolchain_packages[@]}")
mapfile -t missing_wine < <(missing_of "${wine_packages[@]}")
if [[ ${#missing_toolchain[@]} -eq 0 && ${#missing_wine[@]} -eq 0 ]]; then
    exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
    if command -v sudo >/dev/null 2>&1; then
        as_root=(sudo)
    else
        echo "install_toolchains: not root and no sudo; missing:" \
             "${missing_toolchain[*]} ${missing_wine[*]}"
        exit 0
    fi
fi

# apt-get with one retry, after refreshing the lists, when a download fails.
apt_retry() {
    "${as_root[@]}" apt-get "$@" || {
        echo "apt-get $1 failed; refreshing the package lists and trying once more"
        sleep 5
        "${as_root[@]}" apt-get update
        "${as_root[@]}" apt-get "$@"
    }
}

echo "install_toolchains: installing ${missing_toolchain[*]} ${missing_wine[*]}"
# wine32 is an i386 package: dpkg must know the architecture before the lists are fetched.
if [[ ${#missing_wine[@]} -gt 0 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${as_root[@]}" dpkg --add-architecture i386
fi
apt_retry update
if [[ ${#missing_toolchain[@]} -gt 0 ]]; then
    apt_retry install -y --no-install-recommends "${missing_toolchain[@]}"
fi
if [[ ${#missing_wine[@]} -gt 0 ]]; then
    apt_retry install -y "${missing_wine[@]}"
fi
