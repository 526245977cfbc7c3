#!/usr/bin/python3
"""Draws the comparison benchmark's plots from its JSON into compare/plots/ (PNG and SVG).

    /usr/bin/python3 compare/plot.py [RESULTS.json]    (default: the newest in results/)

- scaling-m<M>: bytes per cycle against the text's size, one line per contestant, for the
  pattern of M bytes; the match at the end of the text and no match side by side.
- searchbed-cases: cycles per call of every contestant on searchbed's three timed cases.
- hard-cases: cycles per byte on the hard cases.
Needs Debian's python3-matplotlib.
"""

import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.ticker import FuncFormatter  # noqa: E402

import results  # noqa: E402

PLOTS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "plots")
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
    os.makedirs(PLOTS_DIR, exist_ok=True)
    for ext in ("png", "svg"):
        fig.savefig(os.path.join(PLOTS_DIR, f"{name}.{ext}"), dpi=110, bbox_inches="tight")
    plt.close(fig)
    print(os.path.join(PLOTS_DIR, name) + ".{png,svg}")


def plot_scaling(run, styles):
    series = {}  # m -> kind -> contestant -> [(n, bytes per cycle)]
    for r in run.results:
        key = results.scaling_key(r.workload)
        if key is None or r.error:
            continue
        m, kind, n = key
        bpc = 1.0 / r.figures["cycles_per_byte"]
        series.setdefault(m, {}).setdefault(kind, {}).setdefault(r.contestant, []).append((n, bpc))
    for m in sorted(series):
        fig, axes = plt.subplots(1, 2, figsize=(14, 5.6), sharey=True)
        for ax, kind, title in zip(axes, ("end", "none"), ("match at the end", "no match")):
            for contestant in run.contestants():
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
    contestants = [c for c in run.contestants()
                   if any(run.find(w, c) and not run.find(w, c).error for w in workloads)]
    fig, ax = plt.subplots(figsize=(max(10, 1.1 * len(contestants)), 5.6))
    width = 0.8 / len(workloads)
    hatches = ["", "//", "..", "xx", "\\\\", "--"]
    for j, (w, label) in enumerate(zip(workloads, labels)):
        xs, ys = [], []
        for i, c in enumerate(contestants):
            r = run.find(w, c)
            if r and not r.error:
                xs.append(i + (j - (len(workloads) - 1) / 2) * width)
                ys.append(r.figures[figure])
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


def main(argv):
    path = argv[1] if len(argv) > 1 else results.newest()
    run = results.load(path)
    print(f"plotting {path}")
    styles = style(run.contestants())
    plot_scaling(run, styles)
    cases = ["TestSubE", "TestSubD", "TestSubX"]
    grouped_bars(run, [f"searchbed/{c}" for c in cases],
                 [f"{c} (BM, BMRavDB: {c}x)" for c in cases], "cycles_per_call",
                 "cycles per call (time-stamp counter), lower is better",
                 "searchbed's timed cases: Mainstr, 2530 bytes", "searchbed-cases", "%.0f")
    hard = sorted({r.workload for r in run.results if r.workload.startswith("hard/")},
                  key=[r.workload for r in run.results].index)
    grouped_bars(run, hard, [h.split("/", 1)[1] for h in hard], "cycles_per_byte",
                 "cycles per byte of the searched span, lower is better", "hard cases",
                 "hard-cases", "%.3g")


if __name__ == "__main__":
    main(sys.argv)
