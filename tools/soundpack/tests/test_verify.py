import os
import shutil
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

import catalog  # noqa: E402
import verify  # noqa: E402
import wavio  # noqa: E402


def good_folder(d):
    groups = catalog.groups()
    for name in catalog.EXPECTED_NAMES:
        if groups[name] == "silence":
            rate, x = catalog.SPACER["rate"], [0.0] * catalog.SPACER["frames"]
        else:
            rate = catalog.SPEECH_RATE if groups[name] == "speech" else 22050
            x = [0.1, -0.1] * 10
        wavio.write_pcm16(os.path.join(d, name + ".wav"), rate, x)


class VerifyTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        good_folder(self.dir)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def test_complete_folder_passes(self):
        self.assertEqual(verify.problems(self.dir), [])

    def test_each_fault_is_reported(self):
        def missing():
            os.remove(self.path("sn7.wav"))

        def extra():
            shutil.copy(self.path("sn7.wav"), self.path("sn101.wav"))

        def upper_case():
            os.rename(self.path("wexa.wav"), self.path("Wexa.wav"))

        def stereo():
            with open(self.path("crash.wav"), "r+b") as f:
                f.seek(22)
                f.write(struct.pack("<H", 2))

        def speech_rate():
            wavio.write_pcm16(self.path("sis.wav"), 16000, [0.1] * 10)

        def loud_spacer():
            wavio.write_pcm16(self.path("spacer.wav"), 22050, [0.0] * 2204 + [0.001])

        def spacer_at_11025():
            wavio.write_pcm16(self.path("spacer.wav"), 11025, [0.0] * 1102)

        def trailing_chunk():
            with open(self.path("orn.wav"), "ab") as f:
                f.write(b"LIST\x04\x00\x00\x00INFO")

        cases = [(missing, "sn7.wav: missing"), (extra, "sn101.wav: not a sound"),
                 (upper_case, "not lower case"), (stereo, "channels"), (speech_rate, "16000 Hz"),
                 (loud_spacer, "spacer"), (spacer_at_11025, "spacer"), (trailing_chunk, "orn.wav")]
        for damage, expected in cases:
            with self.subTest(damage.__name__):
                shutil.rmtree(self.dir)
                os.mkdir(self.dir)
                good_folder(self.dir)
                damage()
                found = verify.problems(self.dir)
                self.assertTrue(any(expected in p for p in found), found)

    def test_speech_table_names_the_speech_files(self):
        names = [n for n, _, _ in catalog.speech_rows()]
        self.assertEqual(len(names), len(set(names)))
        self.assertTrue(set(names) <= set(catalog.EXPECTED_NAMES))
        for n, text, say in catalog.speech_rows():
            self.assertTrue(text and say, n)


if __name__ == "__main__":
    unittest.main()
