"""compare/progress.py: the cases a pass's console output reports (each once, the statistics of
its repetitions and the other lines not counted), and how it shows them while the pass runs: one
line written in place on a terminal, a line every few seconds elsewhere, a last line at the
end."""

import io
import os
import subprocess
import tempfile
import unittest

import fixtures  # noqa: F401  (puts compare/ on the path)
import progress

CONSOLE = """\
real text english-prose missing (/x/english-prose.txt): compare/make_texts.sh makes it
Running compare_bench
processor: AMD EPYC
-----------------------------------------------------------------------
Benchmark                                 Time             CPU   Iterations UserCounters...
-----------------------------------------------------------------------
hard/x6/strstr                         4027 us         4027 us            4 cycles_per_call=1
hard/x6/strstr                         4044 us         4044 us            4 cycles_per_call=1
hard/x6/strstr_mean                    4035 us         4036 us            2 cycles_per_call=1
hard/x6/strstr_median                  4035 us         4036 us            2 cycles_per_call=1
hard/x6/strstr_stddev                  12.5 us         12.4 us            2 cycles_per_call=1
hard/x6/strstr_cv                      0.31 %          0.31 %             2 cycles_per_call=1
hard/x6/strstr_min                     4027 us         4027 us            2 cycles_per_call=1
real/english-prose/full/name/count/BMRavDB ERROR OCCURRED: 'skipped, outside the contract'
lines/c-source/rare-word/MemRarePair   0.018 us        0.018 us     38000000 cycles_per_call=46
"""


class FakeTerminal(io.StringIO):
    def isatty(self):
        return True


class CasesDoneTest(unittest.TestCase):
    def test_counts_each_reported_case_once(self):
        self.assertEqual(progress.cases_done(CONSOLE), 3)
        self.assertEqual(progress.cases_done(""), 0)
        # A line cut short by the buffer is no case yet.
        self.assertEqual(progress.cases_done("hard/x6/strstr"), 0)

    def test_the_line_and_its_cadence(self):
        self.assertEqual(progress.line("pass 1 of 2", 3, 40, 75.4),
                         "pass 1 of 2: 3 of 40 cases done, 1 min 15 s")
        self.assertEqual(progress.line("p", 0, 1, 9.9), "p: 0 of 1 cases done, 9 s")
        self.assertTrue(progress.due(10.0, None, False, 5.0))
        self.assertFalse(progress.due(14.0, 10.0, False, 5.0))
        self.assertTrue(progress.due(15.0, 10.0, False, 5.0))
        self.assertTrue(progress.due(10.1, 10.0, True, 5.0))


class WatchTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.log = os.path.join(self.dir.name, "raw-as-is.log")
        with open(self.log, "w", encoding="utf-8") as f:
            f.write(CONSOLE)

    def watch(self, out, seconds):
        """Watches a process that lives for the seconds, a line due every 0.2 s elsewhere."""
        process = subprocess.Popen(["sleep", str(seconds)])
        try:
            progress.watch("pass 1 of 2", 5, self.log, process.pid, out=out, every=0.2, tick=0.05)
        finally:
            process.wait()
        return out.getvalue()

    def test_elsewhere_a_line_every_few_seconds_and_a_last_one(self):
        lines = self.watch(io.StringIO(), 0.7).splitlines()
        self.assertGreaterEqual(len(lines), 3)
        self.assertLess(len(lines), 10)
        for line in lines:
            self.assertRegex(line, r"^pass 1 of 2: 3 of 5 cases done, \d+ s$")

    def test_on_a_terminal_one_line_written_in_place(self):
        shown = self.watch(FakeTerminal(), 0.4)
        self.assertEqual(shown.count("\n"), 1)
        self.assertTrue(shown.endswith("\n"))
        self.assertGreaterEqual(shown.count("\r\033[K"), 3)
        self.assertTrue(shown.rstrip("\n").split("\r\033[K")[-1].startswith(
            "pass 1 of 2: 3 of 5 cases done"))


if __name__ == "__main__":
    unittest.main()
