"""Builds every file of sounds/ from the sources in tools/soundpack.

    tools/soundpack/build [--out DIR] [--voice NAME] [--only GROUP ...]

Speech: flite reads each row of speech.tsv, sox resamples to 11025 Hz and
high-passes it against DC, we trim the silence around it and the whole set
gets ONE common gain, except the number words and speed call-outs, which are
each brought to the loudness the set reaches.
Music: music.py writes MIDI, fluidsynth renders it with the General MIDI
sound font, sox folds it to mono and removes DC, we trim and fade the tail.
Effects: fxgen.cpp (compiled here) synthesises them with a fixed seed; each
loop is turned to start at a zero crossing.
Every file's true peak (4x oversampled) stays under the ceiling; where the
loudness target would pass it, a smooth gain limiter takes the top off.

Every step is deterministic (sox runs with -D, no dither; fluidsynth renders
to raw floats; the effects use their own seeded generator), so two builds
give byte-identical files.
"""

import argparse
import collections
import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import catalog  # noqa: E402
import measure  # noqa: E402
import music  # noqa: E402
import wavio  # noqa: E402

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
REPO = os.path.dirname(os.path.dirname(HERE))


def run(cmd):
    res = subprocess.run(cmd, capture_output=True, text=True)
    if res.returncode != 0:
        raise SystemExit("command failed: %s\n%s" % (" ".join(cmd), res.stderr))
    return res


def log(msg):
    print(msg, flush=True)


# ---------------------------------------------------------------- helpers

def window_rms(samples, rate, win_s):
    """RMS of consecutive non-overlapping windows."""
    n = max(1, int(win_s * rate))
    out = []
    for start in range(0, len(samples), n):
        seg = samples[start:start + n]
        out.append(math.sqrt(sum(v * v for v in seg) / len(seg)))
    return out, n


def trim_bounds(samples, rate, floor_db=-45.0, lead_s=0.010, tail_s=0.020, win_s=0.005):
    """(start, end) of the sound: what lies more than floor_db under the
    loudest 5 ms window is cut, keeping a few ms before the first and after
    the last sound so that consonants keep their onset and release."""
    rms, n = window_rms(samples, rate, win_s)
    top = max(rms) if rms else 0.0
    if top <= 0:
        return 0, 0
    limit = top * measure.db_to_gain(floor_db)
    loud = [i for i, v in enumerate(rms) if v >= limit]
    start = max(0, loud[0] * n - int(lead_s * rate))
    end = min(len(samples), (loud[-1] + 1) * n + int(tail_s * rate))
    return start, end


def trim_silence(samples, rate, floor_db=-45.0, bounds_of=None):
    """The sound cut to trim_bounds (found on `bounds_of` when given, else on
    the samples themselves), with short raised-cosine fades against clicks."""
    start, end = trim_bounds(samples if bounds_of is None else bounds_of, rate, floor_db)
    out = list(samples[start:end])
    fade(out, rate, 0.003, 0.005)
    return out


def fade(samples, rate, fade_in_s, fade_out_s):
    m = min(len(samples), int(fade_in_s * rate))
    for i in range(m):
        samples[i] *= 0.5 - 0.5 * math.cos(math.pi * i / m)
    m = min(len(samples), int(fade_out_s * rate))
    for i in range(m):
        samples[len(samples) - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / m)


def sox_float(args_in, path_out, effects):
    """sox without dither (-D) into a 32-bit float WAV."""
    run(["sox", "-D"] + args_in + ["-e", "floating-point", "-b", "32", path_out] + effects)


def finish(out_dir, name, rate, samples, gain_db):
    path = os.path.join(out_dir, name + ".wav")
    wavio.write_pcm16(path, rate, samples, measure.db_to_gain(gain_db))
    return path


def ceiling_db():
    """The true peak the build aims at: the pack's ceiling less a little
    headroom for the rounding to 16 bits and for meters that oversample a
    little differently from ours."""
    return catalog.PEAK_CEILING_DB - catalog.CEILING_HEADROOM_DB


def sliding_min(x, radius, cyclic=False):
    """min(x[i - radius] .. x[i + radius]) for every i (monotonic queue)."""
    n = len(x)
    if cyclic:
        ext = [x[i % n] for i in range(-radius, n + radius)]
    else:
        ext = [x[0]] * radius + list(x) + [x[-1]] * radius
    out = []
    q = collections.deque()
    w = 2 * radius + 1
    for i, v in enumerate(ext):
        while q and ext[q[-1]] >= v:
            q.pop()
        q.append(i)
        if q[0] <= i - w:
            q.popleft()
        if i >= w - 1:
            out.append(ext[q[0]])
    return out


