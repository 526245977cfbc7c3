#!/usr/bin/python3
"""Prints the comparison benchmark's tables from its compact result, as Markdown: the real texts
first (patterns, InstrQV's ratios to the C library's searches as they are and restricted to SSE2
and to the load floor, then cycles per byte per text), the synthetic cases after.

    /usr/bin/python3 compare/summary.py [RESULT.csv]   (default: the newest in compare/results/)

Every ratio is InstrQV's median cycles over the other's, both from the same pass of one run
(InstrQV runs in both passes, so the ratio to an SSE2-restricted peer uses the InstrQV of that
pass): below 1, InstrQV is faster. Ratios over several workloads are geometric means.
"""

import math
import sys

import results

PEERS = results.LIBC_PEERS
SIZES = ["64KiB", "1MiB", "full"]
MODES = ["first", "count"]


def geomean(values):
    values = [v for v in values if v]
    return math.exp(sum(math.log(v) for v in values) / len(values)) if values else None


def fmt(value, digits=2):
    return "-" if value is None else f"{value:.{digits}f}"


def ratio(run, workload, other):
    """InstrQV's cycles over the other's on the workload, from the pass the other ran in."""
    sse2 = other.endswith("(SSE2)")
    qv = run.cycles(workload, "InstrQV (SSE2 pass)" if sse2 else "InstrQV")
    them = run.cycles(workload, other)
    return None if qv is None or them is None or them == 0 else qv / them


def real_workloads(run):
    keys = []
    for r in run.rows:
        k = results.real_key(r.workload)
        if k and k not in keys:
            keys.append(k)
    return keys


def texts(run):
    seen = []
    for text, _, _, _ in real_workloads(run):
        if text not in seen:
            seen.append(text)
    return seen


def largest_size(run, text):
    """The whole text where the run has it, else its largest cut."""
    sizes = {k[1] for k in real_workloads(run) if k[0] == text}
    return next(s for s in reversed(SIZES) if s in sizes)


def roles(run):
    """The pattern roles in the program's order."""
    seen = []
    for _, _, role, _ in real_workloads(run):
        if role not in seen:
            seen.append(role)
    return seen


def opponents():
    out = []
    for p in PEERS:
        out += [p, f"{p} (SSE2)"]
    return out + ["load_floor"]


def header(run, path):
    c = run.context
    print(f"{run.processor()}, {run.date()}, `{path}`; {c.get('mode', '')}; "
          f"{int(c.get('run_seconds', '0')) // 60} min.  ")
    print(f"Tree at {c.get('commit', '?')}; InstrQV as of {c.get('instrqv_commit', '?')}.  ")
    print(f"C library as it is: {c.get('libc_as_is', '?')}.  ")
    print(f"SSE2 pass (`GLIBC_TUNABLES={c.get('glibc_tunables_sse2', '?')}`): "
          f"{c.get('libc_sse2', '?')}.")
    print()


def pattern_table(run):
    print("### The patterns")
    print()
    print("| role | why |")
    print("|---|---|")
    for role in roles(run):
        print(f"| {role} | {run.context.get('role:' + role, '')} |")
    print()
    print("| text | " + " | ".join(roles(run)) + " |")
    print("|---|" + "---|" * len(roles(run)))
    for text in texts(run):
        cells = []
        for role in roles(run):
            p = run.context.get(f"pattern:{text}/{role}", "")
            cells.append("`" + p.replace("|", "\\|").replace("`", "'") + "`")
        print(f"| {text} | " + " | ".join(cells) + " |")
    print()


def by_part(run, title, label, values, part):
    """One row per value of one part of the real workloads' keys (text, size, role, mode): the
    geometric mean of InstrQV's ratios over every workload with that value."""
    print(title)
    print()
    print(f"| {label} | " + " | ".join(o.replace("string_view::find", "sv::find")
                                      for o in opponents()) + " |")
    print("|---|" + "---:|" * len(opponents()))
    for value in values:
        cells = []
        for other in opponents():
            ratios = [ratio(run, "real/" + "/".join(k), other)
                      for k in real_workloads(run) if k[part] == value]
            cells.append(fmt(geomean(ratios)))
        print(f"| {value} | " + " | ".join(cells) + " |")


