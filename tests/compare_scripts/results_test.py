"""compare/results.py: a pass that wrote nothing, or a run that matched no case, fails with a
message and writes no table; a pass that matched no case beside one that did is left out and
named; the table of a run keeps its medians."""

import contextlib
import io
import os
import tempfile
import unittest

import fixtures
import results

CASES = {"hard/case-a/strstr": 100.0, "hard/case-a/MemRarePair": 50.0}


class NoResultTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.out = os.path.join(self.dir.name, "result.csv")

    def run_main(self, *paths):
        err = io.StringIO()
        with contextlib.redirect_stderr(err), contextlib.redirect_stdout(io.StringIO()):
            status = results.main(["results.py", self.out, *paths])
        return status, err.getvalue()

    def test_a_pass_that_wrote_nothing_fails_and_writes_no_table(self):
        good = fixtures.write_json(self.dir.name, "raw-sse2.json", fixtures.raw(CASES))
        missing = os.path.join(self.dir.name, "raw-as-is.json")
        # Google Benchmark leaves an empty file for a filter that matches nothing; --help and an
        # unknown flag leave none; a run cut short leaves half a file.
        for label, content in [("missing", None), ("empty", ""), ("cut short", '{"context": {'),
                               ("no benchmarks", '{"context": {}}')]:
            with self.subTest(label):
                if content is None:
                    if os.path.exists(missing):
                        os.remove(missing)
                else:
                    fixtures.write_json(self.dir.name, "raw-as-is.json", content)
                status, err = self.run_main(missing, good)
                self.assertEqual(status, 2)
                self.assertIn("pass 1", err)
                self.assertIn(missing, err)
                self.assertFalse(os.path.exists(self.out))

    def test_an_earlier_table_is_not_overwritten_by_a_failed_run(self):
        with open(self.out, "w", encoding="utf-8") as f:
            f.write("earlier\n")
        status, _ = self.run_main(os.path.join(self.dir.name, "absent.json"))
        self.assertEqual(status, 2)
        with open(self.out, encoding="utf-8") as f:
            self.assertEqual(f.read(), "earlier\n")

    def test_no_case_in_any_pass_fails(self):
        empty = fixtures.write_json(self.dir.name, "raw-as-is.json", fixtures.raw({}))
        status, err = self.run_main(empty, "-")
        self.assertEqual(status, 2)
        self.assertIn("no case matched", err)
        self.assertFalse(os.path.exists(self.out))
        status, _ = self.run_main("-", "-")
        self.assertEqual(status, 2)

    def test_a_pass_without_cases_beside_one_with_them_is_left_out_and_named(self):
        as_is = fixtures.write_json(self.dir.name, "raw-as-is.json", fixtures.raw(CASES))
        sse2 = fixtures.write_json(self.dir.name, "raw-sse2.json", fixtures.raw({}))
        status, _ = self.run_main(as_is, sse2)
        self.assertEqual(status, 0)
        run = results.load(self.out)
        self.assertEqual(run.context["left_out"], "sse2 (no case matched)")
        self.assertEqual({r.pass_ for r in run.rows}, {"as-is"})
        # A pass not run at all ("-") is no pass left out.
        status, _ = self.run_main(as_is, "-")
        self.assertEqual(status, 0)
        self.assertNotIn("left_out", results.load(self.out).context)

    def test_the_table_keeps_each_cases_median_least_and_skip(self):
        data = fixtures.raw(CASES)
        data["benchmarks"].append(fixtures.entry("hard/case-a/BMRavDB", 0, 9,
                                                 error="skipped, outside the contract"))
        as_is = fixtures.write_json(self.dir.name, "raw-as-is.json", data)
        self.assertEqual(self.run_main(as_is)[0], 0)
        run = results.load(self.out)
        self.assertEqual(run.cycles("hard/case-a", "strstr"), 100.0)
        self.assertAlmostEqual(run.find("hard/case-a", "MemRarePair").cycles_min, 49.0)
        self.assertIsNone(run.cycles("hard/case-a", "BMRavDB"))
        self.assertEqual(run.find("hard/case-a", "BMRavDB").note, "skipped, outside the contract")


if __name__ == "__main__":
    unittest.main()
