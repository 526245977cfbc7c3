"""compare/plot.py: a run's plots go into its build directory, or the directory given; the
committed plots under compare/plots/ only with --update-committed-plots. Without matplotlib it
says so and draws nothing; with it (Debian's python3-matplotlib) it draws into the directory
asked and leaves the committed plots as they are."""

import contextlib
import importlib.util
import io
import os
import tempfile
import unittest

import fixtures
import plot

HAVE_MATPLOTLIB = importlib.util.find_spec("matplotlib") is not None
CASES = {"hard/x6/InstrQV": 500.0, "hard/x6/strstr": 700.0, "hard/x6/load_floor": 50.0}


def committed_plots():
    """The committed plots with their times of change."""
    return {name: os.stat(os.path.join(plot.COMMITTED_PLOTS, name)).st_mtime_ns
            for name in os.listdir(plot.COMMITTED_PLOTS)}


class DestinationTest(unittest.TestCase):
    def test_the_build_directory_unless_another_or_the_committed_plots_are_asked_for(self):
        build_compare = os.path.join(os.path.dirname(fixtures.COMPARE), "build-compare")
        cases = [
            ([], {}, os.path.join(os.path.abspath(build_compare), "plots")),
            ([], {"SEARCHBED_BENCH_BUILD": "/tmp/b"}, "/tmp/b/plots"),
            (["--out", "/tmp/elsewhere"], {"SEARCHBED_BENCH_BUILD": "/tmp/b"}, "/tmp/elsewhere"),
            (["--update-committed-plots"], {"SEARCHBED_BENCH_BUILD": "/tmp/b"},
             plot.COMMITTED_PLOTS),
        ]
        for flags, environ, expected in cases:
            with self.subTest(flags=flags, environ=environ):
                args = plot.parse(["plot.py", *flags, "result.csv"])
                self.assertEqual(os.path.abspath(plot.destination(args, environ)),
                                 os.path.abspath(expected))
        self.assertNotEqual(os.path.abspath(plot.destination(plot.parse(["plot.py"]), {})),
                            os.path.abspath(plot.COMMITTED_PLOTS))

    def test_out_and_the_committed_plots_exclude_each_other(self):
        with contextlib.redirect_stderr(io.StringIO()), self.assertRaises(SystemExit):
            plot.parse(["plot.py", "--out", "x", "--update-committed-plots"])


class DrawTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.result = fixtures.compact(self.dir.name, CASES)
        self.out = os.path.join(self.dir.name, "plots")

    def draw(self, *flags):
        err = io.StringIO()
        with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(err):
            status = plot.main(["plot.py", *flags, self.result])
        return status, err.getvalue()

    @unittest.skipIf(HAVE_MATPLOTLIB, "matplotlib is installed: the drawing test runs instead")
    def test_without_matplotlib_it_says_so_and_draws_nothing(self):
        before = committed_plots()
        status, err = self.draw("--out", self.out)
        self.assertEqual(status, 3)
        self.assertIn("python3-matplotlib", err)
        self.assertFalse(os.path.exists(self.out))
        self.assertEqual(committed_plots(), before)

    @unittest.skipUnless(HAVE_MATPLOTLIB, "needs matplotlib (Debian: python3-matplotlib)")
    def test_it_draws_into_the_directory_asked_and_not_over_the_committed_plots(self):
        before = committed_plots()
        status, _ = self.draw("--out", self.out)
        self.assertEqual(status, 0)
        self.assertIn("hard-cases.png", os.listdir(self.out))
        self.assertEqual(committed_plots(), before)

    def test_a_missing_result_says_so(self):
        err = io.StringIO()
        with contextlib.redirect_stderr(err):
            status = plot.main(["plot.py", "--out", self.out, os.path.join(self.dir.name, "x")])
        self.assertEqual(status, 2)
        self.assertIn("no result", err.getvalue())


if __name__ == "__main__":
    unittest.main()
