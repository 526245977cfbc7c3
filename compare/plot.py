#!/usr/bin/python3
"""Draws the comparison benchmark's plots of a compact result (PNG): into the run's build
directory, or into compare/plots/, the committed ones, only when asked.

    /usr/bin/python3 compare/plot.py [--out DIR] [RESULT.csv]   (default: the newest in results/)
    /usr/bin/python3 compare/plot.py --update-committed-plots [RESULT.csv]

--out DIR: the directory to draw into; without it, plots/ in the build directory of compare/run.sh
($SEARCHBED_BENCH_BUILD, else build-compare/ at the tree's root). --update-committed-plots draws
into compare/plots/, the plots compare/README.md shows, for a result that is to replace theirs.

- real-texts-first, real-texts-count: cycles per byte on each whole real text, per pattern, for
  InstrQV, the C library's searches as they are and restricted to SSE2, and the load floor.
- scaling-m<M>: bytes per cycle against the text's size, one line per contestant, for the
  pattern of M bytes; the match at the end of the text and no match side by side.
- searchbed-cases: cycles per call of every contestant on searchbed's three timed cases.
- hard-cases: cycles per byte on the hard cases.
- memrarepair-by-role: MemRarePair's cycles over each peer's by pattern role on the real texts
  (first match; geometric mean over the texts, whole and in windows), where the result has it.
Needs Debian's python3-matplotlib; without it, says so and draws nothing (exit status 3).
"""

import argparse
import os
import sys

import results
import summary

HERE = os.path.dirname(os.path.abspath(__file__))
COMMITTED_PLOTS = os.path.join(HERE, "plots")
# Set by main: where this run's plots go, and matplotlib's modules once imported.
out_dir = None
plt = None
FuncFormatter = None
MARKERS = "os^vD<>phX*P8d"


# Distinct colours, none of them black or grey (InstrQV and the load floor have those).
COLOURS = ["#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b", "#e377c2",
           "#bcbd22", "#17becf", "#aec7e8", "#ffbb78", "#98df8a", "#ff9896", "#c5b0d5"]


def style(contestants):
    """A fixed colour and marker per contestant, the same in every plot."""
    table = {}
    for i, name in enumerate(contestants):
        table[name] = dict(color=COLOURS[i % len(COLOURS)], marker=MARKERS[i % len(MARKERS)])
    # The routine of interest and the yardstick stand out.
    if "InstrQV" in table:
        table["InstrQV"].update(color="black", linewidth=2.4)
    if "load_floor" in table:
        table["load_floor"].update(color="grey", linestyle="--")
    return table


def size_label(n, _pos=None):
    for unit, scale in (("MiB", 1 << 20), ("KiB", 1 << 10)):
        if n >= scale:
            return f"{n / scale:g} {unit}"
    return f"{n:g} B"


def save(fig, name):
    os.makedirs(out_dir, exist_ok=True)
    fig.savefig(os.path.join(out_dir, f"{name}.png"), dpi=90, bbox_inches="tight")
    plt.close(fig)
    print(os.path.join(out_dir, name) + ".png")


def plot_scaling(run, styles):
    series = {}  # m -> kind -> contestant -> [(n, bytes per cycle)]
    for r in run.rows:
        key = results.scaling_key(r.workload)
        if key is None or r.note or r.pass_ != "as-is":
            continue
        m, kind, n = key
        bpc = 1.0 / r.cycles_per_byte
        series.setdefault(m, {}).setdefault(kind, {}).setdefault(r.contestant, []).append((n, bpc))
    for m in sorted(series):
        fig, axes = plt.subplots(1, 2, figsize=(14, 5.6), sharey=True)
        for ax, kind, title in zip(axes, ("end", "none"), ("match at the end", "no match")):
            for contestant in run.names():
                points = sorted(series[m].get(kind, {}).get(contestant, []))
                if not points:
                    continue
                xs, ys = zip(*points)
                ax.plot(xs, ys, label=contestant, markersize=5, **styles[contestant])
            ax.set_xscale("log", base=4)
            ax.set_yscale("log")
            sizes = sorted({n for pts in series[m].get(kind, {}).values() for n, _ in pts})
            ax.set_xticks(sizes)
            ax.xaxis.set_major_formatter(FuncFormatter(size_label))
            ax.tick_params(axis="x", labelrotation=45)
            ax.set_xlabel("text size")
            ax.set_title(f"{m}-byte pattern, {title}")
            ax.grid(True, which="both", alpha=0.3)
        axes[0].set_ylabel("bytes per cycle (time-stamp counter)")
        handles, labels = axes[0].get_legend_handles_labels()
        fig.legend(handles, labels, loc="lower center", ncol=5, frameon=False,
                   bbox_to_anchor=(0.5, -0.2))
        fig.suptitle(f"Bytes per cycle against text size, English-like text "
                     f"({run.processor()}, {run.date()})")
        save(fig, f"scaling-m{m}")


