"""Builds the effects generator and checks what it makes: repeatable to the
byte, loops seamless, the engine at the firing rate it was designed for."""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))

import analysis  # noqa: E402
import catalog  # noqa: E402
import wavio  # noqa: E402


@unittest.skipUnless(shutil.which("g++"), "needs g++")
class FxgenTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp()
        exe = os.path.join(cls.work, "fxgen")
        subprocess.run(["g++", "-std=c++17", "-O2", "-ffp-contract=off", "-o", exe,
                        os.path.join(HERE, "..", "fxgen.cpp")], check=True)
        cls.runs = []
        for k in range(2):
            d = os.path.join(cls.work, "run%d" % k)
            os.mkdir(d)
            subprocess.run([exe, d], check=True)
            cls.runs.append(d)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def test_two_runs_are_byte_identical(self):
        names = sorted(os.listdir(self.runs[0]))
        self.assertIn("careng.wav", names)
        match, mismatch, errors = filecmp.cmpfiles(self.runs[0], self.runs[1], names, shallow=False)
        self.assertEqual((mismatch, errors), ([], []))

    def test_loops_are_seamless(self):
        for name in catalog.LOOPS:
            with self.subTest(name):
                x = wavio.read(os.path.join(self.runs[0], name + ".wav")).samples
                self.assertTrue(analysis.seamless(analysis.seam(x)), analysis.seam(x))

    def test_player_engine_idles_low_and_races_high(self):
        w = wavio.read(os.path.join(self.runs[0], "careng.wav"))
        lag, _ = analysis.periodicity(w.samples, w.rate, 15, 150, cyclic=True)
        self.assertTrue(25 <= 11000 / lag <= 60, 11000 / lag)       # idle
        self.assertTrue(150 <= 70000 / lag <= 400, 70000 / lag)     # racing
        # at x8 playback almost nothing may be pushed above 20 kHz
        self.assertLess(analysis.energy_above(w.samples, 90000, 20000), 0.01)


if __name__ == "__main__":
    unittest.main()
