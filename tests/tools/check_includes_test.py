#!/usr/bin/env python3
"""The include check (tools/check_includes.py) on trees made in a temporary directory: a small
tree of the parts that keeps every rule passes; each planted crossing of the table below (an
include, or a platform named outside searchcheck's platform folder) fails, naming the file, the
line and the rule, and nothing else; the includes that the rules allow stay allowed; and a copy
of the real tree's sources passes, then fails once one crossing is planted in it.

    check_includes_test.py SOURCE_DIR
"""

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

SOURCE_DIR = Path(sys.argv[1]).resolve()
SCRIPT = SOURCE_DIR / "tools" / "check_includes.py"

# A tree that keeps every rule: the checker's top, a phase, its call, a platform header with its
# two halves (each using its own system headers), a routine, the table and the support.
CLEAN_TREE = {
    "searchlib/routine.h": "#include <cstddef>\n",
    "routines/table.h": '#include "routine.h"\n',
    "support/console.h": "#include <unistd.h>\n",
    "searchcheck/main.cpp": '#include "phases/phase.h"\n#include "platform/service.h"\n'
                            "#include <cstdio>\n#include <csignal>\n",
    "searchcheck/phases/phase.h": '#include "call/call.h"\n#include "table.h"\n',
    "searchcheck/call/call.h": '#include "platform/service.h"\n#include <cpuid.h>\n'
                               "#if defined(__x86_64__)\n#endif\n",
    "searchcheck/call/checked_call_ms_x64.S": "#include \"platform/service.h\"\n",
    "searchcheck/platform/service.h": "#include <cstddef>\n#ifdef _WIN32\n#endif\n",
    "searchcheck/platform/posix/service.cpp": '#include "platform/service.h"\n'
                                              "#include <sys/mman.h>\n#include <unistd.h>\n",
    "searchcheck/platform/linux/watch.cpp": "#include <linux/perf_event.h>\n",
    "searchcheck/platform/win32/service.cpp": '#include "platform/service.h"\n'
                                              "#include <windows.h>\n",
    "compare/bench.cpp": '#include "table.h"\n#include "routine.h"\n',
    "tests/check.h": "#include <string>\n",
}

# Each planted crossing: the file it goes into, the include line, the words of the rule broken.
CROSSINGS = [
    ("searchlib/routine.cpp", '#include "phases/phase.h"', "the routines know no checker"),
    ("searchlib/routine.cpp", '#include "check.h"', "the routines know no checker"),
    ("support/console.cpp", '#include "bench.cpp"', "support knows no checker"),
    ("routines/table.cpp", '#include "call/call.h"', "below all that read it"),
    ("searchcheck/phases/speed.cpp", '#include "compare/bench.cpp"', "lives below both"),
    ("searchcheck/phases/reach.cpp", '#include "platform/posix/service.cpp"',
     "through its header in platform/"),
    ("searchcheck/call/call.cpp", '#include "platform/win32/service.cpp"',
     "through its header in platform/"),
    ("searchcheck/main.cpp", "#include <windows.h>", "an operating system's own headers"),
    ("searchcheck/phases/reach.cpp", "#include <sys/mman.h>", "an operating system's own headers"),
    ("searchcheck/report.cpp", "#  include <unistd.h>", "an operating system's own headers"),
    ("searchcheck/phases/reach.cpp", "#ifdef _WIN32", "no file names a platform"),
    ("searchcheck/report.h", "#  if defined(__linux__) || defined(__MINGW32__)",
     "no file names a platform"),
    ("searchcheck/call/call_win32.cpp", "// a call", "no file names a platform"),
    ("searchcheck/platform/posix/other.cpp", '#include "platform/win32/service.cpp"',
     "knows nothing of the other's"),
    ("searchcheck/platform/win32/other.cpp", '#include "platform/linux/watch.cpp"',
     "knows nothing of the other's"),
]


def make_tree(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def run_check(root):
    done = subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True,
                          text=True, check=False)
    return done.returncode, done.stdout + done.stderr


failures = []


def expect(condition, what, output):
    if not condition:
        failures.append(f"{what}\n{output}")


with tempfile.TemporaryDirectory() as work:
    work = Path(work)

    clean = work / "clean"
    make_tree(clean, CLEAN_TREE)
    status, output = run_check(clean)
    expect(status == 0, "the clean tree fails", output)

    for k, (name, line, rule) in enumerate(CROSSINGS):
        tree = work / f"crossing{k}"
        make_tree(tree, CLEAN_TREE)
        planted = tree / name
        planted.parent.mkdir(parents=True, exist_ok=True)
        before = planted.read_text() if planted.exists() else ""
        planted.write_text(before + "\n" + line + "\n")
        planted_line = before.count("\n") + 2
        status, output = run_check(tree)
        named = [n for n in output.splitlines() if not n.startswith("check_includes:")]
        where = f"{name}:" if line.startswith("//") else f"{name}:{planted_line}: "
        expect(status == 1 and len(named) == 1 and named[0].startswith(where) and rule in named[0],
               f"planted '{line}' in {name}: not refused alone for '{rule}'", output)

    # The real tree's sources, copied: they keep the rules, until one crossing is planted.
    real = work / "real"
    listed = subprocess.run(["git", "-C", str(SOURCE_DIR), "ls-files"], capture_output=True,
                            text=True, check=False)
    if listed.returncode == 0:
        for name in listed.stdout.splitlines():
            if (SOURCE_DIR / name).is_file():
                (real / name).parent.mkdir(parents=True, exist_ok=True)
                shutil.copyfile(SOURCE_DIR / name, real / name)
        status, output = run_check(real)
        expect(status == 0, "the tree's own sources cross a line", output)
        reach = real / "searchcheck" / "phases" / "reach.cpp"
        reach.write_text('#include "platform/posix/isolation.cpp"\n' + reach.read_text())
        status, output = run_check(real)
        expect(status == 1 and "searchcheck/phases/reach.cpp:1: includes" in output,
               "a crossing planted in the tree's reach phase is not refused", output)

for f in failures:
    print("FAIL:", f)
print(f"check_includes_test: {len(failures)} failed of {len(CROSSINGS) + 3} checks")
sys.exit(1 if failures else 0)
