"""Signal checks that stand in for listening (standard library only).

word_errors / normalise_words: word error rate of the recogniser against
the prompt text.  seam: how a loop's wrap-around compares with its inside.
fft / autocorr / periodicity / centroid / onsets: pitch and timbre proxies.
"""

import cmath
import math
import re

# Spelled-out numbers for digits inside prompt text ("from 1 to 3").
_DIGITS = "zero one two three four five six seven eight nine".split()

# Words that sound exactly alike; a listener (and the recogniser) cannot tell
# them apart, so both sides of the comparison are mapped to one spelling.
HOMOPHONES = {"to": "two", "too": "two", "for": "four", "won": "one",
              "ate": "eight", "why": "y"}


def normalise_words(text):
    """Lower-case words, digits spelled out, punctuation and hyphens dropped,
    homophones merged."""
    text = text.lower().replace("-", " ")
    text = re.sub(r"\d", lambda m: " %s " % _DIGITS[int(m.group())], text)
    words = re.findall(r"[a-z']+", text)
    return [HOMOPHONES.get(w, w) for w in (w.strip("'") for w in words) if w]


def word_errors(ref, hyp):
    """(substitutions + deletions + insertions, len(ref)) by edit distance."""
    prev = list(range(len(hyp) + 1))
    for i, r in enumerate(ref, 1):
        cur = [i] + [0] * len(hyp)
        for j, h in enumerate(hyp, 1):
            cur[j] = min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (r != h))
        prev = cur
    return prev[-1], len(ref)


def seam(x):
    """Compare a loop's wrap-around (last sample -> first) with the inside.

    Returns a dict: jump = |x[0] - x[-1]|, its percentile among the inside
    sample-to-sample jumps, the ratio to their RMS and to the largest inside
    jump; and the same for the second difference across the seam, i.e. how
    far the first sample lies from a straight continuation of the last two.
    The second difference is the better test: it catches ends that meet in
    value but not in direction, and it does not mistake the steep zero
    crossing of a clean waveform for a click.  seamless() applies both.
    """
    n = len(x)
    d = [abs(x[i + 1] - x[i]) for i in range(n - 1)]
    dd = [abs(x[i + 1] - 2 * x[i] + x[i - 1]) for i in range(1, n - 1)]
    jump = abs(x[0] - x[-1])
    # second differences centred on the two samples that touch the seam
    curv = max(abs(x[0] - 2 * x[-1] + x[-2]), abs(x[1] - 2 * x[0] + x[-1]))

    def rank(values, v):
        below = sum(1 for u in values if u < v)
        return 100.0 * below / len(values)

    def rms(values):
        return math.sqrt(sum(u * u for u in values) / len(values))

    return {"jump": jump, "jump_pct": rank(d, jump), "jump_ratio": jump / (rms(d) or 1),
            "jump_vs_max": jump / (max(d) or 1),
            "curv": curv, "curv_pct": rank(dd, curv), "curv_ratio": curv / (rms(dd) or 1)}


def seamless(s):
    """A seam passes when the step across it is no larger than the largest
    step inside the loop and its second difference is not among the top
    0.5% of those inside."""
    return s["jump_vs_max"] <= 1.0 and s["curv_pct"] <= 99.5


def wraps_at_zero(x, under_rms_db=-20.0):
    """True when a loop's last and first samples lie on either side of zero
    (or on it) and both are at least `under_rms_db` under the loop's RMS:
    started from silence or stopped into it, it steps by next to nothing."""
    if x[-1] * x[0] > 0:
        return False
    rms = math.sqrt(sum(float(v) * v for v in x) / len(x))
    return max(abs(x[0]), abs(x[-1])) <= rms * 10 ** (under_rms_db / 20.0)


def fft(a):
    """In-place iterative radix-2 FFT of a list of complex numbers."""
    n = len(a)
    if n & (n - 1):
        raise ValueError("length must be a power of two")
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            a[i], a[j] = a[j], a[i]
    size = 2
    while size <= n:
        w = cmath.exp(-2j * math.pi / size)
        half = size // 2
        for start in range(0, n, size):
            wk = 1.0
            for k in range(half):
                u = a[start + k]
                v = a[start + k + half] * wk
                a[start + k] = u + v
                a[start + k + half] = u - v
                wk *= w
        size <<= 1
    return a


