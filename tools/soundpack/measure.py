"""Measurements shared by the build (to set gains) and the report.

Loudness is ffmpeg's ebur128 filter (ITU-R BS.1770 integrated loudness,
LUFS).  Its integrated value needs at least one 400 ms gating block and is
unreliable for very short sounds, so files shorter than SHORT_SECONDS are
measured looped back to back for LOOPED_SECONDS: that is the K-weighted
mean power over the whole file, which is what integrated loudness means for
a longer sound.  Such values are marked "looped".
"""

import math
import operator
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


# ---------------------------------------------------------------- true peak
#
# A file's true peak is the highest level of the continuous wave a converter
# rebuilds from its samples, which can pass the highest sample (a sine at a
# quarter of the rate, sampled 45 degrees off its crests, peaks 3 dB above
# its samples).  It is measured by 4x oversampling: three values between each
# pair of samples, interpolated with a Kaiser-windowed sinc of 32 taps.

OVERSAMPLE = 4
_HALF = 16          # taps on each side of an interpolated point
_KAISER_BETA = 8.0


def _bessel_i0(x):
    term = total = 1.0
    k = 0
    while term > 1e-12 * total:
        k += 1
        term *= (x / (2 * k)) ** 2
        total += term
    return total


def _phase_taps():
    """For each in-between phase f = 1/4, 2/4, 3/4: the taps applied to
    x[n-15] .. x[n+16] to give the wave at n + f, normalised to unit DC gain."""
    rows = []
    for p in range(1, OVERSAMPLE):
        f = p / OVERSAMPLE
        row = []
        for k in range(-_HALF + 1, _HALF + 1):
            t = k - f
            sinc = math.sin(math.pi * t) / (math.pi * t)
            w = _bessel_i0(_KAISER_BETA * math.sqrt(1 - (t / _HALF) ** 2)) / _bessel_i0(_KAISER_BETA)
            row.append(sinc * w)
        total = sum(row)
        rows.append([v / total for v in row])
    return rows


_TAPS = _phase_taps()
# No interpolated value can exceed the largest |sample| within reach of the
# filter times this, which lets quiet stretches be skipped unmeasured.
_REACH_GAIN = max(sum(abs(v) for v in row) for row in _TAPS)
_BLOCK = 64


def _padded(x, cyclic):
    """x with _HALF samples added on each side: silence, or for a loop the
    samples from its other end."""
    if cyclic:
        n = len(x)
        head = [x[(i - _HALF) % n] for i in range(_HALF)]
        tail = [x[i % n] for i in range(_HALF)]
        return head + list(x) + tail
    return [0.0] * _HALF + list(x) + [0.0] * _HALF


def inter_sample_peaks(x, threshold=0.0, cyclic=False):
    """For each sample n: the largest |value| of the 4x oversampled wave on
    the interval from x[n] to the next sample (x[n] itself and the three
    points after it).  A sound played once is silent around its ends, so the
    interval from the silence into x[0] counts for x[0]; a loop's last
    interval leads into its first sample.  Blocks in which no value can pass
    `threshold` are left uncomputed at 0.0."""
    n = len(x)
    xp = _padded(x, cyclic)   # xp[i + _HALF] == x[i]
    out = [0.0] * n
    mul = operator.mul
    first = 0 if cyclic else -1
    for b0 in range(first, n, _BLOCK):
        b1 = min(n, b0 + _BLOCK)
        # the intervals b0 .. b1-1 reach x[b0-15] .. x[b1-1+16]
        top = max(abs(v) for v in xp[b0 + 1:b1 + 2 * _HALF])
        if top * _REACH_GAIN <= threshold:
            continue
        for i in range(b0, b1):
            window = xp[i + 1:i + 1 + 2 * _HALF]
            m = abs(window[_HALF - 1])  # x[i]
            for row in _TAPS:
                v = abs(sum(map(mul, row, window)))
                if v > m:
                    m = v
            j = max(i, 0)
            if m > out[j]:
                out[j] = m
    return out


def interpolation_reach():
    """How many samples on each side an interpolated value depends on."""
    return _HALF


def true_peak(x, cyclic=False):
    """Linear true peak of float samples (full scale 1.0) or int16 values."""
    if x and isinstance(x[0], int):
        x = [v / 32768.0 for v in x]
    sample = max((abs(v) for v in x), default=0.0)
    return max([sample] + inter_sample_peaks(x, threshold=sample, cyclic=cyclic))


def true_peak_db(x, cyclic=False):
    p = true_peak(x, cyclic)
    return 20 * math.log10(p) if p > 0 else -math.inf


def dc_offset_db(samples):
    """|mean| of the samples in dBFS (floats or int16 values)."""
    if not samples:
        return -math.inf
    m = abs(sum(samples) / len(samples))
    if isinstance(samples[0], int):
        m /= 32768.0
    return 20 * math.log10(m) if m > 0 else -math.inf
