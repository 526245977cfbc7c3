"""compare/summary.py: each row names its fastest search (never a load floor), every ratio table
says which way its ratios go, MemRarePair's tables are part of it, and the head-to-head tables
name each workload's fastest contestant and peer with MemRarePair's ratio to the fastest peer
(geometric mean and worst case)."""

import contextlib
import io
import os
import tempfile
import unittest

import fixtures
import summary

REAL = {}
for mode, scale in (("first", 1.0), ("count", 3.0)):
    w = f"real/prose/full/rare-word/{mode}"
    REAL.update({f"{w}/InstrQV": 200 * scale, f"{w}/strstr": 100 * scale,
                 f"{w}/memmem": 400 * scale, f"{w}/string_view::find": 300 * scale,
                 f"{w}/MemRarePair": 80 * scale, f"{w}/load_floor": 10 * scale})
HARD = {"hard/x6/InstrQV": 500.0, "hard/x6/strstr": 700.0, "hard/x6/memmem": 900.0,
        "hard/x6/MemRarePair": 600.0, "hard/x6/load_floor": 50.0}
# Two cases of one head-to-head workload: MemRarePair loses the first to memmem by 1.5 times and
# wins the second at half of strstr's time; a third workload where it wins everything.
HEAD = {"needles/prose/m=1/MemRarePair": 150.0, "needles/prose/m=1/memmem": 100.0,
        "needles/prose/m=1/strstr": 120.0,
        "needles/prose/m=257/MemRarePair": 50.0, "needles/prose/m=257/memmem": 300.0,
        "needles/prose/m=257/strstr": 100.0,
        "counts/aa/MemRarePair": 10.0, "counts/aa/strstr": 40.0, "counts/aa/memmem": 20.0}


def summarise(path, *flags):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        status = summary.main(["summary.py", *flags, path])
    return status, out.getvalue()


def table_after(text, heading_start):
    """The lines of the first Markdown table after the line starting with the heading, and the
    paragraph lines between them."""
    lines = text.splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith(heading_start))
    table = [i for i in range(start + 1, len(lines)) if lines[i].startswith("|")][0]
    end = table
    while end < len(lines) and lines[end].startswith("|"):
        end += 1
    return lines[start + 1:table], lines[table:end]


def cells(row):
    return [c.strip() for c in row.strip("|").split("|")]


class SummaryTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def test_rows_name_their_fastest_search_and_ratio_tables_their_direction(self):
        path = fixtures.compact(self.dir.name, {**REAL, **HARD})
        status, text = summarise(path)
        self.assertEqual(status, 0)
        # The per-text ratios: InstrQV over each peer; the fastest is MemRarePair, not the floor.
        before, table = table_after(text, "### InstrQV against each peer, per text")
        self.assertIn("Ratios: time of InstrQV over time of the column's contestant", "\n".join(before))
        self.assertIn("below 1: InstrQV is faster", "\n".join(before))
        header, first = cells(table[0]), cells(table[2])
        self.assertEqual(header[-1], "fastest")
        self.assertEqual(first[:2], ["prose", "first"])
        self.assertEqual(first[header.index("strstr")], "2.00")
        self.assertEqual(first[-1], "MemRarePair")
        # The hard cases' cycles: the fastest search is InstrQV, though the floor costs less.
        _, table = table_after(text, "### Hard cases")
        self.assertEqual(cells(table[2])[0], "x6")
        self.assertEqual(cells(table[2])[-1], "InstrQV")

    def test_memrarepairs_tables_are_in_the_summary_with_their_direction(self):
        path = fixtures.compact(self.dir.name, {**REAL, **HARD})
        for flags in ((), ("--memrarepair",)):
            with self.subTest(flags=flags):
                status, text = summarise(path, *flags)
                self.assertEqual(status, 0)
                self.assertIn("### MemRarePair beside the peers", text)
                before, table = table_after(text, "#### MemRarePair (the kernel it chose) against "
                                                  "each peer, by role: first")
                self.assertIn("Ratios: time of MemRarePair over time of the column's contestant",
                              "\n".join(before))
                header, row = cells(table[0]), cells(table[2])
                self.assertEqual(row[header.index("strstr")], "0.80")
                self.assertEqual(row[header.index("InstrQV")], "0.40")
        # Only MemRarePair's tables with --memrarepair.
        self.assertNotIn("### InstrQV against each peer", text)

    def test_head_to_head_names_the_fastest_and_memrarepairs_ratio_to_the_fastest_peer(self):
        path = fixtures.compact(self.dir.name, HEAD)
        status, text = summarise(path)
        self.assertEqual(status, 0)
        before, table = table_after(text, "#### MemRarePair over the fastest peer")
        self.assertIn("Ratios: time of MemRarePair over time of the fastest peer of each case",
                      "\n".join(before))
        self.assertIn("below 1: MemRarePair is faster", "\n".join(before))
        rows = {cells(r)[0]: cells(r) for r in table[2:]}
        needles = rows["needle lengths 1 to 4096: a late first match in a whole real text"]
        # Cases 2; m=1: memmem fastest (MemRarePair 1.50); m=257: strstr the fastest peer
        # (MemRarePair 0.50, and the fastest of all): geometric mean sqrt(0.75).
        self.assertEqual(needles[1], "2")
        self.assertEqual(needles[4], f"{(1.5 * 0.5) ** 0.5:.2f}")
        self.assertEqual(needles[5], "needles/prose/m=1 (against memmem)")
        self.assertEqual(needles[6], "1.50")
        self.assertIn(needles[2], ("MemRarePair (1)", "memmem (1)"))
        counts = rows["every overlapping match counted"]
        self.assertEqual(counts[2], "MemRarePair (1)")
        self.assertEqual(counts[3], "memmem (1)")
        self.assertEqual(counts[4], "0.50")
        # The per-case table names the fastest peer of each case with both times.
        _, cases = table_after(text, "needle lengths 1 to 4096: a late first match in a whole "
                                     "real text, per case")
        self.assertEqual(cells(cases[2]), ["needles/prose/m=1", "memmem", "100", "150", "1.50"])
        self.assertEqual(cells(cases[3]), ["needles/prose/m=257", "strstr", "100", "50", "0.50"])

    def test_a_missing_or_empty_result_says_so(self):
        err = io.StringIO()
        with contextlib.redirect_stderr(err), contextlib.redirect_stdout(io.StringIO()):
            self.assertEqual(summary.main(["summary.py", os.path.join(self.dir.name, "no.csv")]),
                             2)
        self.assertIn("no result", err.getvalue())
        empty = os.path.join(self.dir.name, "empty.csv")
        with open(empty, "w", encoding="utf-8") as f:
            f.write("# processor: x\n" + ",".join(fixtures.results.COLUMNS) + "\n")
        with contextlib.redirect_stderr(err), contextlib.redirect_stdout(io.StringIO()):
            self.assertEqual(summary.main(["summary.py", empty]), 2)
        self.assertIn("holds no rows", err.getvalue())

    def test_plots_are_linked_only_from_the_directory_given_and_only_where_drawn(self):
        path = fixtures.compact(self.dir.name, {**REAL, **HARD})
        self.assertNotIn("![", summarise(path)[1])
        plots = os.path.join(self.dir.name, "plots")
        os.makedirs(plots)
        open(os.path.join(plots, "hard-cases.png"), "wb").close()
        links = [line for line in summarise(path, "--plots", plots)[1].splitlines()
                 if line.startswith("![")]
        self.assertEqual(links, [f"![hard-cases]({os.path.join(plots, 'hard-cases')}.png)"])


if __name__ == "__main__":
    unittest.main()
