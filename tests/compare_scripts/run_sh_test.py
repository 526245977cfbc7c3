"""compare/run.sh --help: prints what the script does and how to call it, and does nothing else
(no install, no build, no run, no table of an earlier run)."""

import os
import subprocess
import tempfile
import unittest

import fixtures

RUN_SH = os.path.join(fixtures.COMPARE, "run.sh")


class HelpTest(unittest.TestCase):
    def test_help_prints_the_usage_and_touches_nothing(self):
        with tempfile.TemporaryDirectory() as directory:
            build = os.path.join(directory, "build")
            for flag in ("--help", "-h"):
                with self.subTest(flag):
                    done = subprocess.run(
                        ["bash", RUN_SH, "--quick", flag],
                        env=dict(os.environ, SEARCHBED_BENCH_BUILD=build, PATH="/usr/bin:/bin"),
                        capture_output=True, text=True, timeout=60)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertIn("compare/run.sh --quick", done.stdout)
                    self.assertIn("--update-committed-plots", done.stdout)
                    self.assertNotIn("set -euo", done.stdout)
                    self.assertEqual(done.stderr, "")
                    self.assertFalse(os.path.exists(build))


if __name__ == "__main__":
    unittest.main()
