"""Checks the committed sound folder itself against the pack's rules: every
file under the true-peak ceiling and free of DC, every loop wrapping at a
zero crossing, the number words at one loudness."""

import os
import shutil
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))

import analysis  # noqa: E402
import catalog  # noqa: E402
import measure  # noqa: E402
import wavio  # noqa: E402

SOUNDS = os.path.join(HERE, "..", "..", "..", "sounds")


def load(name):
    return wavio.read_pcm16(os.path.join(SOUNDS, name + ".wav"))


class CommittedSoundsTest(unittest.TestCase):
    groups = catalog.groups()

    def test_every_file_is_under_the_true_peak_ceiling_and_free_of_dc(self):
        for name in catalog.EXPECTED_NAMES:
            with self.subTest(name):
                _, pcm = load(name)
                x = list(pcm)
                self.assertLessEqual(measure.true_peak_db(x, cyclic=self.groups[name] == "loop"),
                                     catalog.PEAK_CEILING_DB)
                self.assertLessEqual(measure.dc_offset_db(x), catalog.DC_LIMIT_DB)

    def test_every_loop_wraps_at_a_zero_crossing_without_a_seam(self):
        for name in catalog.LOOPS:
            with self.subTest(name):
                _, pcm = load(name)
                x = list(pcm)
                self.assertTrue(analysis.wraps_at_zero(x), (x[0], x[-1]))
                self.assertTrue(analysis.seamless(analysis.seam(x)))

    @unittest.skipUnless(shutil.which("ffmpeg"), "needs ffmpeg")
    def test_number_words_and_call_outs_share_one_loudness(self):
        levels = {}
        for name in catalog.LEVELLED_SPEECH:
            rate, pcm = load(name)
            levels[name], _ = measure.ebur128(os.path.join(SOUNDS, name + ".wav"), len(pcm), rate)
        mean = sum(levels.values()) / len(levels)
        for name, lufs in levels.items():
            with self.subTest(name):
                self.assertLessEqual(abs(lufs - mean), 1.0, "%.1f LUFS against %.1f" % (lufs, mean))


if __name__ == "__main__":
    unittest.main()