def headline(run):
    print("### InstrQV against each peer, per text (whole texts, or the largest cut the run has; "
          "geometric mean over the seven patterns)")
    print()
    print("| text | search | " + " | ".join(o.replace("string_view::find", "sv::find")
                                          for o in opponents()) + " |")
    print("|---|---|" + "---:|" * len(opponents()))
    for text in texts(run):
        size = largest_size(run, text)
        for mode in MODES:
            cells = []
            for other in opponents():
                values = [ratio(run, f"real/{text}/{size}/{role}/{mode}", other)
                          for role in roles(run)]
                cells.append(fmt(geomean(values)))
            print(f"| {text} | {mode} | " + " | ".join(cells) + " |")
    print()
    by_part(run, "By pattern role (geometric mean over every text, size and both searches):",
            "pattern", roles(run), 2)
    print()
    by_part(run, "By size (geometric mean over every text, pattern and both searches):",
            "size", SIZES, 1)
    print()


def per_text(run):
    shown = ["InstrQV"] + opponents()
    print("### Cycles per byte, whole texts (or the largest cut the run has)")
    print()
    print("Cycles per byte of the searched span (for `count`, the whole text); the matches "
          "counted in the `count` row.")
    print()
    for text in texts(run):
        size = largest_size(run, text)
        any_row = run.find(f"real/{text}/{size}/{roles(run)[0]}/first", "InstrQV")
        length = any_row.text_bytes if any_row else 0
        print(f"**{text}** ({length / 1e6:.1f} MB)")
        print()
        print("| pattern | search | matches | " +
              " | ".join(o.replace("string_view::find", "sv::find") for o in shown) + " |")
        print("|---|---|---:|" + "---:|" * len(shown))
        for role in roles(run):
            for mode in MODES:
                w = f"real/{text}/{size}/{role}/{mode}"
                r = run.find(w, "InstrQV")
                matches = r.matches if (r and mode == "count") else ""
                cells = [fmt(run.cycles(w, o, per_byte=True), 3) for o in shown]
                print(f"| {role} | {mode} | {matches} | " + " | ".join(cells) + " |")
        print()


def searchbed(run):
    cases = ["TestSubE", "TestSubD", "TestSubX"]
    print("### searchbed's three timed cases (Mainstr, 2530 bytes), cycles per call")
    print()
    print("| contestant | TestSubE | TestSubD | TestSubX | mean |")
    print("|---|---:|---:|---:|---:|")
    for name in run.names():
        values = [run.cycles(f"searchbed/{c}", name) for c in cases]
        if None in values:
            continue
        form = " (8-byte forms)" if name in ("BM", "BMRavDB") else ""
        print(f"| {name}{form} | " + " | ".join(f"{v:.0f}" for v in values) +
              f" | {sum(values) / len(values):.0f} |")
    print()


def scaling(run):
    keys = sorted({results.scaling_key(r.workload) for r in run.rows
                   if results.scaling_key(r.workload)})
    sizes = sorted({k[2] for k in keys})
    if not sizes:
        return
    print("### Synthetic texts (Mainstr's unit repeated): InstrQV's cycles over the load floor's")
    print()
    print("| pattern, match | " + " | ".join(str(n) for n in sizes) + " |")
    print("|---|" + "---:|" * len(sizes))
    for m in sorted({k[0] for k in keys}):
        for kind in ("end", "none"):
            cells = []
            for n in sizes:
                w = f"scaling/m={m}/{kind}/n={n}"
                q, floor = run.cycles(w, "InstrQV"), run.cycles(w, "load_floor")
                cells.append("-" if None in (q, floor) else f"{q / floor:.2f}")
            print(f"| {m} B, {kind} | " + " | ".join(cells) + " |")
    print()


def hard(run):
    cases = [r.workload for r in run.rows if r.workload.startswith("hard/")]
    cases = sorted(set(cases), key=cases.index)
    if not cases:
        return
    shown = ["InstrQV"] + PEERS + ["load_floor"]
    print("### Hard cases, cycles per call")
    print()
    print("| case | " + " | ".join(shown) + " |")
    print("|---|" + "---:|" * len(shown))
    for w in cases:
        print(f"| {w[5:]} | " + " | ".join(fmt(run.cycles(w, o), 0) for o in shown) + " |")
    print()


def errors(run):
    for r in run.rows:
        if r.note and not r.note.startswith("skipped"):
            print(f"ERROR {r.pass_} {r.workload}/{r.contestant}: {r.note}")


def plots(*names):
    """Links to plot.py's figures (relative to compare/, where README.md is)."""
    for name in names:
        print(f"![{name}](plots/{name}.png)")
    print()


def main(argv):
    path = argv[1] if len(argv) > 1 else results.newest()
    run = results.load(path)
    header(run, path)
    if texts(run):
        pattern_table(run)
        headline(run)
        plots("real-texts-first", "real-texts-count")
        per_text(run)
    searchbed(run)
    plots("searchbed-cases")
    scaling(run)
    plots("scaling-m8")
    hard(run)
    plots("hard-cases")
    errors(run)


if __name__ == "__main__":
    main(sys.argv)