def box_mean(x, radius, cyclic=False):
    """Mean of x[i - radius] .. x[i + radius] for every i."""
    n = len(x)
    if cyclic:
        ext = [x[i % n] for i in range(-radius, n + radius)]
    else:
        ext = [x[0]] * radius + list(x) + [x[-1]] * radius
    acc = [0.0]
    for v in ext:
        acc.append(acc[-1] + v)
    w = 2 * radius + 1
    return [(acc[i + w] - acc[i]) / w for i in range(n)]


def limit_true_peak(samples, rate, ceiling, hold_s=0.004, cyclic=False, rounds=8):
    """Take the top off the peaks of the oversampled wave so that the true
    peak stays at or under `ceiling` dBTP, by turning the gain down around
    each peak rather than bending the samples: a clipper's bend adds
    harmonics that alias and peak between the samples again.

    The gain needed at each sample (ceiling / local true peak) is spread
    by a minimum over +-hold_s and smoothed by a mean over the same span:
    every sample then gets at most the gain it needs itself, the samples
    around a peak get nearly the same, and the gain moves over about
    2 x hold_s, slowly enough to add no audible distortion.  Another round
    catches what the smoothing left a hair over.  cyclic: the sound is a
    loop and its gain wraps around too."""
    c = measure.db_to_gain(ceiling)
    radius = max(measure.interpolation_reach(), int(hold_s * rate))
    y = list(samples)
    for _ in range(rounds):
        peaks = measure.inter_sample_peaks(y, threshold=c, cyclic=cyclic)
        need = [c / p if p > c else 1.0 for p in peaks]
        if min(need) >= 1.0:
            break
        gain = box_mean(sliding_min(need, radius, cyclic), radius, cyclic)
        y = [v * g for v, g in zip(y, gain)]
    return y


def level_and_write(work, out_dir, name, rate, samples, target, play_rate=None, loop=False):
    """Measure, bring the loudness to target and write.  When the true peak
    would pass the ceiling, the peak limiter takes the top off and the gain
    is measured again (a few rounds) so the target is still met.  Returns
    (gain dB, dB of true-peak reduction by the limiter)."""
    tmp = measure.tmp_float_wav(work, name, rate, samples)
    lufs, _ = measure.ebur128(tmp, len(samples), rate, play_rate)
    gain = target - lufs
    peak = measure.true_peak_db(samples, cyclic=loop)
    if peak + gain <= ceiling_db():
        finish(out_dir, name, rate, samples, gain)
        return gain, 0.0
    for _ in range(4):
        g = measure.db_to_gain(gain)
        y = limit_true_peak([v * g for v in samples], rate, ceiling_db(), cyclic=loop)
        tmp = measure.tmp_float_wav(work, name, rate, y)
        lufs, _ = measure.ebur128(tmp, len(y), rate, play_rate)
        if abs(lufs - target) < 0.05:
            break
        gain += target - lufs
    finish(out_dir, name, rate, y, 0.0)
    return gain, peak + gain - measure.true_peak_db(y, cyclic=loop)


def rotate_to_zero_crossing(x):
    """Turn a loop (a cyclic shift: same samples, same order, same length)
    so that it starts right after a zero crossing: the last sample and the
    first lie on either side of zero, and a sound started or stopped there
    steps from or to silence by almost nothing.  The new seam is a pair of
    neighbours from inside the loop, so it is as smooth as the loop itself.
    Of all the crossings it takes the one whose step is smallest (at a
    crossing the step is |last| + |first|, so both ends are then nearest
    zero) and whose change of slope is smallest, each measured against its
    RMS over the loop."""
    n = len(x)
    step = [x[i] - x[i - 1] for i in range(n)]                          # into x[i]
    bend = [x[(i + 1) % n] - 2 * x[i] + x[i - 1] for i in range(n)]     # at x[i]
    rms_step = math.sqrt(sum(v * v for v in step) / n) or 1.0
    rms_bend = math.sqrt(sum(v * v for v in bend) / n) or 1.0
    best, start = math.inf, 0
    for i in range(n):
        if x[i - 1] * x[i] > 0:
            continue
        score = abs(step[i]) / rms_step + max(abs(bend[i - 1]), abs(bend[i])) / rms_bend
        if score < best:
            best, start = score, i
    return list(x[start:]) + list(x[:start])


# ---------------------------------------------------------------- speech

