#!/usr/bin/python3
"""Prints the comparison benchmark's tables from its compact result, as Markdown: the real texts
first (patterns, InstrQV's ratios to the C library's searches as they are and restricted to SSE2
and to the load floors, then cycles per byte per text, then InstrQV's ratios to the other
libraries' searches by pattern role), the synthetic cases after, then MemRarePair beside the peers,
and MemRarePair against the fastest peer of each head-to-head workload (compare/head_to_head.h).

    /usr/bin/python3 compare/summary.py [--plots DIR] [RESULT.csv]   (default: the newest in
                                                                      compare/results/)
    /usr/bin/python3 compare/summary.py RESULT.csv RESULT.csv...
    /usr/bin/python3 compare/summary.py --memrarepair RESULT.csv     MemRarePair's tables only

Given several results (of several machines, or runs), it shows them side by side first (each
named by its context lines: processor, family, date, the C library's strstr) and then the tables
of the last one. --plots DIR links the plots that plot.py drew of that result into DIR; without
it the tables link no plot.

Every ratio is one contestant's median cycles over another's, both from the same pass of one run
(InstrQV runs in both passes, so the ratio to an SSE2-restricted peer uses the InstrQV of that
pass); each table says which, and that below 1 the first is faster. Ratios over several workloads
are geometric means. The column "fastest" names the search (of every one the run timed on the
row's workloads, both passes, the load floors left out) with the least geometric mean of median
cycles over them. The real texts' 64 KiB and 1 MiB rows are windows taken in turn, one per call
(the `windows` column of the result); the repeated cut (the same 64 KiB every call, which a branch
predictor can learn) is shown only in rows of its own. A result made before the windows came
searched every cut the same every call: its 64 KiB and 1 MiB rows are repeated cuts, and the
side-by-side tables place them so.
"""

import argparse
import math
import os
import sys

import results

PEERS = results.LIBC_PEERS
SIZES = ["64KiB", "1MiB", "full"]
# The real texts' first 64 KiB, the same bytes every call: only in rows of its own.
REPEATED = "64KiB-repeated"
MODES = ["first", "count"]
# The searches of other libraries (compare/peer_contestants.h): per call, the searcher built in
# every call; prepared, built once per workload.
OTHER_LIBRARIES = ["memchr::memmem", "memchr::memmem (prepared)", "hyperscan",
                   "hyperscan (prepared)"]
# InstrQV's two loads per 16-byte block, then one aligned load per block of 16, 32 and 64 bytes.
FLOORS = ["load_floor", "load_floor_1x16", "load_floor_1x32", "load_floor_1x64"]


# MemRarePair's tables: the peers of the pass with the C library as it is, and the floors.
RARE_PAIR_AS_IS = ["strstr", "memmem", "string_view::find", "std::boyer_moore_horspool_searcher",
                   "memchr::memmem", "memchr::memmem (prepared)", "hyperscan",
                   "hyperscan (prepared)", "InstrQV", "load_floor", "load_floor_1x64"]
# The SSE2 pass's: the C library restricted to SSE2, InstrQV and its two-load floor.
RARE_PAIR_SSE2_PASS = ["strstr (SSE2)", "memmem (SSE2)", "string_view::find (SSE2)",
                       "InstrQV (SSE2 pass)", "load_floor (SSE2 pass)"]
SHORT = {"string_view::find": "sv::find", "std::boyer_moore_horspool_searcher": "std BMH",
         "memchr::memmem": "memchr", "memchr::memmem (prepared)": "memchr (prep.)",
         "hyperscan": "Hyperscan", "hyperscan (prepared)": "Hyperscan (prep.)",
         "load_floor": "two-load floor", "load_floor_1x64": "64-byte floor",
         "string_view::find (SSE2)": "sv::find (SSE2)", "InstrQV (SSE2 pass)": "InstrQV",
         "load_floor (SSE2 pass)": "two-load floor"}
