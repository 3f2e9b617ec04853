import math
import os
import shutil
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

import analysis  # noqa: E402
import measure  # noqa: E402
import music  # noqa: E402
import pack  # noqa: E402


class TrimTest(unittest.TestCase):
    rate = 11025

    def test_quiet_onset_is_kept_and_silence_removed(self):
        r = self.rate
        quiet = [0.02 * math.sin(1.3 * i) for i in range(int(0.05 * r))]   # like an "s", -34 dB
        loud = [0.8 * math.sin(0.2 * i) for i in range(int(0.2 * r))]
        x = [0.0] * int(0.3 * r) + quiet + loud + [0.0] * int(0.3 * r)
        y = pack.trim_silence(x, r)
        speech = len(quiet) + len(loud)
        # only a few ms of margin remain on each side
        self.assertGreaterEqual(len(y), speech)
        self.assertLessEqual(len(y), speech + int(0.04 * r))
        # the quiet onset survives: the first sound is within 15 ms of the start
        first = next(i for i, v in enumerate(y) if abs(v) > 0.005)
        self.assertLess(first, int(0.015 * r))
        self.assertEqual(y[0], 0.0)  # faded in, no click

    def test_music_tail_is_cut_and_faded(self):
        r = 8000
        ring = [math.exp(-i / (0.5 * r)) * math.sin(0.3 * i) for i in range(int(6 * r))]
        x = [0.0] * 800 + ring
        y = pack.trim_music(x, r, max_s=10.0, tail_keep_s=0.3)
        self.assertLess(abs(y[0]), 0.05)            # starts at the note
        self.assertLess(len(y), int(3.0 * r))       # -40 dB is reached after ~2.3 s
        self.assertAlmostEqual(y[-1], 0.0, places=3)
        self.assertEqual(len(pack.trim_music(x, r, max_s=1.0)), r)


class LimiterTest(unittest.TestCase):
    rate = 8000

    def signal(self, burst_at):
        """A quiet sine with a 30 ms burst whose crests fall between its
        samples: samples at 0.8, true peak 1.13 (+1.1 dBTP)."""
        x = [0.1 * math.sin(2 * math.pi * 0.01 * i) for i in range(8000)]
        for i in range(burst_at, burst_at + 240):
            x[i] = 0.8 * math.sqrt(2) * math.sin(math.pi * i / 2 + math.pi / 4)
        return x

    def test_true_peak_is_brought_under_the_ceiling_and_nothing_else_moves(self):
        # (where the burst is, loop?): at the end of a loop the gain wraps
        # round to the start; played once, the start is left alone
        for burst_at, cyclic in [(4000, False), (7760, True), (7760, False)]:
            with self.subTest(burst_at=burst_at, cyclic=cyclic):
                x = self.signal(burst_at)
                y = pack.limit_true_peak(x, self.rate, -1.0, cyclic=cyclic)
                self.assertLessEqual(measure.true_peak_db(y, cyclic=cyclic), -1.0 + 1e-9)
                # the burst keeps its level: the gain goes no lower than needed
                self.assertGreater(measure.true_peak_db(y[burst_at:burst_at + 240]), -1.6)
                reach = int(0.004 * self.rate) * 2 + measure.interpolation_reach()
                far = range(burst_at - reach - 1000, burst_at - reach)
                self.assertEqual([y[i] for i in far], [x[i] for i in far])
                self.assertEqual(y[:10] == x[:10], not cyclic)

    def test_sliding_min_and_mean(self):
        x = [5, 3, 8, 1, 9, 7]
        self.assertEqual(pack.sliding_min(x, 1), [3, 3, 1, 1, 1, 7])
        self.assertEqual(pack.sliding_min(x, 1, cyclic=True), [3, 3, 1, 1, 1, 5])
        self.assertEqual(pack.box_mean([3.0, 0.0, 3.0], 1), [2.0, 2.0, 2.0])
        self.assertEqual(pack.box_mean([3.0, 0.0, 0.0, 3.0], 1, cyclic=True), [2.0, 1.0, 1.0, 2.0])

    def test_gain_respects_ceiling(self):
        self.assertEqual(measure.gain_for(-24.0, -10.0, -18.0, -1.0), 6.0)
        self.assertEqual(measure.gain_for(-24.0, -3.0, -18.0, -1.0), 2.0)


