"""Builds every file of sounds/ from the sources in tools/soundpack.

    tools/soundpack/build [--out DIR] [--voice NAME] [--only GROUP ...]

Speech: flite reads each row of speech.tsv, sox resamples to 11025 Hz, we
trim the silence around it and the whole set gets ONE common gain.
Music: music.py writes MIDI, fluidsynth renders it with the General MIDI
sound font, sox folds it to mono and removes DC, we trim and fade the tail.
Effects: fxgen.cpp (compiled here) synthesises them with a fixed seed.

Every step is deterministic (sox runs with -D, no dither; fluidsynth renders
to raw floats; the effects use their own seeded generator), so two builds
give byte-identical files.
"""

import argparse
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


def trim_silence(samples, rate, floor_db=-45.0, lead_s=0.010, tail_s=0.020, win_s=0.005):
    """Cut what lies more than floor_db under the loudest 5 ms window, keeping
    a few ms before the first and after the last sound so that consonants
    keep their onset and release; short raised-cosine fades avoid clicks."""
    rms, n = window_rms(samples, rate, win_s)
    top = max(rms) if rms else 0.0
    if top <= 0:
        return []
    limit = top * measure.db_to_gain(floor_db)
    loud = [i for i, v in enumerate(rms) if v >= limit]
    start = max(0, loud[0] * n - int(lead_s * rate))
    end = min(len(samples), (loud[-1] + 1) * n + int(tail_s * rate))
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


def soft_limit(samples, ceiling_db, knee_db=3.0):
    """Instantaneous soft limiter: samples under (ceiling - knee) pass as
    they are, louder ones bend smoothly (tanh) towards the ceiling, which
    they never reach.  Only the short peaks of impacts and drum hits come
    near it."""
    ceiling = measure.db_to_gain(ceiling_db)
    knee = measure.db_to_gain(ceiling_db - knee_db)
    span = ceiling - knee
    out = []
    for v in samples:
        a = abs(v)
        if a > knee:
            v = math.copysign(knee + span * math.tanh((a - knee) / span), v)
        out.append(v)
    return out


def level_and_write(work, out_dir, name, rate, samples, target, play_rate=None):
    """Measure, bring the loudness to target and write.  When the peak would
    pass the ceiling, the soft limiter takes the top off and the gain is
    measured again (a few rounds) so the target is still met.  Returns
    (gain dB, dB of peak reduction by the limiter)."""
    tmp = measure.tmp_float_wav(work, name, rate, samples)
    lufs, _ = measure.ebur128(tmp, len(samples), rate, play_rate)
    gain = target - lufs
    peak = measure.peak_db(samples)
    if peak + gain <= catalog.PEAK_CEILING_DB:
        finish(out_dir, name, rate, samples, gain)
        return gain, 0.0
    for _ in range(4):
        g = measure.db_to_gain(gain)
        y = soft_limit([v * g for v in samples], catalog.PEAK_CEILING_DB)
        tmp = measure.tmp_float_wav(work, name, rate, y)
        lufs, _ = measure.ebur128(tmp, len(y), rate, play_rate)
        if abs(lufs - target) < 0.05:
            break
        gain += target - lufs
    finish(out_dir, name, rate, y, 0.0)
    return gain, peak + gain - measure.peak_db(y)


# ---------------------------------------------------------------- speech

def flite_args(voice):
    """'rms' or 'rms:1.1' (voice and flite's duration_stretch) -> flite options."""
    name, _, stretch = voice.partition(":")
    args = ["-voice", name]
    if stretch:
        args += ["--setf", "duration_stretch=%s" % stretch]
    return args


def synthesise(work, voice, name, say):
    raw = os.path.join(work, "flite_%s.wav" % name)
    run(["flite"] + flite_args(voice) + ["-t", say, "-o", raw])
    res = os.path.join(work, "sp11_%s.wav" % name)
    sox_float([raw], res, ["rate", "-v", str(catalog.SPEECH_RATE)])
    return wavio.read(res).samples


def build_speech(work, out_dir, voice, fx_dir):
    rows = catalog.speech_rows()
    clips = {}
    for name, _, say in rows:
        clips[name] = trim_silence(synthesise(work, voice, name, say), catalog.SPEECH_RATE)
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
    top = max(measure.peak_db(c) for c in clips.values())
    gain = measure.gain_for(lufs, top, catalog.SPEECH_LUFS, catalog.PEAK_CEILING_DB)
    log("speech: voice %s, whole set %.1f LUFS, highest peak %.2f dBFS, common gain %+.2f dB"
        % (voice, lufs, top, gain))
    for name, _, _ in rows:
        finish(out_dir, name, catalog.SPEECH_RATE, clips[name], gain)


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
    down at the end, 22050 Hz."""
    raw = os.path.join(work, "doh_raw.wav")
    run(["flite", "-voice", "rms", "--setf", "duration_stretch=0.85", "-t", "D'oh!", "-o", raw])
    out = os.path.join(work, "doh.wav")
    sox_float([raw], out, ["bend", "0.12,-250,0.3", "rate", "-v", "22050"])
    return wavio.read(out)


def build_effects(work, out_dir, fx_dir):
    for name, info in catalog.LOOPS.items():
        w = wavio.read(os.path.join(fx_dir, name + ".wav"))
        gain, limited = level_and_write(work, out_dir, name, w.rate, w.samples, catalog.LOOP_LUFS, info["ref"])
        log("loop: %s at %d Hz, gain %+.2f dB, peaks limited by %.1f dB" % (name, info["ref"], gain, limited))
    for name in catalog.ONESHOTS:
        if name == "doh":
            w = build_doh(work)
            w.samples = trim_silence(w.samples, w.rate, floor_db=-40.0)
        else:
            w = wavio.read(os.path.join(fx_dir, name + ".wav"))
        gain, limited = level_and_write(work, out_dir, name, w.rate, w.samples, catalog.ONESHOT_LUFS)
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