# The roles whose patterns are rare in their texts (the floors' yardstick).
RARE = ["rare-word", "name", "phrase", "absent-phrase"]
# The head-to-head workloads (compare/head_to_head.h), by the first part of their names.
HEAD_TO_HEAD = [
    ("lines", "per-line search: each line of a real text in its own call"),
    ("needles", "needle lengths 1 to 4096: a late first match in a whole real text"),
    ("counts", "every overlapping match counted"),
    ("alphabet", "hard alphabets: z runs, {q, z}, DNA, random bytes"),
]
# The library's searches that the head-to-head tables set against the fastest peer, in each pass,
# where the result has them (a prepared form is one more name here).
HEAD_TO_HEAD_OURS = {"as-is": ["MemRarePair", "MemRarePair (prepared)"],
                     "sse2": ["MemRarePairSSE2 (SSE2 pass)"]}


def is_search(name):
    """Every contestant but the load floors, which compare nothing."""
    return not name.startswith("load_floor")


def is_ours(name):
    """MemRarePair in any kernel or form: never its own peer."""
    return name.startswith("MemRarePair")


def geomean(values):
    values = [v for v in values if v]
    return math.exp(sum(math.log(v) for v in values) / len(values)) if values else None


def fmt(value, digits=2):
    return "-" if value is None else f"{value:.{digits}f}"


def ratio(run, workload, other, mine=None):
    """The cycles of mine (InstrQV unless named; against an SSE2-restricted peer, InstrQV of that
    pass) over the other's on the workload."""
    if mine is None:
        mine = "InstrQV (SSE2 pass)" if other.endswith("(SSE2)") else "InstrQV"
    a = run.cycles(workload, mine)
    b = run.cycles(workload, other)
    return None if a is None or b is None or b == 0 else a / b


def direction(mine, other="the column's contestant"):
    """The line that says which way a table's ratios go."""
    print(f"Ratios: time of {mine} over time of {other} (median cycles, both from the same pass of "
          f"one run); below 1: {mine} is faster.")
    print()


def fastest(run, workloads, among=None):
    """The search with the least geometric mean of median cycles over the workloads, of those
    (every search of the run unless given) timed on all of them; "-" where none is."""
    names = [n for n in (among if among is not None else run.names()) if is_search(n)]
    best, best_mean = "-", None
    for name in names:
        values = [run.cycles(w, name) for w in workloads]
        if not values or None in values:
            continue
        mean = geomean(values)
        if mean is not None and (best_mean is None or mean < best_mean):
            best, best_mean = name, mean
    return best


def real_workloads(run, repeated=False):
    """The real workloads' keys (text, size, role, mode); the repeated cut's only if asked."""
    keys = []
    for r in run.rows:
        k = results.real_key(r.workload)
        if k and k not in keys and (repeated or k[1] != REPEATED):
            keys.append(k)
    return keys


def windowed(run):
    """Whether the run took windows in turn (results before the windows never did)."""
    return any(r.windows > 1 for r in run.rows)


def other_libraries(run):
    """The other libraries' searches the run has."""
    names = run.names()
    return [o for o in OTHER_LIBRARIES if o in names]


def floors(run):
    """The load floors the run has, InstrQV's own first."""
    names = run.names()
    return [f for f in FLOORS if f in names]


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


def opponents(run):
    out = []
    for p in PEERS:
        out += [p, f"{p} (SSE2)"]
    return out + floors(run)


def short(name):
    return name.replace("string_view::find", "sv::find")


def labels(names):
    return " | ".join(short(n) for n in names)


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
    direction("InstrQV")
    shown = opponents(run)
    print(f"| {label} | " + labels(shown) + " | fastest |")
    print("|---|" + "---:|" * len(shown) + "---|")
    for value in values:
        chosen = ["real/" + "/".join(k) for k in real_workloads(run, repeated=True)
                  if k[part] == value]
        cells = [fmt(geomean([ratio(run, w, other) for w in chosen])) for other in shown]
        print(f"| {value} | " + " | ".join(cells) + f" | {short(fastest(run, chosen))} |")


