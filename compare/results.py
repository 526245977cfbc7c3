"""Reads the comparison benchmark's Google Benchmark JSON (compare/run.sh writes it).

Each benchmark is named <workload>/<contestant>, the workload in one of three forms:
    searchbed/<pattern>                     searchbed's timed cases on Mainstr
    scaling/m=<pattern bytes>/<end|none>/n=<text bytes>
    hard/<case>
With repetitions one statistic is taken (the median, unless "min" is asked for: the least of
the repetitions, the run least disturbed by other load), else the single runs. Benchmarks that were skipped or
gave a wrong answer carry their message instead of figures.
"""

import glob
import json
import os
from dataclasses import dataclass, field

RESULTS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "results")


@dataclass
class Result:
    workload: str
    contestant: str
    figures: dict = field(default_factory=dict)  # cycles_per_call, cycles_per_byte, ...
    error: str = ""
    order: int = 0  # the benchmark's place in the program's registration order


@dataclass
class Run:
    context: dict
    results: list

    def processor(self):
        return self.context.get("processor", "unknown processor")

    def date(self):
        return self.context.get("date", "")[:10]

    def find(self, workload, contestant):
        for r in self.results:
            if r.workload == workload and r.contestant == contestant:
                return r
        return None

    def contestants(self):
        """The contestants in the order of the benchmark's table."""
        seen = []
        for r in self.results:
            if r.contestant not in seen:
                seen.append(r.contestant)
        return seen


def newest(directory=RESULTS_DIR):
    files = sorted(glob.glob(os.path.join(directory, "*.json")), key=os.path.getmtime)
    if not files:
        raise SystemExit(f"no results in {directory}: run compare/run.sh first")
    return files[-1]


def split_name(run_name):
    """workload, contestant of a benchmark name; contestant names hold no '/'."""
    workload, _, contestant = run_name.rpartition("/")
    return workload, contestant


def load(path, statistic="median"):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    entries = data.get("benchmarks", [])
    aggregated = any(e.get("run_type") == "aggregate" for e in entries)
    results = {}
    for e in entries:
        name = e.get("run_name", e["name"])
        if e.get("error_occurred"):
            workload, contestant = split_name(name)
            results.setdefault(name, Result(workload, contestant, error=e.get("error_message", ""),
                                            order=e.get("family_index", 0)))
            continue
        if aggregated and e.get("aggregate_name") != statistic:
            continue
        workload, contestant = split_name(name)
        figures = {k: v for k, v in e.items() if isinstance(v, (int, float))}
        results[name] = Result(workload, contestant, figures, order=e.get("family_index", 0))
    # Interleaved repetitions come in random order: put them back in the program's order.
    ordered = sorted(results.values(), key=lambda r: r.order)
    return Run(data.get("context", {}), ordered)


def scaling_key(workload):
    """(pattern bytes, 'end' or 'none', text bytes) of a scaling workload, else None."""
    parts = workload.split("/")
    if len(parts) != 4 or parts[0] != "scaling":
        return None
    return int(parts[1][2:]), parts[2], int(parts[3][2:])
