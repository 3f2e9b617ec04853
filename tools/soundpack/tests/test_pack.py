import math
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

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


class SoftLimitTest(unittest.TestCase):
    def test_limits_peaks_only(self):
        ceiling = measure.db_to_gain(-1.0)
        x = [0.1, -0.5, 0.7, 0.95, -2.0, 10.0]
        y = pack.soft_limit(x, -1.0)
        self.assertEqual(y[:2], x[:2])                   # under the knee: untouched
        self.assertTrue(all(abs(v) <= ceiling for v in y))
        self.assertTrue(y[2] <= 0.7 and y[3] < y[5])     # order kept
        self.assertLess(y[4], 0)

    def test_gain_respects_ceiling(self):
        self.assertEqual(measure.gain_for(-24.0, -10.0, -18.0, -1.0), 6.0)
        self.assertEqual(measure.gain_for(-24.0, -3.0, -18.0, -1.0), 2.0)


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