def headline(run):
    print("### InstrQV against each peer, per text (whole texts, or the largest cut the run has; "
          "geometric mean over the seven patterns)")
    print()
    direction("InstrQV")
    shown = opponents(run)
    print("| text | search | " + labels(shown) + " | fastest |")
    print("|---|---|" + "---:|" * len(shown) + "---|")
    for text in texts(run):
        size = largest_size(run, text)
        for mode in MODES:
            chosen = [f"real/{text}/{size}/{role}/{mode}" for role in roles(run)]
            cells = [fmt(geomean([ratio(run, w, other) for w in chosen])) for other in shown]
            print(f"| {text} | {mode} | " + " | ".join(cells) +
                  f" | {short(fastest(run, chosen))} |")
    print()
    if windowed(run):
        by_part(run, "By pattern role (geometric mean over every text, size and both searches; "
                "64 KiB and 1 MiB: eight windows taken in turn):", "pattern", roles(run), 2)
    else:
        by_part(run, "By pattern role (geometric mean over every text, size and both searches):",
                "pattern", roles(run), 2)
    print()
    sizes = SIZES + ([REPEATED] if any(k[1] == REPEATED
                                       for k in real_workloads(run, repeated=True)) else [])
    by_part(run, "By size (geometric mean over every text, pattern and both searches):",
            "size", sizes, 1)
    print()
    flattery(run)


def flattery(run):
    """Each contestant's cycles per byte on the repeated cut over those on the 64 KiB windows."""
    keys = [k for k in real_workloads(run, repeated=True) if k[1] == REPEATED]
    if not keys:
        return
    shown = ["InstrQV"] + opponents(run)
    print("### The repeated cut: what a text searched again and again flatters")
    print()
    print("Each contestant's cycles per byte of the searched span on the first 64 KiB searched "
          "every call over its cycles per byte on eight 64 KiB windows taken in turn (geometric "
          "mean over every text and both searches): below 1, the repeated cut makes it look "
          "faster than it is. The first 64 KiB is the first of the windows: the two differ by "
          "the other windows' bytes too, so read the columns against each other.")
    print()
    print("| pattern | " + labels(shown) + " |")
    print("|---|" + "---:|" * len(shown))
    for role in roles(run):
        cells = []
        for other in shown:
            values = []
            for text, _, r, mode in keys:
                if r != role:
                    continue
                same = run.cycles(f"real/{text}/{REPEATED}/{role}/{mode}", other, per_byte=True)
                turn = run.cycles(f"real/{text}/64KiB/{role}/{mode}", other, per_byte=True)
                values.append(None if None in (same, turn) else same / turn)
            cells.append(fmt(geomean(values)))
        print(f"| {role} | " + " | ".join(cells) + " |")
    print()


def per_text(run):
    shown = ["InstrQV"] + opponents(run)
    print("### Cycles per byte, whole texts (or the largest cut the run has)")
    print()
    print("Cycles per byte of the searched span (for `count`, the whole text); the matches "
          "counted in the `count` row; the fastest of every search the run timed there.")
    print()
    for text in texts(run):
        size = largest_size(run, text)
        any_row = run.find(f"real/{text}/{size}/{roles(run)[0]}/first", "InstrQV")
        length = any_row.text_bytes if any_row else 0
        print(f"**{text}** ({length / 1e6:.1f} MB)")
        print()
        print("| pattern | search | matches | " + labels(shown) + " | fastest |")
        print("|---|---|---:|" + "---:|" * len(shown) + "---|")
        for role in roles(run):
            for mode in MODES:
                w = f"real/{text}/{size}/{role}/{mode}"
                r = run.find(w, "InstrQV")
                matches = r.matches if (r and mode == "count") else ""
                cells = [fmt(run.cycles(w, o, per_byte=True), 3) for o in shown]
                print(f"| {role} | {mode} | {matches} | " + " | ".join(cells) +
                      f" | {short(fastest(run, [w]))} |")
        print()


