"""Small results of the comparison benchmark for the tests of its scripts: Google Benchmark's raw
JSON as compare_bench writes it, and compact tables made from it, in a temporary directory."""

import json
import os
import sys

COMPARE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "compare")
sys.path.insert(0, os.path.abspath(COMPARE))

import results  # noqa: E402

CONTEXT = {"processor": "Test CPU", "processor_family": "family 1, model 2",
           "date": "2027-01-01T00:00:00+00:00", "libc_variants": "strstr=0x1 memmem=0x2",
           "glibc_tunables": ""}


def entry(name, cycles, family, repetition=0, span=1000, text=1000, matches=None, error=None):
    """One repetition of one benchmark, as the JSON reporter writes it."""
    e = {"name": name, "run_name": name, "run_type": "iteration", "family_index": family,
         "repetition_index": repetition}
    if error:
        e.update(error_occurred=True, error_message=error)
        return e
    e.update(cycles_per_call=cycles, span_bytes=span, text_bytes=text, windows=1)
    if matches is not None:
        e["matches"] = matches
    return e


def raw(cases, repetitions=3, context=None):
    """A raw result of the cases {benchmark name: median cycles} (each repetition within a few
    percent of it, the median exact), with the statistics Google Benchmark adds."""
    benchmarks = []
    for family, (name, cycles) in enumerate(cases.items()):
        for k in range(repetitions):
            spread = 1.0 + 0.02 * (k - repetitions // 2)
            benchmarks.append(entry(name, cycles * spread, family, k))
        benchmarks.append({"name": name + "_median", "run_name": name, "run_type": "aggregate",
                           "family_index": family, "cycles_per_call": cycles})
    return {"context": dict(context or CONTEXT), "benchmarks": benchmarks}


def write_json(directory, name, data):
    path = os.path.join(directory, name)
    with open(path, "w", encoding="utf-8") as f:
        if isinstance(data, str):
            f.write(data)
        else:
            json.dump(data, f)
    return path


def compact(directory, as_is_cases, sse2_cases=None):
    """A compact table of the cases (names with their contestant last) in the directory."""
    as_is = write_json(directory, "raw-as-is.json", raw(as_is_cases))
    sse2 = None
    if sse2_cases:
        context = dict(CONTEXT, glibc_tunables="glibc.cpu.hwcaps=-AVX2",
                       libc_variants="strstr=0x3 memmem=0x2")
        sse2 = write_json(directory, "raw-sse2.json", raw(sse2_cases, context=context))
    out = os.path.join(directory, "result.csv")
    results.write_compact(out, as_is, sse2)
    return out
