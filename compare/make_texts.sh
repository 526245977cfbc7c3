#!/usr/bin/env bash
# Assembles the real haystacks of the comparison from Debian packages, installing those that are
# missing (through tools/install_toolchains.sh), into the directory and file names that
# routines/real_texts.h gives ($SEARCHBED_TEXTS, else $XDG_CACHE_HOME/searchbed/texts, else
# ~/.cache/searchbed/texts). Nothing of it is committed. Says which package and files each text
# comes from and how large it is. A text already there is kept unless --force is given.
#
#   compare/make_texts.sh [--force]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
force=false
[[ "${1:-}" == --force ]] && force=true

if [[ -n "${SEARCHBED_TEXTS:-}" ]]; then
    dir=$SEARCHBED_TEXTS
elif [[ -n "${XDG_CACHE_HOME:-}" ]]; then
    dir=$XDG_CACHE_HOME/searchbed/texts
else
    dir=${HOME:-.}/.cache/searchbed/texts
fi
mkdir -p "$dir"

# fortune-mod brings the fortune program the quotation packages are made for; gzip unpacks the
# dictionary (its .dz form is gzip with an index, which dictzip would also read).
"$root/tools/install_toolchains.sh" fortune-mod fortunes fortunes-min fortunes-de fortunes-ru \
    fortunes-zh dict-gcide gzip libc6-dev linux-libc-dev cmake

# The files a package installed that match the pattern, sorted, one a line.
package_files() {
    local package=$1 pattern=$2
    dpkg-query -L "$package" | grep -E "$pattern" | while read -r f; do
        if [[ -f "$f" && ! -L "$f" ]]; then printf '%s\n' "$f"; fi
    done | LC_ALL=C sort
}

# The quotation files of a fortune package: the text files under the fortune directory (not the
# .dat indexes nor the .u8 links), less the pictures drawn in ASCII, which are not prose.
fortune_files() {
    local package=$1 subdir=$2
    package_files "$package" "^/usr/share/games/fortunes/${subdir}[^/]+$" |
        grep -Ev '\.(dat|u8)$|/(ascii-)?art$|/asciiart$'
}

# make NAME SOURCE-DESCRIPTION: reads the text from standard input into NAME.txt.
make_text() {
    local name=$1 from=$2 file="$dir/$1.txt"
    if [[ -s "$file" && $force == false ]]; then
        cat >/dev/null
        printf '%-20s kept      %10d bytes  %s\n' "$name" "$(stat -c %s "$file")" "$file"
        return
    fi
    cat >"$file.part"
    mv "$file.part" "$file"
    printf '%-20s %-9s %10d bytes  from %s\n' "$name" made "$(stat -c %s "$file")" "$from"
}

concatenated() { xargs -d '\n' cat; }

{ fortune_files fortunes ''; fortune_files fortunes-min ''; } | LC_ALL=C sort -u | concatenated |
    make_text english-prose "fortunes, fortunes-min: /usr/share/games/fortunes/*"
fortune_files fortunes-de 'de/' | concatenated |
    make_text german-prose "fortunes-de: /usr/share/games/fortunes/de/*"
fortune_files fortunes-ru 'ru/' | concatenated |
    make_text russian-prose "fortunes-ru: /usr/share/games/fortunes/ru/*"
fortune_files fortunes-zh '' | concatenated |
    make_text chinese-prose "fortunes-zh: /usr/share/games/fortunes/{chinese,song100,tang300}"
gzip -dc /usr/share/dictd/gcide.dict.dz |
    make_text english-dictionary "dict-gcide: /usr/share/dictd/gcide.dict.dz, unpacked"
{ package_files libc6-dev '\.h$'; package_files linux-libc-dev '\.h$'; } | concatenated |
    make_text c-source "libc6-dev, linux-libc-dev: their headers under /usr/include"
# As it is, NUL bytes included: the benchmark gives the routines that end on a NUL a copy with
# them replaced.
make_text binary "cmake: /usr/bin/cmake" </usr/bin/cmake
echo "texts in $dir"