def against_other_libraries(run):
    shown = other_libraries(run)
    if not shown:
        return
    shown = ["strstr"] + shown
    print("### InstrQV against the other libraries' searches, by pattern role (geometric mean over "
          "every text, the whole texts and the windows of 64 KiB and 1 MiB)")
    print()
    print("Per call, the other library's searcher (memchr's Finder, Hyperscan's database and "
          "scratch) is built in every call, as a user of a single search pays it; prepared, once "
          "per workload before the timed loop. `strstr`: the C library as it is, for reference.")
    print()
    direction("InstrQV")
    print("| pattern | search | " + labels(shown) + " | fastest |")
    print("|---|---|" + "---:|" * len(shown) + "---|")
    keys = real_workloads(run)
    for role in roles(run) + ["all"]:
        for mode in MODES:
            chosen = ["real/" + "/".join(k) for k in keys if role in ("all", k[2]) and k[3] == mode]
            means = [geomean([ratio(run, w, o) for w in chosen]) for o in shown]
            # A searcher built in every call can cost a thousand times the search: three places.
            cells = [fmt(m, 3 if m is not None and m < 0.1 else 2) for m in means]
            print(f"| {role} | {mode} | " + " | ".join(cells) +
                  f" | {short(fastest(run, chosen))} |")
    print()


def searchbed(run):
    cases = ["TestSubE", "TestSubD", "TestSubX"]
    workloads = [f"searchbed/{c}" for c in cases]
    if not any(run.find(w, n) for w in workloads for n in run.names()):
        return
    same = ", the same text every call as searchbed times them" if windowed(run) else ""
    print(f"### searchbed's three timed cases (Mainstr, 2530 bytes{same}), cycles per call")
    print()
    print("| contestant | TestSubE | TestSubD | TestSubX | mean |")
    print("|---|---:|---:|---:|---:|")
    for name in run.names():
        values = [run.cycles(w, name) for w in workloads]
        if None in values:
            continue
        form = " (8-byte forms)" if name in ("BM", "BMRavDB") else ""
        print(f"| {name}{form} | " + " | ".join(f"{v:.0f}" for v in values) +
              f" | {sum(values) / len(values):.0f} |")
    print("| **fastest** | " + " | ".join(fastest(run, [w]) for w in workloads) +
          f" | {fastest(run, workloads)} |")
    print()


def scaling(run):
    keys = sorted({results.scaling_key(r.workload) for r in run.rows
                   if results.scaling_key(r.workload)})
    sizes = sorted({k[2] for k in keys})
    if not sizes:
        return
    print("### Synthetic texts (Mainstr's unit repeated): InstrQV's cycles over the load floor's")
    print()
    direction("InstrQV", "the load floor (InstrQV's two loads a block)")
    print("| pattern, match | " + " | ".join(str(n) for n in sizes) + " | fastest |")
    print("|---|" + "---:|" * len(sizes) + "---|")
    for m in sorted({k[0] for k in keys}):
        for kind in ("end", "none"):
            cells = []
            row = []
            for n in sizes:
                w = f"scaling/m={m}/{kind}/n={n}"
                row.append(w)
                q, floor = run.cycles(w, "InstrQV"), run.cycles(w, "load_floor")
                cells.append("-" if None in (q, floor) else f"{q / floor:.2f}")
            print(f"| {m} B, {kind} | " + " | ".join(cells) + f" | {short(fastest(run, row))} |")
    print()


