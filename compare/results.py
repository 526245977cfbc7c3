"""The comparison benchmark's results: the compact table of medians that is committed, made from
Google Benchmark's raw JSON of one run (compare/run.sh), and read back by summary.py and plot.py.

    /usr/bin/python3 compare/results.py RESULT.csv AS-IS.json|- [SSE2.json|-]

writes the compact table RESULT.csv from the raw JSON of the run with the C library as it is and,
where given, of the run with the C library restricted to its SSE2 code (GLIBC_TUNABLES, see
compare/README.md); "-" for a pass that did not run. A pass whose file is missing or empty wrote nothing (the benchmark did not
run: a flag it does not know, --help, a filter it cannot read) and fails the run, as does a run
whose passes matched no case; a pass that matched no case while the other did is left out, with
a line saying so. Nothing is written then, so no earlier result can pass for this one. One row
per pass, workload and contestant (the workload names its size):

    pass       as-is, or sse2 for the run restricted to the C library's SSE2 code
    workload   searchbed/<pattern> | scaling/m=<M>/<end|none>/n=<N> | hard/<case> |
               real/<text>/<64KiB|1MiB|full>/<pattern role>/<first|count> |
               lines/<text>/<pattern role> | needles/<text>/m=<M> | counts/<case> |
               alphabet/<case>/<needle>   (the head-to-head workloads, compare/head_to_head.h)
    contestant a row of the table of routines, or load_floor
    text_bytes, span_bytes, matches   the text's length, the searched span, the matches counted
                                       (over windows: the means per call)
    cycles_median, cycles_min          time-stamp-counter cycles per timed pass, the median and
                                       the least of the repetitions
    repetitions, note                  how many; why the benchmark was skipped, if it was
    windows                            how many windows of the text the calls took in turn (1:
                                       the same text every call; results written before the
                                       windows came have no such column and read as 1)

Lines starting with "#" before the rows give the run's context (processor, date, commit,
command, the C library's variants picked in each pass, the patterns).
"""

import csv
import glob
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
from dataclasses import dataclass

RESULTS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "results")
COLUMNS = ["pass", "workload", "contestant", "text_bytes", "span_bytes", "matches",
           "cycles_median", "cycles_min", "repetitions", "note", "windows"]
# The contestants that come from the C library: run in both passes.
LIBC_PEERS = ["strstr", "memmem", "string_view::find"]


@dataclass
class Row:
    pass_: str
    workload: str
    contestant: str
    text_bytes: int
    span_bytes: int
    matches: int
    cycles_median: float
    cycles_min: float
    repetitions: int
    note: str
    windows: int = 1

    @property
    def name(self):
        """The contestant as the tables show it: the C library's searches of the SSE2 pass
        marked "(SSE2)", the others of that pass "(SSE2 pass)"."""
        if self.pass_ == "sse2":
            return f"{self.contestant} ({'SSE2' if self.contestant in LIBC_PEERS else 'SSE2 pass'})"
        return self.contestant

    @property
    def cycles_per_byte(self):
        return self.cycles_median / max(self.span_bytes, 1)


@dataclass
class Run:
    context: dict
    rows: list
    _index: dict = None

    def processor(self):
        return self.context.get("processor", "unknown processor")

    def date(self):
        return self.context.get("date", "")[:10]

    def find(self, workload, name):
        """The row of the workload for the contestant as named in the tables."""
        if self._index is None:
            self._index = {}
            for r in self.rows:
                self._index.setdefault((r.workload, r.name), r)
        return self._index.get((workload, name))

    def cycles(self, workload, name, per_byte=False):
        r = self.find(workload, name)
        if r is None or r.note:
            return None
        return r.cycles_per_byte if per_byte else r.cycles_median

    def names(self):
        """The contestants in the order of the benchmark's table, the SSE2 pass's after."""
        seen = []
        for r in sorted(self.rows, key=lambda r: r.pass_ != "as-is"):
            if r.name not in seen:
                seen.append(r.name)
        return seen


def split_name(run_name):
    """workload, contestant of a benchmark name; contestant names hold no '/'."""
    workload, _, contestant = run_name.rpartition("/")
    return workload, contestant


class NoResult(Exception):
    """A pass that wrote nothing, or a run that matched no case: the message says which."""