def flite_args(voice):
    """'rms' or 'rms:1.1' (voice and flite's duration_stretch) -> flite options."""
    name, _, stretch = voice.partition(":")
    args = ["-voice", name]
    if stretch:
        args += ["--setf", "duration_stretch=%s" % stretch]
    return args


def high_pass(work, label, samples, rate):
    """sox's 20 Hz high-pass, as for the music: flite's output sits on a DC
    offset (-40 to -53 dBFS once levelled).  It runs over the whole
    recording before the trimming, so its start-up has died away in flite's
    leading silence."""
    src = measure.tmp_float_wav(work, label + "_dc", rate, samples)
    out = os.path.join(work, label + "_hp.wav")
    sox_float([src], out, ["highpass", "20"])
    return wavio.read(out).samples


def synthesise(work, voice, name, say):
    """flite's recording of `say` at the speech rate, trimmed.  The cut
    points are found on the recording before the high-pass: they rest on
    5 ms windows that can lie within hundredths of a dB of the trimming
    floor, and the filter's tiny change there would move them (a click
    130 ms before "Adjust" would become the start of ars) without making
    the speech any better."""
    raw = os.path.join(work, "flite_%s.wav" % name)
    run(["flite"] + flite_args(voice) + ["-t", say, "-o", raw])
    res = os.path.join(work, "sp11_%s.wav" % name)
    sox_float([raw], res, ["rate", "-v", str(catalog.SPEECH_RATE)])
    x = wavio.read(res).samples
    return trim_silence(high_pass(work, name, x, catalog.SPEECH_RATE), catalog.SPEECH_RATE, bounds_of=x)


def build_speech(work, out_dir, voice, fx_dir):
    rows = catalog.speech_rows()
    clips = {}
    for name, _, say in rows:
        clips[name] = synthesise(work, voice, name, say)
    # "lor": a chime, a short pause, then the question.  The chime is set
    # to 70% of the question's peak so it is clearly heard but not louder.
    chime = wavio.read(os.path.join(fx_dir, "lorchime.wav"))
    assert chime.rate == catalog.SPEECH_RATE
    q = clips["lor"]
    k = 0.7 * max(abs(v) for v in q) / max(abs(v) for v in chime.samples)
    clips["lor"] = [v * k for v in chime.samples] + [0.0] * int(0.25 * chime.rate) + q
    # One common gain for the whole set: measure all clips as one long
    # recording, so words that are joined into sentences keep their natural
    # relative levels.
    joined = []
    for name, _, _ in rows:
        joined += clips[name]
    tmp = measure.tmp_float_wav(work, "speech_all", catalog.SPEECH_RATE, joined)
    lufs, _ = measure.ebur128(tmp, len(joined), catalog.SPEECH_RATE)
    levelled = set(catalog.LEVELLED_SPEECH)
    top = max(measure.true_peak_db(clips[name]) for name, _, _ in rows if name not in levelled)
    gain = measure.gain_for(lufs, top, catalog.SPEECH_LUFS, ceiling_db())
    log("speech: voice %s, whole set %.1f LUFS, highest true peak %.2f dBTP, common gain %+.2f dB"
        % (voice, lufs, top, gain))
    for name, _, _ in rows:
        if name not in levelled:
            finish(out_dir, name, catalog.SPEECH_RATE, clips[name], gain)
    # Number words and speed call-outs: each one at the loudness the set
    # reaches with its common gain, so they sit level with the prompts
    # around them and with each other.
    target = lufs + gain
    spread = []
    for name in catalog.LEVELLED_SPEECH:
        g, limited = level_and_write(work, out_dir, name, catalog.SPEECH_RATE, clips[name], target)
        spread.append(g)
        if limited:
            log("speech: %s peaks limited by %.1f dB" % (name, limited))
    log("speech: %d number words and call-outs levelled to %.1f LUFS, gains %+.2f .. %+.2f dB"
        % (len(spread), target, min(spread), max(spread)))


# ---------------------------------------------------------------- music

def build_music(work, out_dir):
    mids = music.write_all(work)
    rate = catalog.MUSIC_RATE
    for name in catalog.MUSIC:
        raw = os.path.join(work, name + ".raw")
        # Raw float output: no dither and no time-stamped PEAK chunk, so the
        # render is byte-for-byte repeatable.  One synthesis thread.
        run(["fluidsynth", "-n", "-i", "-q", "-F", raw, "-T", "raw", "-O", "float", "-E", "little",
             "-r", str(rate), "-C", "0", "-g", "0.5", "-o", "synth.cpu-cores=1",
             SOUNDFONT, mids[name]])
        mono = os.path.join(work, name + ".mono.wav")
        sox_float(["-t", "raw", "-e", "floating-point", "-b", "32", "-c", "2", "-r", str(rate),
                   "-L", raw], mono, ["remix", "1v0.5,2v0.5", "highpass", "20"])
        x = wavio.read(mono).samples
        x = trim_music(x, rate, catalog.MUSIC_MAX_SECONDS[name])
        gain, limited = level_and_write(work, out_dir, name, rate, x, catalog.MUSIC_LUFS)
        log("music: %s %.2f s, gain %+.2f dB, peaks limited by %.1f dB" % (name, len(x) / rate, gain, limited))


