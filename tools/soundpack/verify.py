"""Structural check of a built sound folder.

    tools/soundpack/verify [DIR]      (default: sounds/)

Exactly the expected file names (name.wav, lower case, nothing missing and
nothing extra), every file a plain 44-byte-header mono 16-bit PCM WAV,
speech at the speech rate, the spacer exactly 100 ms of digital silence,
and the speech table naming exactly the speech files.  Exit status 1 on any
problem.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import catalog  # noqa: E402
import wavio  # noqa: E402


def problems(folder):
    found = []
    wavs = sorted(f for f in os.listdir(folder) if f.lower().endswith(".wav"))
    names = [f[:-4] for f in wavs]
    expected = set(catalog.EXPECTED_NAMES)
    for f in wavs:
        if f != f.lower() or not f.endswith(".wav"):
            found.append("%s: file name is not lower case" % f)
    for n in sorted(expected - set(n.lower() for n in names)):
        found.append("%s.wav: missing" % n)
    for n in sorted(set(n.lower() for n in names) - expected):
        found.append("%s.wav: not a sound of the game" % n)
    groups = catalog.groups()
    if set(groups) != expected:
        found.append("generator catalogue differs from the expected names: %s"
                     % sorted(set(groups) ^ expected))
    for f in wavs:
        name = f[:-4].lower()
        try:
            rate, pcm = wavio.read_pcm16(os.path.join(folder, f))
        except ValueError as e:
            found.append(str(e))
            continue
        if not pcm:
            found.append("%s: no samples" % f)
        group = groups.get(name)
        if group == "speech" and rate != catalog.SPEECH_RATE:
            found.append("%s: speech at %d Hz, not %d" % (f, rate, catalog.SPEECH_RATE))
        if group == "silence":
            sp = catalog.SPACER
            if rate != sp["rate"] or len(pcm) != sp["frames"] or any(pcm):
                found.append("%s: not %d frames of silence at %d Hz" % (f, sp["frames"], sp["rate"]))
    return found


def main(argv):
    folder = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.dirname(HERE)), "sounds")
    found = problems(folder)
    for p in found:
        print("FAIL " + p)
    count = len([f for f in os.listdir(folder) if f.endswith(".wav")])
    print("%s: %d files, %d problems" % (folder, count, len(found)))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
