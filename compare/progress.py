#!/usr/bin/python3
"""Shows the progress of one pass of the comparison benchmark while it runs: the cases done of
all and the time so far, read from the pass's console output as Google Benchmark writes it.

    /usr/bin/python3 compare/progress.py --label "pass 1 of 2" --cases N --log LOG --pid PID

On a terminal one line, written again in place every half second; elsewhere (a log, CI) a line
every few seconds. It ends when the process PID has ended, with a last line. A case is one
benchmark (a workload and a contestant) with all its repetitions: with the repetitions of all
cases interleaved in random order, Google Benchmark reports a case when its last repetition has
run, so the count climbs slowly at first and fast at the end.
"""

import argparse
import os
import re
import sys
import time

# The first word of a line of Google Benchmark's console table that reports a case: its name,
# which starts with a workload's family; the statistics over its repetitions (name_mean, ...)
# are not cases of their own.
CASE_LINE = re.compile(r"^((?:searchbed|real|scaling|hard|lines|needles|counts|alphabet)/\S+)\s")
STATISTICS = ("_mean", "_median", "_stddev", "_cv", "_min")


def cases_done(text):
    """How many cases the console output reports, each counted once."""
    seen = set()
    for line in text.splitlines():
        match = CASE_LINE.match(line)
        if match and not match.group(1).endswith(STATISTICS):
            seen.add(match.group(1))
    return len(seen)


def duration(seconds):
    seconds = int(seconds)
    if seconds < 60:
        return f"{seconds} s"
    return f"{seconds // 60} min {seconds % 60:02d} s"


def line(label, done, cases, seconds):
    return f"{label}: {done} of {cases} cases done, {duration(seconds)}"


def due(now, last_shown, terminal, every):
    """Whether a line is due: on a terminal always (it is written in place), elsewhere once
    `every` seconds have passed since the last."""
    return terminal or last_shown is None or now - last_shown >= every


def running(pid):
    """Whether the process is there and not yet ended (an ended child that its parent has not
    waited for yet stays as a zombie, state Z in /proc)."""
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    try:
        with open(f"/proc/{pid}/stat", encoding="ascii", errors="replace") as f:
            state = f.read().rpartition(")")[2].split()[0]
    except (OSError, IndexError):
        return True
    return state != "Z"


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def watch(label, cases, log, pid, out=sys.stdout, every=5.0, tick=0.5, clock=time.monotonic):
    terminal = out.isatty()
    started = clock()
    last_shown = None
    while True:
        alive = running(pid)
        now = clock()
        text = line(label, cases_done(read(log)), cases, now - started)
        if not alive:
            out.write(("\r\033[K" if terminal else "") + text + "\n")
            out.flush()
            return
        if due(now, last_shown, terminal, every):
            out.write("\r\033[K" + text if terminal else text + "\n")
            out.flush()
            last_shown = now
        time.sleep(tick)


def main(argv):
    parser = argparse.ArgumentParser(prog="progress.py", description=__doc__.split("\n\n")[0])
    parser.add_argument("--label", required=True)
    parser.add_argument("--cases", type=int, required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--every", type=float, default=5.0,
                        help="seconds between lines when not on a terminal")
    args = parser.parse_args(argv[1:])
    watch(args.label, args.cases, args.log, args.pid, every=args.every)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