def read_raw(path, pass_label):
    """The raw JSON of one pass; NoResult where the benchmark wrote none."""
    log = os.path.splitext(path)[0] + ".log"
    where = f" (its console output: {log})" if os.path.exists(log) else ""
    if not os.path.exists(path) or os.path.getsize(path) == 0:
        raise NoResult(f"{pass_label}: the benchmark wrote no result to {path}{where}: it did not "
                       "run, or its filter matched no case")
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        raise NoResult(f"{pass_label}: {path} is not a result of the benchmark ({e}){where}")
    if not isinstance(data, dict) or "benchmarks" not in data:
        raise NoResult(f"{pass_label}: {path} holds no benchmarks{where}")
    return data


def raw_rows(path, pass_name, data=None):
    """The compact rows of one raw Google Benchmark JSON file, and its context."""
    if data is None:
        data = read_raw(path, pass_name)
    runs = {}
    errors = {}
    for e in data.get("benchmarks", []):
        name = e.get("run_name", e["name"])
        if e.get("error_occurred"):
            errors.setdefault(name, e.get("error_message", "error"))
            continue
        if e.get("run_type") == "aggregate":
            continue
        runs.setdefault(name, []).append(e)
    rows = []
    # Interleaved repetitions come in random order: the rows follow the program's own order.
    family = {}
    for e in data.get("benchmarks", []):
        family.setdefault(e.get("run_name", e["name"]), e.get("family_index", 0))
    order = sorted(family, key=family.get)
    for name in order:
        workload, contestant = split_name(name)
        if name in errors and name not in runs:
            rows.append(Row(pass_name, workload, contestant, 0, 0, 0, 0.0, 0.0, 0, errors[name]))
            continue
        reps = runs[name]
        cycles = [r["cycles_per_call"] for r in reps]
        first = reps[0]
        rows.append(Row(pass_name, workload, contestant, int(first.get("text_bytes", 0)),
                        round(first.get("span_bytes", 0)), round(first.get("matches", 0)),
                        statistics.median(cycles), min(cycles), len(cycles), "",
                        int(first.get("windows", 1))))
    return rows, data.get("context", {})


def variant_names(variants):
    """gdb's names for the C library's variants ("strstr=0x9f3a0 ..."), where gdb and the
    library's debug symbols (libc6-dbg) are there; else the offsets as they are."""
    library = "/lib/x86_64-linux-gnu/libc.so.6"
    pairs = [v.split("=") for v in variants.split()]
    if not pairs or not shutil.which("gdb") or not os.path.exists(library):
        return variants
    command = ["gdb", "-batch", "-nx"]
    for _, offset in pairs:
        command += ["-ex", f"info symbol {offset}"]
    try:
        out = subprocess.run(command + [library], capture_output=True, text=True, timeout=60)
    except (OSError, subprocess.TimeoutExpired):
        return variants
    names = [m.group(1) for m in re.finditer(r"^(\S+) in section", out.stdout, re.M)]
    if len(names) != len(pairs):
        return variants
    return " ".join(f"{f}={n}" for (f, _), n in zip(pairs, names))


def pass_rows(path, pass_name, label):
    """The rows and context of one pass; a file with no benchmark in it (a filter that matched
    nothing) gives none."""
    return raw_rows(path, pass_name, read_raw(path, label))