def hard(run):
    cases = [r.workload for r in run.rows if r.workload.startswith("hard/")]
    cases = sorted(set(cases), key=cases.index)
    if not cases:
        return
    shown = ["InstrQV"] + PEERS + other_libraries(run) + floors(run)
    print("### Hard cases, cycles per call")
    print()
    if not windowed(run):
        print("| case | " + " | ".join(shown) + " | fastest |")
        print("|---|" + "---:|" * len(shown) + "---|")
        for w in cases:
            print(f"| {w[5:]} | " + " | ".join(fmt(run.cycles(w, o), 0) for o in shown) +
                  f" | {short(fastest(run, [w]))} |")
        print()
        return
    print("Windows: how many 64 KiB windows of a longer text the calls take in turn; 1, the same "
          "text every call (a text of one byte pattern repeated holds the same bytes in any "
          "window).")
    print()
    print("| case | windows | " + labels(shown) + " | fastest |")
    print("|---|---:|" + "---:|" * len(shown) + "---|")
    for w in cases:
        r = run.find(w, "InstrQV")
        print(f"| {w[5:]} | {r.windows if r else ''} | " +
              " | ".join(fmt(run.cycles(w, o), 0) for o in shown) +
              f" | {short(fastest(run, [w]))} |")
    print()


def rare_pair_role_table(run, mine, peers, mode):
    names = run.names()
    shown = [p for p in peers if p in names]
    if mine not in names or not shown:
        return
    direction(mine)
    print(f"| role ({mode}) | " + " | ".join(SHORT.get(p, p) for p in shown) + " | fastest |")
    print("|---|" + "---:|" * len(shown) + "---|")
    keys = [k for k in real_workloads(run) if k[3] == mode]
    for role in roles(run):
        chosen = ["real/" + "/".join(k) for k in keys if k[2] == role]
        means = [geomean([ratio(run, w, p, mine) for w in chosen]) for p in shown]
        # A searcher built in every call can cost a thousand times the search: three places.
        print(f"| {role} | " + " | ".join(fmt(m, 3 if m is not None and m < 0.1 else 2)
                                          for m in means) +
              f" | {short(fastest(run, chosen))} |")
    print()


def rare_pair_worst_cells(run, mine, peer, count=5):
    cells = []
    for k in real_workloads(run):
        if k[1] != "full":
            continue
        w = "real/" + "/".join(k)
        r = ratio(run, w, peer, mine)
        if r is not None:
            cells.append((r, w, run.cycles(w, mine), run.cycles(w, peer)))
    if not cells:
        return
    cells.sort(reverse=True)
    direction(mine, peer)
    print(f"| whole-text cell | {mine} | {peer} | ratio | fastest |")
    print("|---|---:|---:|---:|---|")
    for r, w, a, b in cells[:count]:
        print(f"| {w[len('real/'):]} | {a:.0f} | {b:.0f} | {r:.2f} | {short(fastest(run, [w]))} |")
    print()


def rare_pair_floor_by_size(run, mine, floor):
    direction(mine, f"the floor `{floor}`")
    print("| rare roles, first and count | " + " | ".join(SIZES) + " |")
    print("|---|" + "---:|" * len(SIZES))
    for role in RARE + ["all four"]:
        cells = []
        for size in SIZES:
            chosen = ["real/" + "/".join(k) for k in real_workloads(run)
                      if k[1] == size and role in ("all four", k[2]) and k[2] in RARE]
            cells.append(fmt(geomean([ratio(run, w, floor, mine) for w in chosen])))
        print(f"| {role} | " + " | ".join(cells) + " |")
    print()


