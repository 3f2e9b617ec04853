import math
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

import analysis  # noqa: E402


class WordErrorTest(unittest.TestCase):
    def test_edit_distance_cases(self):
        cases = [
            ("your time for", "your time for", 0),
            ("press the number of laps", "press the number of labs", 1),   # substitution
            ("at difficulty level", "difficulty level", 1),                # deletion
            ("set on", "set it on", 1),                                    # insertion
            ("thousand", "the house and", 3),                              # 1 sub + 2 ins
            ("exit the game", "", 3),
        ]
        for ref, hyp, errors in cases:
            with self.subTest(ref=ref, hyp=hyp):
                got, n = analysis.word_errors(ref.split(), hyp.split())
                self.assertEqual((got, n), (errors, len(ref.split())))

    def test_normalisation(self):
        self.assertEqual(analysis.normalise_words("Choose a level from 1 to 3!"),
                         ["choose", "a", "level", "from", "one", "two", "three"])
        self.assertEqual(analysis.normalise_words("Borel Leaf Tri-Oval"), ["borel", "leaf", "tri", "oval"])
        # homophones compare equal, other words do not
        self.assertEqual(analysis.normalise_words("for two"), analysis.normalise_words("four to"))
        self.assertNotEqual(analysis.normalise_words("laps"), analysis.normalise_words("labs"))


class SeamTest(unittest.TestCase):
    def test_whole_cycles_loop_cleanly_and_a_cut_cycle_does_not(self):
        n = 2000
        clean = [math.sin(2 * math.pi * 10 * i / n) for i in range(n)]
        cut = [math.sin(2 * math.pi * 10.37 * i / n) for i in range(n)]
        self.assertTrue(analysis.seamless(analysis.seam(clean)))
        s = analysis.seam(cut)
        self.assertGreaterEqual(s["jump_pct"], 99.9)
        self.assertFalse(analysis.seamless(s))

    def test_ends_meeting_in_value_but_not_in_slope_are_flagged(self):
        # a triangle rising from 0 and falling back to 0: the ends meet in
        # value, but the slope flips from -1 to +1 at the seam
        n = 1000
        tri = [(i if i < n // 2 else n - 1 - i) + 0.01 * math.sin(i) for i in range(n)]
        s = analysis.seam(tri)
        self.assertLess(s["jump_vs_max"], 1.0)
        self.assertFalse(analysis.seamless(s))


class PitchTest(unittest.TestCase):
    def test_periodicity_reports_firing_not_cycle(self):
        # pulses every 50 samples, every 4th one stronger: the autocorrelation
        # peaks highest at 200 but the firing period is 50
        rate = 10000
        x = [0.0] * 4000
        for k in range(80):
            amp = 1.0 if k % 4 == 0 else 0.8
            for j in range(5):
                x[k * 50 + j] += amp * math.sin(math.pi * (j + 0.5) / 5)
        lag, _ = analysis.periodicity(x, rate, 20, 1000, cyclic=True)
        self.assertAlmostEqual(lag, 50, delta=0.5)

    def test_centroid_and_energy_above(self):
        rate = 8000
        x = [math.sin(2 * math.pi * 1000 * i / rate) for i in range(4096)]
        self.assertAlmostEqual(analysis.centroid(x, rate), 1000, delta=15)
        self.assertLess(analysis.energy_above(x, rate, 1500), 0.001)
        self.assertGreater(analysis.energy_above(x, rate, 500), 0.999)

    def test_onsets_count_separate_bursts(self):
        rate = 8000
        x = []
        for _ in range(3):
            x += [math.sin(0.7 * i) for i in range(400)] + [0.0] * 400
        self.assertEqual(analysis.onsets(x, rate), 3)


if __name__ == "__main__":
    unittest.main()
