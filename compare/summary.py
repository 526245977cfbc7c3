#!/usr/bin/python3
"""Prints the comparison benchmark's headline figures from its JSON, as Markdown:
searchbed's three cases for every contestant, and InstrQV against its targets.

    /usr/bin/python3 compare/summary.py [RESULTS.json]  (default: the newest in results/)

Targets (issue: comparison benchmark), all from one run:
- searchbed's cases: InstrQV's mean cycles per call <= 0.35 x the fastest peer's, <= 0.2 x
  InString's;
- 64 KiB English text, no match: InstrQV's cycles per byte <= 2 x the load floor's and
  <= 0.3 x strstr's;
- InstrQV's cycles per byte flat across text sizes.
"""

import sys

import results

PEERS = ["strstr", "memmem", "string_view::find", "std::boyer_moore_searcher",
         "std::boyer_moore_horspool_searcher"]
CASES = ["TestSubE", "TestSubD", "TestSubX"]
TARGET_KIB = 64 * 1024


def verdict(ratio, limit):
    return f"{ratio:.3f} (target <= {limit}: {'met' if ratio <= limit else 'missed'})"


def cycles(run, workload, contestant, figure="cycles_per_call"):
    r = run.find(workload, contestant)
    return None if r is None or r.error else r.figures[figure]


def searchbed_table(run):
    print("| contestant | TestSubE | TestSubD | TestSubX | mean |")
    print("|---|---:|---:|---:|---:|")
    means = {}
    for c in run.contestants():
        values = [cycles(run, f"searchbed/{case}", c) for case in CASES]
        if None in values:
            continue
        means[c] = sum(values) / len(values)
        form = " (8-byte forms)" if c in ("BM", "BMRavDB") else ""
        print(f"| {c}{form} | " + " | ".join(f"{v:.0f}" for v in values) +
              f" | {means[c]:.0f} |")
    return means


def targets(run, means):
    print()
    if "InstrQV" not in means:
        print("InstrQV has no figures on searchbed's cases: no targets to report")
        return
    peers = {p: means[p] for p in PEERS if p in means}
    fastest = min(peers, key=peers.get)
    qv = means["InstrQV"]
    print(f"- searchbed's cases, mean cycles per call: InstrQV {qv:.0f}, fastest peer "
          f"{fastest} {peers[fastest]:.0f}: ratio {verdict(qv / peers[fastest], 0.35)}")
    if "InString" in means:
        print(f"- InstrQV {qv:.0f} against InString {means['InString']:.0f}: ratio "
              f"{verdict(qv / means['InString'], 0.2)}")
    for m, kind in sorted({results.scaling_key(r.workload)[:2] for r in run.results
                           if results.scaling_key(r.workload)}):
        w = f"scaling/m={m}/{kind}/n={TARGET_KIB}"
        q, floor, strstr = (cycles(run, w, c, "cycles_per_byte")
                            for c in ("InstrQV", "load_floor", "strstr"))
        if None in (q, floor, strstr) or kind != "none":
            continue
        print(f"- 64 KiB, no match, {m}-byte pattern: InstrQV {q:.3f} cycles/byte; "
              f"load floor {floor:.3f}: ratio {verdict(q / floor, 2)}; "
              f"strstr {strstr:.3f}: ratio {verdict(q / strstr, 0.3)}")
    sizes = sorted({results.scaling_key(r.workload)[2] for r in run.results
                    if results.scaling_key(r.workload)})
    if not sizes:
        return
    print()
    print("InstrQV's cycles per byte by text size (flatness):")
    print()
    print("| pattern, match | " + " | ".join(str(n) for n in sizes) + " | max/min |")
    print("|---|" + "---:|" * (len(sizes) + 1))
    for m in sorted({results.scaling_key(r.workload)[0] for r in run.results
                     if results.scaling_key(r.workload)}):
        for kind in ("end", "none"):
            row = [cycles(run, f"scaling/m={m}/{kind}/n={n}", "InstrQV", "cycles_per_byte")
                   for n in sizes]
            have = [v for v in row if v is not None]
            if not have:
                continue
            cells = " | ".join("-" if v is None else f"{v:.3f}" for v in row)
            print(f"| {m} B, {kind} | {cells} | {max(have) / min(have):.2f} |")
    print()
    print("InstrQV's cycles per byte over the load floor's, by text size (what the memory")
    print("hierarchy does not explain):")
    print()
    print("| pattern, match | " + " | ".join(str(n) for n in sizes) + " |")
    print("|---|" + "---:|" * len(sizes))
    for m in sorted({results.scaling_key(r.workload)[0] for r in run.results
                     if results.scaling_key(r.workload)}):
        for kind in ("end", "none"):
            cells = []
            for n in sizes:
                w = f"scaling/m={m}/{kind}/n={n}"
                q, floor = (cycles(run, w, c, "cycles_per_byte") for c in ("InstrQV", "load_floor"))
                cells.append("-" if None in (q, floor) else f"{q / floor:.2f}")
            print(f"| {m} B, {kind} | " + " | ".join(cells) + " |")


def main(argv):
    path = argv[1] if len(argv) > 1 else results.newest()
    for statistic in ("median", "min"):
        run = results.load(path, statistic)
        print(f"## {statistic} of the repetitions: {run.processor()}, {run.date()} ({path})")
        print()
        means = searchbed_table(run)
        targets(run, means)
        print()
    errors = [r for r in run.results if r.error and not r.error.startswith("skipped")]
    for r in errors:
        print(f"ERROR {r.workload}/{r.contestant}: {r.error}")


if __name__ == "__main__":
    main(sys.argv)