def rare_pair_synthetic(run, mine, peers):
    names = run.names()
    shown = [p for p in peers if p in names]
    families = [(f, sorted({r.workload for r in run.rows if r.workload.startswith(f + "/")}))
                for f in ["scaling", "hard", "searchbed"]]
    families = [(f, w) for f, w in families if w]
    if not families:
        return
    print("#### The synthetic cases (every workload of each family)")
    print()
    direction(mine)
    print("| workloads | " + " | ".join(SHORT.get(p, p) for p in shown) + " | fastest |")
    print("|---|" + "---:|" * len(shown) + "---|")
    for family, workloads in families:
        means = [geomean([ratio(run, w, p, mine) for w in workloads]) for p in shown]
        print(f"| {family} ({len(workloads)}) | " +
              " | ".join(fmt(m, 3 if m is not None and m < 0.1 else 2) for m in means) +
              f" | {short(fastest(run, workloads))} |")
    print()


def rare_pair(run):
    """MemRarePair beside the peers: by role on the real texts, its worst whole-text cells, its
    AVX-512BW kernels against the 64-byte-load floor, its SSE2 kernel against the SSE2 pass, and
    the synthetic cases."""
    synthetic = any(results.workload_family(r.workload) in ("scaling", "hard", "searchbed")
                    for r in run.rows)
    if "MemRarePair" not in run.names() or not (texts(run) or synthetic):
        return
    print("### MemRarePair beside the peers")
    print()
    if texts(run):
        print("Real texts: the whole texts and the windows of 64 KiB and 1 MiB taken in turn (not "
              "the repeated cut).")
        print()
        for mode in MODES:
            print(f"#### MemRarePair (the kernel it chose) against each peer, by role: {mode} match"
                  f"{'es' if mode == 'count' else ''}")
            print()
            rare_pair_role_table(run, "MemRarePair", RARE_PAIR_AS_IS, mode)
        print("#### Its worst whole-text cells against the C library (first match and count)")
        print()
        for peer in ["strstr", "memmem"]:
            rare_pair_worst_cells(run, "MemRarePair", peer)
        # The AVX-512BW kernel in both forms of its loop (the VBMI one in results that have it).
        for mine, form in [("MemRarePairAVX512", "AVX-512BW"),
                           ("MemRarePairAVX512VBMI", "AVX-512VBMI")]:
            if mine not in run.names():
                continue
            print(f"#### The {form} kernel against the 64-byte-load floor, rare roles, by size")
            print()
            rare_pair_floor_by_size(run, mine, "load_floor_1x64")
        for mode in MODES:
            print(f"#### The SSE2 kernel against the SSE2 pass's peers, by role: {mode}")
            print()
            rare_pair_role_table(run, "MemRarePairSSE2 (SSE2 pass)", RARE_PAIR_SSE2_PASS, mode)
    rare_pair_synthetic(run, "MemRarePair", ["strstr", "memmem", "memchr::memmem", "InstrQV"])


def head_to_head_cases(run, family, pass_):
    """The family's workloads, in the program's order."""
    seen = []
    for r in run.rows:
        if r.pass_ == pass_ and results.workload_family(r.workload) == family \
                and r.workload not in seen:
            seen.append(r.workload)
    return seen


def fastest_peer(run, workload, pass_):
    """The peer (no MemRarePair) of the pass with the least median cycles on the workload, and
    its cycles; (None, None) where no peer has a figure."""
    best, best_cycles = None, None
    for r in run.rows:
        if r.workload != workload or r.pass_ != pass_ or r.note or is_ours(r.name) \
                or not is_search(r.name):
            continue
        if best_cycles is None or r.cycles_median < best_cycles:
            best, best_cycles = r.name, r.cycles_median
    return best, best_cycles


