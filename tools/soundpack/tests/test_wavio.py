import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

import wavio  # noqa: E402


def header(**over):
    """A plain mono PCM16 header for 4 samples, with fields overridden."""
    f = dict(riff=b"RIFF", riff_size=36 + 8, wave=b"WAVE", fmt=b"fmt ", fmt_size=16, tag=1,
             channels=1, rate=11025, byte_rate=22050, align=2, bits=16, data=b"data", data_size=8)
    f.update(over)
    return struct.pack("<4sI4s4sIHHIIHH4sI", f["riff"], f["riff_size"], f["wave"], f["fmt"],
                       f["fmt_size"], f["tag"], f["channels"], f["rate"], f["byte_rate"],
                       f["align"], f["bits"], f["data"], f["data_size"])


class WriteTest(unittest.TestCase):
    def test_written_file_is_plain_and_round_trips(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "x.wav")
            wavio.write_pcm16(path, 22050, [0.0, 0.5, -0.5, 1.5, -1.5], gain=1.0)
            with open(path, "rb") as f:
                data = f.read()
            self.assertEqual(wavio.header_problems(data), [])
            self.assertEqual(len(data), 44 + 10)
            rate, pcm = wavio.read_pcm16(path)
            self.assertEqual(rate, 22050)
            # rounding, and clamping of values past full scale
            self.assertEqual(list(pcm), [0, 16384, -16384, 32767, -32768])
            self.assertEqual(wavio.read(path).samples[1], 0.5)

    def test_gain_is_applied_before_rounding(self):
        self.assertEqual(list(wavio.to_pcm16([0.25, -0.25], gain=2.0)), [16384, -16384])


class HeaderProblemsTest(unittest.TestCase):
    body = b"\x00" * 8

    def test_each_deviation_is_named(self):
        cases = [
            ("stereo", header(channels=2, byte_rate=44100, align=4), "channels"),
            ("8 bit", header(bits=8, byte_rate=11025, align=1), "bits"),
            ("float", header(tag=3), "not PCM"),
            ("extensible fmt", header(fmt_size=40), "16-byte fmt"),
            ("LIST before data", header(data=b"LIST"), "not data"),
            ("bad byte rate", header(byte_rate=11025), "byte rate"),
            ("short data size", header(data_size=6), "data chunk size"),
            ("bad riff size", header(riff_size=10), "RIFF size"),
        ]
        for label, head, expected in cases:
            with self.subTest(label):
                problems = wavio.header_problems(head + self.body)
                self.assertTrue(any(expected in p for p in problems), problems)

    def test_plain_header_has_no_problem(self):
        self.assertEqual(wavio.header_problems(header() + self.body), [])

    def test_trailing_chunk_is_caught(self):
        # a LIST chunk after the samples, as some tools append
        data = header(riff_size=36 + 8 + 12) + self.body + b"LIST" + struct.pack("<I", 4) + b"INFO"
        self.assertTrue(wavio.header_problems(data))


if __name__ == "__main__":
    unittest.main()
