#!/bin/bash
# Installs those of the given Debian 12 packages that the machine lacks; with no arguments, what
# the legs of tools/run_all_legs.sh need: CMake, Ninja, GoogleTest's sources, GCC, Clang, GCC's
# 32-bit multilib, qemu-user (the emulated processors of the qemu leg), MinGW-w64 for i686 and
# for x86-64 (POSIX threads), Wine with its 32-bit and its 64-bit part, and for the tests of the
# Debian packages dpkg-shlibdeps (dpkg-dev) and lintian, and chromium for the HTML page. Asks apt
# nothing when all are there.
#
#   tools/install_toolchains.sh [PACKAGE...]
#
# Needs root (or sudo); without either, or on a system that is not Debian, it names what is
# missing and leaves the rest to the caller (the legs then skip, or with CI=true fail, with a line
# saying what to install).
set -euo pipefail

export DEBIAN_FRONTEND=noninteractive

readonly leg_packages=(cmake ninja-build pkgconf g++ clang googletest g++-multilib qemu-user
                       g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
                       wine wine32:i386 wine64 dpkg-dev lintian chromium)
# Wine is installed with the packages it recommends, as it is tested; everything else without.
# (The package wine needs only one of wine32 and wine64; each leg of Windows needs its own.)
# chromium (the gcc leg renders searchcheck's HTML page in it, headless) runs headless without its
# recommends (drivers, udev, upower, printing); its fontconfig brings a font for the screenshot.
readonly with_recommends=(wine wine32:i386 wine64)

wanted=("$@")
[[ ${#wanted[@]} -gt 0 ]] || wanted=("${leg_packages[@]}")

if [[ -z "$(command -v dpkg-query)" ]]; then
    echo "install_toolchains: not a Debian system; install the equivalents of: ${wanted[*]}"
    exit 0
fi

# dpkg-query's standard error (a package it does not know, a warning) is taken along with its
# output; the status is the line "status=..." of its own.
installed() {
    local out
    out="$(dpkg-query -W -f='status=${db:Status-Status}\n' "$1" 2>&1)" || return 1
    [[ $'\n'$out$'\n' == *$'\nstatus=installed\n'* ]]
}

missing_plain=()
missing_recommending=()
for package in "${wanted[@]}"; do
    installed "$package" && continue
    if [[ " ${with_recommends[*]} " == *" $package "* ]]; then
        missing_recommending+=("$package")
    else
        missing_plain+=("$package")
    fi
done
missing=("${missing_plain[@]}" "${missing_recommending[@]}")
if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
    if [[ -n "$(command -v sudo)" ]]; then
        as_root=(sudo)
    else
        echo "install_toolchains: not root and no sudo; missing: ${missing[*]}"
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

echo "install_toolchains: installing ${missing[*]}"
# An i386 package (wine32): dpkg must know the architecture before the lists are fetched.
if [[ " ${missing[*]}" == *":i386"* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${as_root[@]}" dpkg --add-architecture i386
fi
apt_retry update
if [[ ${#missing_plain[@]} -gt 0 ]]; then
    apt_retry install -y --no-install-recommends "${missing_plain[@]}"
fi
if [[ ${#missing_recommending[@]} -gt 0 ]]; then
    apt_retry install -y "${missing_recommending[@]}"
fi
