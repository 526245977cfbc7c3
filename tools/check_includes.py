#!/usr/bin/env python3
"""Holds the tree's parts to what each may include, by reading the #include lines; and holds
searchcheck's files outside its platform folder to naming no platform.

    tools/check_includes.py [ROOT]      ROOT: the source tree (default: this script's tree)

Prints each include that crosses a forbidden line, and each platform named where none may be, as
"file:line: ..." with the rule it breaks, and exits with 1 when there is one; else prints one line
and exits with 0. Python 3, standard library only.

A quoted include is resolved the way the build's include paths find it: next to the including
file, else the one file of the tree whose path ends in the included path (the tree has no two
headers of one name); one that is not in the tree is a system or outside header. An angle-bracket
include is a system header, held to the system-header rules only.
"""

import os
import re
import sys
from pathlib import Path

# The rules. Each row: the files it holds (a path prefix); the files under those that it exempts
# (a prefix, or None); what they may not include: path prefixes of files in the tree, or after
# "system:" a pattern of system headers; and why.
PLATFORM_HALVES = ("searchcheck/platform/posix/", "searchcheck/platform/linux/",
                   "searchcheck/platform/elf/", "searchcheck/platform/win32/")
# The operating systems' own headers (the C and C++ standard headers, <csignal> among them, and the
# compiler's, such as <cpuid.h>, are no platform's).
PLATFORM_HEADERS = ("system:(windows|winternl|psapi|dbghelp|tlhelp32|io|malloc|unistd|fcntl|poll"
                    "|dlfcn|link|elf|signal|setjmp|ucontext|pthread|spawn)[.]h|(sys|linux|asm)/.*")
HALF = "one platform's half knows nothing of the other's"
RULES = [
    # holds, exempts, may not include, because
    ("searchlib/", None,
     ("searchcheck/", "testbed/", "compare/", "tests/", "bench/", "fuzz/"),
     "the routines know no checker, test bed, benchmark or test"),
    ("support/", None, ("searchcheck/", "compare/", "tests/"),
     "the programs' support knows no checker, benchmark or test"),
    ("routines/", None, ("searchcheck/", "compare/", "tests/", "fuzz/"),
     "the table of routines lies below all that read it"),
    ("searchcheck/", None, ("compare/", "fuzz/"),
     "a fact that the checker and the benchmark share lives below both"),
    ("searchcheck/", "searchcheck/platform/", PLATFORM_HALVES,
     "outside platform/ a platform's service is reached through its header in platform/"),
    ("searchcheck/", "searchcheck/platform/", (PLATFORM_HEADERS,),
     "outside platform/ no file uses an operating system's own headers"),
    ("searchcheck/platform/posix/", None, ("searchcheck/platform/win32/",), HALF),
    ("searchcheck/platform/linux/", None, ("searchcheck/platform/win32/",), HALF),
    ("searchcheck/platform/elf/", None, ("searchcheck/platform/win32/",), HALF),
    ("searchcheck/platform/win32/", None, PLATFORM_HALVES[:3], HALF),
]

# Nor does a file of searchcheck outside platform/ name a platform, in its own name or in a
# preprocessor condition: a platform's difference lives behind a header of platform/.
UNNAMED = ("searchcheck/", "searchcheck/platform/", "outside platform/ no file names a platform")
PLATFORM_MACROS = re.compile(r"\b(_WIN32|_WIN64|__linux__|__unix__|__APPLE__|__MINGW\w*|__ELF__"
                             r"|__CYGWIN__|_MSC_VER)\b")
PLATFORM_WORDS = re.compile(r"(^|_)(win32|win64|windows|posix|linux|unix|elf|mingw)(_|[.])")
CONDITION = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif)\b")

SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".h", ".hpp", ".S", ".inc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


# Every source file of the tree, but those of the build folders (build*) and hidden ones at its top.
def sources(root):
    found = []
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders
                               if not d.startswith((".", "build")) or folder != str(root))
        for name in names:
            if Path(name).suffix in SOURCE_SUFFIXES:
                found.append((Path(folder) / name).relative_to(root).as_posix())
    return sorted(found)


def resolver(root, files):
    by_suffix = {}
    for f in files:
        parts = f.split("/")
        for k in range(len(parts)):
            by_suffix.setdefault("/".join(parts[k:]), []).append(f)

    def resolve(including, included):
        beside = (Path(including).parent / included).as_posix()
        if (root / beside).is_file():
            return beside
        found = by_suffix.get(included, [])
        return found[0] if len(found) == 1 else None

    return resolve


def breaks(forbidden, target, system):
    if forbidden.startswith("system:"):
        return system is not None and re.fullmatch(forbidden[len("system:"):], system)
    return target is not None and target.startswith(forbidden)


def unnamed_platforms(f, lines):
    holds, exempts, because = UNNAMED
    if not f.startswith(holds) or f.startswith(exempts):
        return []
    found = []
    if PLATFORM_WORDS.search(Path(f).name.lower()):
        found.append(f"{f}: its name names a platform: {because}")
    for number, line in enumerate(lines, 1):
        if CONDITION.match(line) and PLATFORM_MACROS.search(line):
            found.append(f"{f}:{number}: a condition names a platform: {because}")
    return found


def check(root):
    files = list(sources(root))
    resolve = resolver(root, files)
    crossings = []
    for f in files:
        lines = (root / f).read_text(encoding="utf-8", errors="replace").splitlines()
        crossings += unnamed_platforms(f, lines)
        rules = [r for r in RULES if f.startswith(r[0]) and not (r[1] and f.startswith(r[1]))]
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line) if rules else None
            if not match:
                continue
            quoted, included = match.group(1) == '"', match.group(2)
            target = resolve(f, included) if quoted else None
            system = included if target is None else None
            for _, _, forbidden, because in rules:
                if any(breaks(x, target, system) for x in forbidden):
                    shown = included if target in (None, included) else f"{included} ({target})"
                    crossings.append(f"{f}:{number}: includes {shown}: {because}")
    return files, crossings


def main(argv):
    root = Path(argv[1] if len(argv) > 1 else Path(__file__).resolve().parent.parent).resolve()
    files, crossings = check(root)
    for c in crossings:
        print(c)
    if crossings:
        print(f"check_includes: {len(crossings)} line(s) crossed")
        return 1
    print(f"check_includes: {len(files)} files, every include within its part's rules")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