def trim_music(x, rate, max_s, lead_floor_db=-50.0, tail_floor_db=-40.0, tail_keep_s=0.35):
    """Start at the first note; end once the level has fallen tail_floor_db
    under its loudest 10 ms (or at max_s), keeping tail_keep_s of ring that
    is faded out with a raised cosine."""
    top = max(abs(v) for v in x)
    lim = top * measure.db_to_gain(lead_floor_db)
    start = next(i for i, v in enumerate(x) if abs(v) >= lim)
    start = max(0, start - int(0.002 * rate))
    x = x[start:]
    rms, n = window_rms(x, rate, 0.010)
    lim = max(rms) * measure.db_to_gain(tail_floor_db)
    last = max(i for i, v in enumerate(rms) if v >= lim)
    end = min(len(x), (last + 1) * n + int(tail_keep_s * rate), int(max_s * rate))
    x = list(x[:end])
    fade(x, rate, 0.0, tail_keep_s)
    return x


# ---------------------------------------------------------------- effects

def build_fxgen(work):
    exe = os.path.join(work, "fxgen")
    run(["g++", "-std=c++17", "-O2", "-ffp-contract=off", "-o", exe, os.path.join(HERE, "fxgen.cpp")])
    fx_dir = os.path.join(work, "fx")
    os.makedirs(fx_dir)
    run([exe, fx_dir])
    return fx_dir


def build_doh(work):
    """A short dismayed "d'oh": flite's rms voice (the recogniser hears its
    "d'oh" as "doh"; awb's came out as "goal"), a little faster, pitch bent
    down at the end, 22050 Hz, high-passed and trimmed like the speech."""
    raw = os.path.join(work, "doh_raw.wav")
    run(["flite", "-voice", "rms", "--setf", "duration_stretch=0.85", "-t", "D'oh!", "-o", raw])
    out = os.path.join(work, "doh.wav")
    sox_float([raw], out, ["bend", "0.12,-250,0.3", "rate", "-v", "22050"])
    w = wavio.read(out)
    w.samples = trim_silence(high_pass(work, "doh", w.samples, w.rate), w.rate, floor_db=-40.0, bounds_of=w.samples)
    return w


def build_effects(work, out_dir, fx_dir):
    for name, info in catalog.LOOPS.items():
        w = wavio.read(os.path.join(fx_dir, name + ".wav"))
        x = rotate_to_zero_crossing(w.samples)
        gain, limited = level_and_write(work, out_dir, name, w.rate, x, catalog.loop_lufs(name), info["ref"],
                                        loop=True)
        log("loop: %s at %d Hz, gain %+.2f dB, peaks limited by %.1f dB" % (name, info["ref"], gain, limited))
    for name in catalog.ONESHOTS:
        if name == "doh":
            w = build_doh(work)
        else:
            w = wavio.read(os.path.join(fx_dir, name + ".wav"))
        gain, limited = level_and_write(work, out_dir, name, w.rate, w.samples, catalog.oneshot_lufs(name))
        log("one-shot: %s, gain %+.2f dB, peaks limited by %.1f dB" % (name, gain, limited))
    sp = catalog.SPACER
    finish(out_dir, sp["name"], sp["rate"], [0.0] * sp["frames"], 0.0)


# ---------------------------------------------------------------- main

def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.join(REPO, "sounds"), help="output folder")
    ap.add_argument("--voice", default=catalog.VOICE,
                    help="flite voice for speech, optionally with a duration stretch: rms or rms:1.1")
    ap.add_argument("--only", action="append", choices=["speech", "music", "effects"],
                    help="build only this group (repeatable)")
    args = ap.parse_args(argv)
    only = set(args.only or ["speech", "music", "effects"])
    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="soundpack-")
    try:
        fx_dir = build_fxgen(work)
        if "effects" in only:
            build_effects(work, args.out, fx_dir)
        if "music" in only:
            build_music(work, args.out)
        if "speech" in only:
            build_speech(work, args.out, args.voice, fx_dir)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
