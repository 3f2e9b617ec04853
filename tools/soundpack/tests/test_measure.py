import math
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

import measure  # noqa: E402


def sine(n, cycles_per_sample, phase, amp=1.0):
    return [amp * math.sin(2 * math.pi * cycles_per_sample * i + phase) for i in range(n)]


class TruePeakTest(unittest.TestCase):
    def test_peak_of_the_wave_between_the_samples(self):
        # (cycles per sample, phase, sample peak dB, true peak dB); whole
        # numbers of cycles over 4000 samples, measured as loops
        cases = [
            (0.25, math.pi / 4, -3.01, 0.0),   # crests fall half-way between samples
            (0.25, 0.0, 0.0, 0.0),             # crests on the samples
            (0.125, math.pi / 8, -0.69, 0.0),
            (0.01, 0.3, 0.0, 0.0),             # slow wave: samples sit on the crests
        ]
        for f, phase, sample_db, true_db in cases:
            with self.subTest(f=f, phase=phase):
                x = sine(4000, f, phase)
                self.assertAlmostEqual(measure.peak_db(x), sample_db, delta=0.02)
                self.assertAlmostEqual(measure.true_peak_db(x, cyclic=True), true_db, delta=0.05)

    def test_loop_is_measured_across_its_wrap(self):
        # two pulses that meet only when the loop wraps around: the wave
        # between them rises above either sample
        x = [0.0] * 200
        x[0] = x[-1] = 0.5
        self.assertAlmostEqual(measure.true_peak(x), 0.5, delta=0.01)
        self.assertGreater(measure.true_peak(x, cyclic=True), 0.6)

    def test_skipped_quiet_blocks_hold_no_peak(self):
        # a quiet passage with one loud stretch peaking between its samples:
        # skipping blocks that cannot pass the threshold changes nothing
        x = sine(3000, 0.013, 0.2, 0.05)
        for i in range(1400, 1500):
            x[i] += 0.6 * math.sin(math.pi * i / 2 + math.pi / 4)
        sample_peak = max(abs(v) for v in x)
        full = measure.inter_sample_peaks(x)
        pruned = measure.inter_sample_peaks(x, threshold=sample_peak)
        self.assertGreater(max(full), sample_peak + 0.01)   # the peak lies between samples
        self.assertEqual(max(full), max(pruned))
        self.assertEqual(pruned[:1000], [0.0] * 1000)       # quiet blocks were skipped

    def test_int16_samples_are_scaled(self):
        x = sine(1000, 0.25, math.pi / 4, 0.5)
        pcm = [int(round(v * 32768)) for v in x]
        self.assertAlmostEqual(measure.true_peak(pcm), measure.true_peak(x), delta=1e-4)


class DcOffsetTest(unittest.TestCase):
    def test_mean_in_dbfs(self):
        cases = [([0.01] * 100 + sine(1000, 0.01, 0.0), 10 * 0.01 / 110),
                 ([328, 328, 328, 328], 328 / 32768.0)]
        for x, mean in cases:
            with self.subTest(x[:2]):
                self.assertAlmostEqual(measure.dc_offset_db(x), 20 * math.log10(mean), delta=0.3)
        self.assertEqual(measure.dc_offset_db([0, 0, 0]), -math.inf)


if __name__ == "__main__":
    unittest.main()