def grouped_bars(run, workloads, labels, figure, ylabel, title, name, number_format):
    if not workloads:
        return
    contestants = [c for c in run.names()
                   if any(run.cycles(w, c) is not None for w in workloads)]
    if not contestants:
        return  # a partial run without these workloads
    fig, ax = plt.subplots(figsize=(max(10, 1.1 * len(contestants)), 5.6))
    width = 0.8 / len(workloads)
    hatches = ["", "//", "..", "xx", "\\\\", "--"]
    for j, (w, label) in enumerate(zip(workloads, labels)):
        xs, ys = [], []
        for i, c in enumerate(contestants):
            value = run.cycles(w, c, per_byte=figure == "cycles_per_byte")
            if value is not None:
                xs.append(i + (j - (len(workloads) - 1) / 2) * width)
                ys.append(value)
        bars = ax.bar(xs, ys, width, label=label, hatch=hatches[j % len(hatches)],
                      color=plt.get_cmap("tab10").colors[j], edgecolor="black", linewidth=0.4)
        ax.bar_label(bars, fmt=number_format, fontsize=6.5, rotation=90, padding=2)
    ax.set_xticks(range(len(contestants)))
    ax.set_xticklabels(contestants, rotation=30, ha="right")
    ax.set_yscale("log")
    ax.set_ylabel(ylabel)
    ax.set_title(f"{title} ({run.processor()}, {run.date()})")
    ax.grid(True, axis="y", which="both", alpha=0.3)
    ax.legend(loc="upper left", fontsize=8)
    ax.margins(y=0.15)
    save(fig, name)


REAL_SHOWN = ["InstrQV", "MemRarePair", "strstr", "strstr (SSE2)", "memmem", "string_view::find",
              "string_view::find (SSE2)", "memchr::memmem", "hyperscan (prepared)", "load_floor"]


def plot_real(run, styles, mode):
    texts = []
    for r in run.rows:
        k = results.real_key(r.workload)
        if k and k[0] not in texts:
            texts.append(k[0])
    if not texts:
        return
    roles = []
    for r in run.rows:
        k = results.real_key(r.workload)
        if k and k[2] not in roles:
            roles.append(k[2])
    names = run.names()
    shown = [n for n in REAL_SHOWN if n in names]
    if not any(results.real_key(r.workload)[3] == mode for r in run.rows
               if results.real_key(r.workload)):
        return  # a partial run without this mode
    fig, axes = plt.subplots(len(texts), 1, figsize=(12, 2.6 * len(texts)), sharex=True,
                             squeeze=False)
    axes = axes[:, 0]
    width = 0.8 / len(shown)
    for ax, text in zip(axes, texts):
        sizes = {results.real_key(r.workload)[1] for r in run.rows
                 if results.real_key(r.workload) and results.real_key(r.workload)[0] == text}
        size = next(s for s in ("full", "1MiB", "64KiB") if s in sizes)
        for j, name in enumerate(shown):
            xs, ys = [], []
            for i, role in enumerate(roles):
                value = run.cycles(f"real/{text}/{size}/{role}/{mode}", name, per_byte=True)
                if value is not None:
                    xs.append(i + (j - (len(shown) - 1) / 2) * width)
                    ys.append(value)
            st = styles.get(name, {})
            ax.bar(xs, ys, width, label=name, color=st.get("color"), edgecolor="black",
                   linewidth=0.3, hatch="//" if "(SSE2)" in name else "")
        ax.set_yscale("log")
        ax.set_ylabel("cycles/byte")
        ax.set_title(f"{text} ({size})", fontsize=9, loc="left")
        ax.grid(True, axis="y", which="both", alpha=0.3)
    axes[-1].set_xticks(range(len(roles)))
    axes[-1].set_xticklabels(roles, rotation=20, ha="right")
    handles, labels = axes[0].get_legend_handles_labels()
    fig.legend(handles, labels, loc="upper center", ncol=4, frameon=False,
               bbox_to_anchor=(0.5, 0.975))
    what = "first match" if mode == "first" else "every match counted"
    fig.suptitle(f"Real texts, {what}: cycles per byte, lower is better "
                 f"({run.processor()}, {run.date()})", y=0.995)
    fig.tight_layout(rect=(0, 0, 1, 0.94))
    save(fig, f"real-texts-{mode}")