class RotateTest(unittest.TestCase):
    def test_loop_is_turned_to_start_at_a_zero_crossing(self):
        period = 100
        cases = {
            # a slow ramp through zero and a steep drop back: only the
            # ramp's crossing has both ends near zero
            "ramp": [-1.0 + 2.0 * ((i + 30) % period) / period + 0.001 * math.sin(i) for i in range(5 * period)],
            "two tones": [math.sin(2 * math.pi * 7 * i / 1000 + 1.0) + 0.3 * math.sin(2 * math.pi * 19 * i / 1000)
                          for i in range(1000)],
        }
        for label, x in cases.items():
            with self.subTest(label):
                y = pack.rotate_to_zero_crossing(x)
                k = x.index(y[0])
                self.assertEqual(y, x[k:] + x[:k])           # same samples, same cyclic order
                self.assertFalse(analysis.wraps_at_zero(x))
                self.assertTrue(analysis.wraps_at_zero(y))
                self.assertTrue(analysis.seamless(analysis.seam(y)))


@unittest.skipUnless(shutil.which("sox"), "needs sox")
class HighPassTest(unittest.TestCase):
    def test_offset_goes_and_the_cut_stays(self):
        # a word on a DC offset after a short silence: the high-pass takes
        # the offset away; the cut found on the original stays where it was
        r = 11025
        word = [0.5 * math.sin(0.3 * i) * math.sin(math.pi * i / 3000) for i in range(3000)]
        x = [0.0] * 2000 + [0.01 + v for v in word] + [0.01] * 500 + [0.0] * 2000
        with tempfile.TemporaryDirectory() as work:
            y = pack.high_pass(work, "t", x, r)
        self.assertEqual(len(y), len(x))
        cut = pack.trim_silence(y, r, bounds_of=x)
        self.assertEqual(len(cut), len(pack.trim_silence(x, r)))
        self.assertLess(measure.dc_offset_db(cut), -60.0)
        self.assertGreater(measure.dc_offset_db(pack.trim_silence(x, r)), -45.0)


def parse_midi(data):
    """Minimal reader: [(track, tick, status, bytes)] for channel events."""
    assert data[:4] == b"MThd"
    _, _, ntracks, _ = struct.unpack(">IHHH", data[4:14])
    pos, events = 14, []
    for t in range(ntracks):
        assert data[pos:pos + 4] == b"MTrk"
        size = struct.unpack(">I", data[pos + 4:pos + 8])[0]
        p, end, tick = pos + 8, pos + 8 + size, 0
        while p < end:
            delta = 0
            while True:
                b = data[p]
                p += 1
                delta = (delta << 7) | (b & 0x7F)
                if not b & 0x80:
                    break
            tick += delta
            st = data[p]
            if st == 0xFF:
                ln = data[p + 2]
                events.append((t, tick, st, data[p + 1:p + 3 + ln]))
                p += 3 + ln
            else:
                ln = 2 if st & 0xF0 in (0x80, 0x90, 0xB0) else 1
                events.append((t, tick, st, data[p + 1:p + 1 + ln]))
                p += 1 + ln
        assert p == end
        pos = end
    return ntracks, events


class MidiTest(unittest.TestCase):
    def test_note_names(self):
        cases = {"C4": 60, "A4": 69, "F#3": 54, "Bb2": 46, "C-1": 0, 36: 36}
        for name, num in cases.items():
            self.assertEqual(music.note_number(name), num)

    def test_every_piece_decodes_with_balanced_notes(self):
        for name, make in music.PIECES.items():
            with self.subTest(name):
                piece = make()
                ntracks, events = parse_midi(music.midi_bytes(piece))
                self.assertEqual(ntracks, 1 + len(piece["parts"]))
                open_notes = {}
                for _, tick, st, b in events:
                    kind, ch = st & 0xF0, st & 0x0F
                    if kind == 0x90:
                        open_notes[(ch, b[0])] = open_notes.get((ch, b[0]), 0) + 1
                    elif kind == 0x80:
                        open_notes[(ch, b[0])] -= 1
                        self.assertGreaterEqual(open_notes[(ch, b[0])], 0)
                self.assertTrue(all(v == 0 for v in open_notes.values()))
                last = max(tick for _, tick, _, _ in events)
                self.assertEqual(last, int(round(piece["end"] * music.TICKS)))


if __name__ == "__main__":
    unittest.main()