def _pow2(n):
    p = 1
    while p < n:
        p <<= 1
    return p


def power_spectrum(x, rate):
    """[(frequency_hz, power)] of a Hann-windowed signal (zero-padded)."""
    n = len(x)
    m = _pow2(n)
    a = [complex(x[i] * (0.5 - 0.5 * math.cos(2 * math.pi * i / max(1, n - 1)))) for i in range(n)]
    a += [0j] * (m - n)
    fft(a)
    return [(k * rate / m, abs(a[k]) ** 2) for k in range(m // 2 + 1)]


def centroid(x, rate):
    spectrum = power_spectrum(x, rate)
    total = sum(p for _, p in spectrum)
    return sum(f * p for f, p in spectrum) / total if total else 0.0


def energy_above(x, rate, hz):
    """Fraction of the energy above `hz` (rate = rate the samples are played at)."""
    spectrum = power_spectrum(x, rate)
    total = sum(p for _, p in spectrum)
    return sum(p for f, p in spectrum if f > hz) / total if total else 0.0


def autocorr(x, cyclic=False):
    """Normalised autocorrelation r[lag] for lag < len(x), r[0] = 1.
    cyclic=True treats x as a loop (lags wrap around); otherwise each lag is
    divided by its overlap."""
    n = len(x)
    mean = sum(x) / n
    y = [v - mean for v in x]
    other = y + y if cyclic else y
    m = _pow2(n + len(other))
    a = fft([complex(v) for v in y] + [0j] * (m - n))
    b = fft([complex(v) for v in other] + [0j] * (m - len(other)))
    # cross-correlation sum_i y[i] * other[i + lag] = IFFT(conj(A) * B)
    c = fft([(u.conjugate() * v).conjugate() for u, v in zip(a, b)])
    c = [v.real / m for v in c[:n]]  # conj of a real result is itself
    r0 = c[0] or 1.0
    if cyclic:
        return [v / r0 for v in c]
    return [c[k] / r0 * n / (n - k) for k in range(n)]


def periodicity(x, rate, fmin, fmax, cyclic=False, tolerance=0.85):
    """Dominant period (samples) between 1/fmax and 1/fmin: the shortest lag
    whose autocorrelation peak reaches `tolerance` times the highest peak
    (so a pattern that repeats every 4 firings still reports the firing).
    Returns (lag, correlation)."""
    r = autocorr(x, cyclic)
    lo = max(1, int(rate / fmax))
    hi = min(len(r) - 2, int(rate / fmin))
    peaks = [k for k in range(lo + 1, hi) if r[k] >= r[k - 1] and r[k] >= r[k + 1] and r[k] > 0]
    if not peaks:
        return None, 0.0
    best = max(r[k] for k in peaks)
    lag = next(k for k in peaks if r[k] >= tolerance * best)
    # parabolic interpolation for a sub-sample lag
    a, b, c = r[lag - 1], r[lag], r[lag + 1]
    den = a - 2 * b + c
    shift = 0.5 * (a - c) / den if den else 0.0
    return lag + shift, r[lag]


def onsets(x, rate, win_s=0.005, on=0.4, off=0.15):
    """Number of separate bursts: rises of the 5 ms envelope above `on` x max
    after having fallen below `off` x max."""
    n = max(1, int(win_s * rate))
    env = [math.sqrt(sum(v * v for v in x[i:i + n]) / len(x[i:i + n])) for i in range(0, len(x), n)]
    top = max(env) or 1.0
    count, armed = 0, True
    for e in env:
        if armed and e >= on * top:
            count += 1
            armed = False
        elif e < off * top:
            armed = True
    return count


def pitch_track(x, rate, parts=4, fmin=200.0, fmax=4000.0):
    """Pitch (Hz) of `parts` equal slices of the sound's loud part."""
    n = len(x)
    out = []
    for p in range(parts):
        seg = x[p * n // parts:(p + 1) * n // parts]
        lag, corr = periodicity(seg, rate, fmin, fmax)
        out.append(rate / lag if lag and corr > 0.3 else None)
    return out