def plot_rare_pair(run):
    names = run.names()
    peers = [p for p in summary.RARE_PAIR_AS_IS if p in names]
    if "MemRarePair" not in names or not peers:
        return
    roles = summary.roles(run)
    keys = [k for k in summary.real_workloads(run) if k[3] == "first"]
    if not keys:
        return
    fig, ax = plt.subplots(figsize=(13, 5.6))
    width = 0.8 / len(peers)
    colours = plt.get_cmap("tab20").colors
    for j, peer in enumerate(peers):
        xs, ys = [], []
        for i, role in enumerate(roles):
            mean = summary.geomean(
                [summary.ratio(run, "real/" + "/".join(k), peer, "MemRarePair")
                 for k in keys if k[2] == role])
            if mean is not None:
                xs.append(i + (j - (len(peers) - 1) / 2) * width)
                ys.append(mean)
        ax.bar(xs, ys, width, label=summary.SHORT.get(peer, peer),
               color=colours[j % len(colours)], edgecolor="black", linewidth=0.3)
    ax.axhline(1, color="black", linewidth=0.8)
    ax.set_xticks(range(len(roles)))
    ax.set_xticklabels(roles, rotation=20, ha="right")
    ax.set_yscale("log")
    ax.set_ylabel("MemRarePair's cycles / the peer's (below 1: MemRarePair is faster)")
    ax.set_title("MemRarePair against each peer, real texts, first match, whole and windows "
                 f"({run.processor()}, {run.date()})")
    ax.grid(True, axis="y", which="both", alpha=0.3)
    ax.legend(loc="upper center", bbox_to_anchor=(0.5, -0.2), fontsize=8, ncol=6)
    save(fig, "memrarepair-by-role")


def destination(args, environ=os.environ):
    """The directory the plots of this call go to."""
    if args.update_committed_plots:
        return COMMITTED_PLOTS
    if args.out:
        return args.out
    build = environ.get("SEARCHBED_BENCH_BUILD") or os.path.join(os.path.dirname(HERE),
                                                                  "build-compare")
    return os.path.join(build, "plots")


def parse(argv):
    parser = argparse.ArgumentParser(prog="plot.py",
                                     description="The comparison's plots of a compact result.")
    parser.add_argument("result", nargs="?", metavar="RESULT.csv",
                        help="default: the newest in compare/results/")
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--out", metavar="DIR", help="draw into DIR")
    where.add_argument("--update-committed-plots", action="store_true",
                       help="draw into compare/plots/, the plots the README shows")
    return parser.parse_args(argv[1:])


def main(argv):
    global out_dir, plt, FuncFormatter
    args = parse(argv)
    path = args.result or results.newest()
    if not os.path.isfile(path):
        print(f"plot.py: no result {path}", file=sys.stderr)
        return 2
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot
        import matplotlib.ticker
    except ImportError:
        print("plot.py: matplotlib is missing (Debian: python3-matplotlib): no plots drawn",
              file=sys.stderr)
        return 3
    plt, FuncFormatter = matplotlib.pyplot, matplotlib.ticker.FuncFormatter
    out_dir = destination(args)
    run = results.load(path)
    print(f"plotting {path} into {out_dir}")
    styles = style(run.names())
    plot_real(run, styles, "first")
    plot_real(run, styles, "count")
    plot_scaling(run, styles)
    cases = ["TestSubE", "TestSubD", "TestSubX"]
    grouped_bars(run, [f"searchbed/{c}" for c in cases],
                 [f"{c} (BM, BMRavDB: {c}x)" for c in cases], "cycles_per_call",
                 "cycles per call (time-stamp counter), lower is better",
                 "searchbed's timed cases: Mainstr, 2530 bytes", "searchbed-cases", "%.0f")
    hard = sorted({r.workload for r in run.rows if r.workload.startswith("hard/")},
                  key=[r.workload for r in run.rows].index)
    grouped_bars(run, hard, [h.split("/", 1)[1] for h in hard], "cycles_per_byte",
                 "cycles per byte of the searched span, lower is better", "hard cases",
                 "hard-cases", "%.3g")
    plot_rare_pair(run)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