def write_compact(out_path, as_is_path, sse2_path=None, extra_context=None):
    """Writes the compact table; NoResult (and nothing written) where a pass wrote no result
    or no pass matched a case. The header's "left_out" names a pass that matched none."""
    rows, context = [], {}
    if as_is_path:
        rows, context = pass_rows(as_is_path, "as-is", "pass 1 (the C library as it is)")
    sse2_rows, sse2_context = [], {}
    if sse2_path:
        sse2_rows, sse2_context = pass_rows(sse2_path, "sse2",
                                            "pass 2 (the C library restricted to SSE2)")
    if not rows and not sse2_rows:
        raise NoResult("no case matched the filter in any pass given: nothing was measured")
    if not rows:
        context = sse2_context
    header = {
        "processor": context.get("processor", ""),
        "processor_family": context.get("processor_family", ""),
        "date": context.get("date", ""),
        "host": context.get("host_name", ""),
        "cpus": context.get("num_cpus", ""),
        "mhz_per_cpu": context.get("mhz_per_cpu", ""),
        "cycles": context.get("cycles", ""),
        "library_build_type": context.get("library_build_type", ""),
        "libc_as_is": variant_names(context.get("libc_variants", "")) if rows else "",
    }
    header.update(extra_context or {})
    left_out = [name for name, path, got in (("as-is", as_is_path, rows),
                                             ("sse2", sse2_path, sse2_rows)) if path and not got]
    if left_out:
        header["left_out"] = " ".join(f"{name} (no case matched)" for name in left_out)
    if sse2_rows:
        rows = rows + sse2_rows
        header["glibc_tunables_sse2"] = sse2_context.get("glibc_tunables", "")
        header["libc_sse2"] = variant_names(sse2_context.get("libc_variants", ""))
    for key, value in sorted(context.items()):
        if key.startswith(("role:", "pattern:")):
            header[key] = value
    missing = context.get("missing_real_texts", "")
    if missing:
        header["missing_real_texts"] = missing
    with open(out_path + ".part", "w", encoding="utf-8", newline="") as f:
        for key, value in header.items():
            f.write(f"# {key}: {value}\n")
        w = csv.writer(f, lineterminator="\n")
        w.writerow(COLUMNS)
        for r in rows:
            w.writerow([r.pass_, r.workload, r.contestant, r.text_bytes, r.span_bytes, r.matches,
                        f"{r.cycles_median:.4g}", f"{r.cycles_min:.4g}", r.repetitions, r.note,
                        r.windows])
    os.replace(out_path + ".part", out_path)
    return header


def load(path):
    context = {}
    lines = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("# "):
                key, _, value = line[2:].rstrip("\n").partition(": ")
                context[key] = value
            else:
                lines.append(line)
    rows = []
    for rec in csv.DictReader(lines):
        rows.append(Row(rec["pass"], rec["workload"], rec["contestant"], int(rec["text_bytes"]),
                        int(rec["span_bytes"]), int(rec["matches"]), float(rec["cycles_median"]),
                        float(rec["cycles_min"]), int(rec["repetitions"]), rec["note"],
                        int(rec.get("windows") or 1)))
    return Run(context, rows)


def workload_family(workload):
    """The first part of a workload's name: searchbed, real, scaling, hard, or one of the
    head-to-head families (lines, needles, counts, alphabet)."""
    return workload.split("/", 1)[0]


def newest(directory=RESULTS_DIR):
    files = sorted(glob.glob(os.path.join(directory, "*.csv")), key=os.path.getmtime)
    if not files:
        raise SystemExit(f"no results in {directory}: run compare/run.sh first")
    return files[-1]


def scaling_key(workload):
    """(pattern bytes, 'end' or 'none', text bytes) of a scaling workload, else None."""
    parts = workload.split("/")
    if len(parts) != 4 or parts[0] != "scaling":
        return None
    return int(parts[1][2:]), parts[2], int(parts[3][2:])


def real_key(workload):
    """(text, size, pattern role, mode) of a real-text workload, else None."""
    parts = workload.split("/")
    if len(parts) != 5 or parts[0] != "real":
        return None
    return tuple(parts[1:])


def main(argv):
    if len(argv) < 3:
        raise SystemExit(__doc__)
    extra = {}
    for item in os.environ.get("SEARCHBED_RESULT_CONTEXT", "").split("\n"):
        if ": " in item:
            key, _, value = item.partition(": ")
            extra[key] = value
    # "-" stands for a pass that did not run (compare/run.sh: its filter selected no case).
    as_is, sse2 = [None if p == "-" else p for p in (argv[2:] + [None])[:2]]
    try:
        header = write_compact(argv[1], as_is, sse2, extra)
    except NoResult as e:
        print(f"no result: {e}", file=sys.stderr)
        return 2
    print(f"compact result: {argv[1]}")
    if "left_out" in header:
        print(f"left out, no case matched: {header['left_out']}")
    print(f"C library, as it is:      {header.get('libc_as_is', '')}")
    if "libc_sse2" in header:
        print(f"C library, SSE2 only:     {header['libc_sse2']}")
        if header["libc_sse2"] == header["libc_as_is"] and "left_out" not in header:
            print("the SSE2 restriction changed no variant: the tunables did not take effect")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