def head_to_head(run):
    """For each head-to-head workload and pass: the fastest contestant, the fastest peer, and
    MemRarePair's time over the fastest peer's (geometric mean over the cases, and the worst)."""
    families = [(f, label) for f, label in HEAD_TO_HEAD
                if any(results.workload_family(r.workload) == f for r in run.rows)]
    if not families:
        return
    print("### MemRarePair against the fastest peer, by kind of input (the head-to-head "
          "workloads)")
    print()
    print("Per case, the fastest peer is the search of the pass with the least median cycles that "
          "is not MemRarePair's (the C and C++ libraries, InstrQV, Rust's memchr and Hyperscan in "
          "both forms, where the run has them). The fastest contestant is the fastest of all, "
          "MemRarePair included, with the cases it wins.")
    print()
    for pass_, ours in HEAD_TO_HEAD_OURS.items():
        ours = [o for o in ours if o in run.names()]
        for mine in ours:
            rows = []
            for family, label in families:
                cases = head_to_head_cases(run, family, pass_)
                ratios, peers, winners = [], {}, {}
                for w in cases:
                    peer, peer_cycles = fastest_peer(run, w, pass_)
                    own = run.cycles(w, mine)
                    if peer is None or own is None:
                        continue
                    ratios.append((own / peer_cycles, w, peer))
                    peers[peer] = peers.get(peer, 0) + 1
                    winner = mine if own < peer_cycles else peer
                    winners[winner] = winners.get(winner, 0) + 1
                if ratios:
                    rows.append((family, label, ratios, peers, winners))
            if not rows:
                continue
            print(f"#### {mine} over the fastest peer{' (SSE2 pass)' if pass_ == 'sse2' else ''}")
            print()
            direction(mine, "the fastest peer of each case")
            print("| workload | cases | fastest contestant (cases won) | fastest peer (cases) | "
                  "geometric mean | worst case | its ratio |")
            print("|---|---:|---|---|---:|---|---:|")
            for family, label, ratios, peers, winners in rows:
                top = max(winners, key=winners.get)
                peer = max(peers, key=peers.get)
                worst = max(ratios)
                print(f"| {label} | {len(ratios)} | {top} ({winners[top]}) | {peer} "
                      f"({peers[peer]}) | {fmt(geomean([r for r, _, _ in ratios]))} | "
                      f"{worst[1]} (against {worst[2]}) | {worst[0]:.2f} |")
            print()
            for family, label, ratios, _, _ in rows:
                print(f"{label}, per case (median cycles per call):")
                print()
                print(f"| case | fastest peer | its cycles | {mine} | ratio |")
                print("|---|---|---:|---:|---:|")
                for r, w, peer in ratios:
                    print(f"| {w} | {peer} | {run.cycles(w, peer):.0f} | "
                          f"{run.cycles(w, mine):.0f} | {r:.2f} |")
                print()


def errors(run):
    for r in run.rows:
        if r.note and not r.note.startswith("skipped"):
            print(f"ERROR {r.pass_} {r.workload}/{r.contestant}: {r.note}")


def plots(directory, *names):
    """Links to plot.py's figures of this result, where it drew them into the directory."""
    if directory is None:
        return
    shown = [n for n in names if os.path.exists(os.path.join(directory, f"{n}.png"))]
    for name in shown:
        print(f"![{name}]({os.path.join(directory, name)}.png)")
    if shown:
        print()


def machine(run):
    """A result's machine, named by its context lines."""
    c = run.context
    family = c.get("processor_family", "")
    strstr = next((v.partition("=")[2] for v in c.get("libc_as_is", "").split()
                   if v.startswith("strstr=")), "?")
    return f"{run.processor()}{', ' + family if family else ''}, {run.date()} (strstr: {strstr})"


def size_rows(run):
    """The side-by-side table's rows of sizes, each with the size key it is in this run: a run
    before the windows searched its 64 KiB and 1 MiB cuts the same every call."""
    if windowed(run):
        return {"64 KiB, 8 windows in turn": "64KiB", "1 MiB, 8 windows in turn": "1MiB",
                "64 KiB, the same every call": REPEATED, "whole text": "full"}
    return {"64 KiB, the same every call": "64KiB", "1 MiB, the same every call": "1MiB",
            "whole text": "full"}


