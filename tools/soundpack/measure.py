"""Measurements shared by the build (to set gains) and the report.

Loudness is ffmpeg's ebur128 filter (ITU-R BS.1770 integrated loudness,
LUFS).  Its integrated value needs at least one 400 ms gating block and is
unreliable for very short sounds, so files shorter than SHORT_SECONDS are
measured looped back to back for LOOPED_SECONDS: that is the K-weighted
mean power over the whole file, which is what integrated loudness means for
a longer sound.  Such values are marked "looped".
"""

import math
import os
import re
import subprocess

SHORT_SECONDS = 1.0
LOOPED_SECONDS = 4.0

_I_RE = re.compile(r"^\s*I:\s+(-?[0-9.]+|-inf)\s+LUFS", re.M)


def ebur128(path, frames, header_rate, play_rate=None):
    """(LUFS, method) of a WAV file; play_rate re-labels the rate (no resampling)."""
    rate = play_rate or header_rate
    seconds = frames / float(rate)
    cmd = ["ffmpeg", "-hide_banner", "-nostats", "-nostdin"]
    method = "integrated"
    if seconds < SHORT_SECONDS:
        cmd += ["-stream_loop", str(int(math.ceil(LOOPED_SECONDS / seconds)) - 1)]
        method = "looped"
    cmd += ["-i", path]
    # BS.1770's K-weighting is defined at 48 kHz, and ffmpeg's filter gives
    # nonsense when its shelf lies above the file's Nyquist (e.g. 1050 Hz),
    # so always measure at 48 kHz.
    chain = "aresample=48000,ebur128=peak=none"
    if play_rate and play_rate != header_rate:
        chain = "asetrate=%d,%s" % (play_rate, chain)
    cmd += ["-af", chain, "-f", "null", "-"]
    res = subprocess.run(cmd, capture_output=True, text=True)
    if res.returncode != 0:
        raise RuntimeError("ffmpeg failed on %s: %s" % (path, res.stderr[-500:]))
    found = _I_RE.findall(res.stderr)
    if not found:
        raise RuntimeError("no loudness in ffmpeg output for %s" % path)
    value = found[-1]
    return (-math.inf if value == "-inf" else float(value)), method


def peak_db(samples):
    """Sample peak in dBFS of floats (full scale 1.0) or int16 values."""
    p = max((abs(x) for x in samples), default=0)
    if isinstance(p, int):
        p = p / 32768.0
    return 20 * math.log10(p) if p > 0 else -math.inf


def db_to_gain(db):
    return 10.0 ** (db / 20.0)


def gain_for(lufs, peak, target, ceiling):
    """Gain (dB) that brings `lufs` to `target` without the peak passing `ceiling`."""
    return min(target - lufs, ceiling - peak)


def tmp_float_wav(folder, name, rate, samples):
    """Write samples as a 32-bit float WAV for measuring; returns the path."""
    import array
    import struct
    import sys
    a = array.array("f", samples)
    if sys.byteorder != "little":
        a.byteswap()
    body = a.tobytes()
    path = os.path.join(folder, name + ".f32.wav")
    with open(path, "wb") as f:
        f.write(struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(body), b"WAVE", b"fmt ", 16,
                            3, 1, rate, rate * 4, 4, 32, b"data", len(body)))
        f.write(body)
    return path
