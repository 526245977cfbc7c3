#!/usr/bin/python3
"""Prints MemRarePair's tables from a compact result of the comparison, as Markdown: its ratios
to the peers by pattern role on the real texts, its worst whole-text cells against the C
library, its AVX-512BW kernel (in both forms, where the result has the VBMI one) against the
64-byte-load floor, its SSE2 kernel against the SSE2 pass's peers, and its ratios on the
synthetic scaling texts and the hard cases.

    /usr/bin/python3 compare/rare_pair_summary.py RESULT.csv

Every ratio is the MemRarePair row's median cycles over the other's, both from the same pass of
one run: below 1, MemRarePair is faster. Ratios over several workloads are geometric means; the
real texts' rows take the whole texts and the windows of 64 KiB and 1 MiB taken in turn (not the
repeated cut).
"""

import sys

import results
from summary import fmt, geomean

SIZES = ["64KiB", "1MiB", "full"]
MODES = ["first", "count"]
# The peers of the pass with the C library as it is, and the floors.
AS_IS = ["strstr", "memmem", "string_view::find", "std::boyer_moore_horspool_searcher",
         "memchr::memmem", "memchr::memmem (prepared)", "hyperscan", "hyperscan (prepared)",
         "InstrQV", "load_floor", "load_floor_1x64"]
# The SSE2 pass's: the C library restricted to SSE2, InstrQV and its two-load floor.
SSE2_PASS = ["strstr (SSE2)", "memmem (SSE2)", "string_view::find (SSE2)", "InstrQV (SSE2 pass)",
             "load_floor (SSE2 pass)"]
SHORT = {"string_view::find": "sv::find", "std::boyer_moore_horspool_searcher": "std BMH",
         "memchr::memmem": "memchr", "memchr::memmem (prepared)": "memchr (prep.)",
         "hyperscan": "Hyperscan", "hyperscan (prepared)": "Hyperscan (prep.)",
         "load_floor": "two-load floor", "load_floor_1x64": "64-byte floor",
         "string_view::find (SSE2)": "sv::find (SSE2)", "InstrQV (SSE2 pass)": "InstrQV",
         "load_floor (SSE2 pass)": "two-load floor"}
# The roles whose patterns are rare in their texts (the floors' yardstick).
RARE = ["rare-word", "name", "phrase", "absent-phrase"]


def ratio(run, workload, mine, other):
    a = run.cycles(workload, mine)
    b = run.cycles(workload, other)
    return None if a is None or b is None or b == 0 else a / b


def real_keys(run, sizes=SIZES):
    keys = []
    for r in run.rows:
        k = results.real_key(r.workload)
        if k and k[1] in sizes and k not in keys:
            keys.append(k)
    return keys


def roles(run):
    seen = []
    for k in real_keys(run):
        if k[2] not in seen:
            seen.append(k[2])
    return seen


def role_table(run, mine, peers, mode, sizes=SIZES):
    names = run.names()
    shown = [p for p in peers if p in names]
    if mine not in names or not shown:
        return
    print(f"| role ({mode}) | " + " | ".join(SHORT.get(p, p) for p in shown) + " |")
    print("|---|" + "---:|" * len(shown))
    keys = [k for k in real_keys(run, sizes) if k[3] == mode]
    for role in roles(run):
        chosen = ["real/" + "/".join(k) for k in keys if k[2] == role]
        means = [geomean([ratio(run, w, mine, p) for w in chosen]) for p in shown]
        # A searcher built in every call can cost a thousand times the search: three places.
        print(f"| {role} | " + " | ".join(fmt(m, 3 if m is not None and m < 0.1 else 2)
                                          for m in means) + " |")
    print()


def worst_cells(run, mine, peer, count=5):
    cells = []
    for k in real_keys(run, ["full"]):
        w = "real/" + "/".join(k)
        r = ratio(run, w, mine, peer)
        if r is not None:
            cells.append((r, w, run.cycles(w, mine), run.cycles(w, peer)))
    cells.sort(reverse=True)
    print(f"| whole-text cell | MemRarePair | {peer} | ratio |")
    print("|---|---:|---:|---:|")
    for r, w, a, b in cells[:count]:
        print(f"| {w[len('real/'):]} | {a:.0f} | {b:.0f} | {r:.2f} |")
    print()


def floor_by_size(run, mine, floor, sizes):
    print(f"| rare roles, first and count | " + " | ".join(sizes) + " |")
    print("|---|" + "---:|" * len(sizes))
    for role in RARE + ["all four"]:
        cells = []
        for size in sizes:
            chosen = ["real/" + "/".join(k) for k in real_keys(run, [size])
                      if role in ("all four", k[2]) and k[2] in RARE]
            cells.append(fmt(geomean([ratio(run, w, mine, floor) for w in chosen])))
        print(f"| {role} | " + " | ".join(cells) + " |")
    print()


def synthetic(run, mine, peers):
    names = run.names()
    shown = [p for p in peers if p in names]
    print("| workloads | " + " | ".join(SHORT.get(p, p) for p in shown) + " |")
    print("|---|" + "---:|" * len(shown))
    for family in ["scaling", "hard", "searchbed"]:
        workloads = sorted({r.workload for r in run.rows if r.workload.startswith(family + "/")})
        if not workloads:
            continue
        means = [geomean([ratio(run, w, mine, p) for w in workloads]) for p in shown]
        print(f"| {family} ({len(workloads)}) | " + " | ".join(fmt(m, 3 if m is not None and m < 0.1
                                                                       else 2) for m in means) + " |")
    print()


def main(argv):
    path = argv[1] if len(argv) > 1 else results.newest()
    run = results.load(path)
    c = run.context
    print(f"{run.processor()}, {c.get('processor_family', '')}, {run.date()}, `{path}`; "
          f"{c.get('mode', '')}; tree at {c.get('commit', '?')}.  ")
    print(f"C library as it is: {c.get('libc_as_is', '?')}.  ")
    print(f"SSE2 pass: {c.get('libc_sse2', '?')}.")
    print()
    for mode in MODES:
        print(f"#### MemRarePair (the kernel it chose) against each peer, by role: {mode} match"
              f"{'es' if mode == 'count' else ''}")
        print()
        role_table(run, "MemRarePair", AS_IS, mode)
    print("#### Its worst whole-text cells against the C library (first match and count)")
    print()
    for peer in ["strstr", "memmem"]:
        worst_cells(run, "MemRarePair", peer)
    # The AVX-512BW kernel in both forms of its loop (the VBMI one in results that have it).
    for mine, form in [("MemRarePairAVX512", "AVX-512BW"), ("MemRarePairAVX512VBMI", "AVX-512VBMI")]:
        if mine not in run.names():
            continue
        print(f"#### The {form} kernel against the 64-byte-load floor, rare roles, by size")
        print()
        floor_by_size(run, mine, "load_floor_1x64", SIZES)
    for mode in MODES:
        print(f"#### The SSE2 kernel against the SSE2 pass's peers, by role: {mode}")
        print()
        role_table(run, "MemRarePairSSE2 (SSE2 pass)", SSE2_PASS, mode)
    print("#### The synthetic cases (every workload of each family)")
    print()
    synthetic(run, "MemRarePair", ["strstr", "memmem", "memchr::memmem", "InstrQV"])


if __name__ == "__main__":
    main(sys.argv)