def side_by_side(runs, paths):
    names = [machine(run) for run in runs]
    print("### The machines side by side")
    print()
    for name, run, path in zip(names, runs, paths):
        c = run.context
        print(f"- **{name}**: `{path}`; {c.get('mode', '')}; InstrQV as of "
              f"{c.get('instrqv_commit', '?').split(' ')[0]}; C library as it is: "
              f"{c.get('libc_as_is', '?')}; SSE2 pass: {c.get('libc_sse2', '?')}.")
    print()
    shown = ["strstr", "strstr (SSE2)", "memmem", "string_view::find", "load_floor"]
    head = " | ".join(f"{short(o).replace(' (SSE2)', ' SSE2')} ({k + 1})"
                      for k in range(len(runs)) for o in shown)
    print("Machines numbered as listed above; InstrQV's ratios, each against the peer of its own "
          "pass: the C library as it is, and strstr restricted to SSE2.")
    print()
    direction("InstrQV")
    print("By pattern role, whole texts (the same workloads on every machine; geometric mean over "
          "every text and both searches):")
    print()
    print("| pattern | " + head + " |")
    print("|---|" + "---:|" * (len(shown) * len(runs)))
    for role in roles(runs[-1]):
        cells = []
        for run in runs:
            for other in shown:
                values = [ratio(run, "real/" + "/".join(k), other) for k in real_workloads(run)
                          if k[1] == "full" and k[2] == role]
                cells.append(fmt(geomean(values)))
        print(f"| {role} | " + " | ".join(cells) + " |")
    print()
    print("By size (geometric mean over every text, pattern and both searches):")
    print()
    print("| size | " + head + " |")
    print("|---|" + "---:|" * (len(shown) * len(runs)))
    order = ["64 KiB, 8 windows in turn", "1 MiB, 8 windows in turn", "whole text",
             "64 KiB, the same every call", "1 MiB, the same every call"]
    for label in [o for o in order if any(o in size_rows(run) for run in runs)]:
        cells = []
        for run in runs:
            size = size_rows(run).get(label)
            for other in shown:
                values = [ratio(run, "real/" + "/".join(k), other)
                          for k in real_workloads(run, repeated=True) if k[1] == size]
                cells.append(fmt(geomean(values)))
        print(f"| {label} | " + " | ".join(cells) + " |")
    print()


def main(argv):
    parser = argparse.ArgumentParser(
        prog="summary.py", description="The comparison's tables of a compact result, as Markdown.")
    parser.add_argument("results", nargs="*", metavar="RESULT.csv",
                        help="the result (several: side by side, then the last one's tables); "
                             "default: the newest in compare/results/")
    parser.add_argument("--plots", metavar="DIR",
                        help="link the plots that plot.py drew of this result into DIR")
    parser.add_argument("--memrarepair", action="store_true",
                        help="only MemRarePair's tables (beside the peers, and head to head)")
    args = parser.parse_args(argv[1:])
    paths = args.results or [results.newest()]
    runs = []
    for path in paths:
        if not os.path.isfile(path):
            print(f"summary.py: no result {path}", file=sys.stderr)
            return 2
        runs.append(results.load(path))
        if not runs[-1].rows:
            print(f"summary.py: {path} holds no rows: its run measured nothing", file=sys.stderr)
            return 2
    if len(runs) > 1 and not args.memrarepair:
        side_by_side(runs, paths)
    path, run = paths[-1], runs[-1]
    header(run, path)
    if args.memrarepair:
        rare_pair(run)
        head_to_head(run)
        return 0
    if texts(run):
        pattern_table(run)
        headline(run)
        plots(args.plots, "real-texts-first", "real-texts-count")
        per_text(run)
        against_other_libraries(run)
    searchbed(run)
    plots(args.plots, "searchbed-cases")
    scaling(run)
    plots(args.plots, "scaling-m8")
    hard(run)
    plots(args.plots, "hard-cases")
    rare_pair(run)
    plots(args.plots, "memrarepair-by-role")
    head_to_head(run)
    errors(run)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
