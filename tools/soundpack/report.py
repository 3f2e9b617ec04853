"""Quality report of a built sound folder.

    tools/soundpack/report [DIR] [--no-asr] [--voices rms,awb,...]

Per file: rate, duration, loudness (ffmpeg ebur128, LUFS), sample peak,
true peak (4x oversampled), DC offset and clipped samples; loops also at
each rate the game plays them; the spread of the number words' loudness.
Speech: the pocketsphinx recogniser transcribes every prompt, compared with
its text (word error rate), with the number words counted separately.
Loops: the wrap-around seam and its first and last samples.  Then listening
proxies: engine firing frequency at its playback rates, energy pushed above
20 kHz, distinctness of the eight turn warnings, and the over-rev warning
(skid once) against the engine at the over-rev rate.  Exit status 1 when a
check fails.

--voices builds the speech set with each named flite voice into a scratch
folder and prints the recognition figures of each, for choosing the voice.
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

import analysis  # noqa: E402
import catalog  # noqa: E402
import measure  # noqa: E402
import verify  # noqa: E402
import wavio  # noqa: E402

PS_MODEL = "/usr/share/pocketsphinx/model/en-us"
REPO = os.path.dirname(os.path.dirname(HERE))


class Report:
    def __init__(self):
        self.failures = []

    def check(self, ok, what):
        if not ok:
            self.failures.append(what)
        return ok


def fmt_db(v):
    return "%6.1f" % v if v != -math.inf else "  -inf"


def load(folder, name):
    rate, pcm = wavio.read_pcm16(os.path.join(folder, name + ".wav"))
    return rate, pcm


# ---------------------------------------------------------------- loudness

def loudness_section(folder, rep, work):
    groups = catalog.groups()
    print("== Files: rate, duration, loudness (LUFS; * = short file measured looped), "
          "sample peak (dBFS), true peak (dBTP, 4x oversampled; loops wrapped around), "
          "DC offset (dBFS), clipped samples")
    per_group = {}
    true_peaks = {}
    levels = {}
    for name in sorted(groups, key=lambda n: (groups[n], n)):
        group = groups[name]
        rate, pcm = load(folder, name)
        path = os.path.join(folder, name + ".wav")
        pk = measure.peak_db(pcm)
        tp = measure.true_peak_db(list(pcm), cyclic=group == "loop")
        dc = measure.dc_offset_db(pcm)
        clipped = sum(1 for v in pcm if v >= 32767 or v <= -32768)
        peaks = "peak %s  tp %s  dc %s  clip %d" % (fmt_db(pk), fmt_db(tp), fmt_db(dc), clipped)
        line = "%-9s %-8s %6d Hz %6.3f s" % (name, group, rate, len(pcm) / rate)
        if group == "silence":
            print(line + "  (digital silence)")
            continue
        if group == "loop":
            info = catalog.LOOPS[name]
            parts = []
            for r in info["rates"]:
                lufs, method = measure.ebur128(path, len(pcm), rate, r)
                parts.append("%s%s@%d" % (fmt_db(lufs).strip(), "*" if method == "looped" else "", r))
                if r == info["ref"]:
                    ref_lufs = lufs
            line += "  LUFS %s  %s" % (" ".join(parts), peaks)
            rep.check(abs(ref_lufs - catalog.loop_lufs(name)) <= 1.0,
                      "%s: %.1f LUFS at %d Hz, target %.0f" % (name, ref_lufs, info["ref"], catalog.loop_lufs(name)))
            per_group.setdefault(group, []).append(ref_lufs)
        else:
            lufs, method = measure.ebur128(path, len(pcm), rate)
            line += "  LUFS %s%s  %s" % (fmt_db(lufs), "*" if method == "looped" else " ", peaks)
            per_group.setdefault(group, []).append(lufs)
            levels[name] = lufs
            if group in ("oneshot", "music"):
                rep.check(abs(lufs - catalog.oneshot_lufs(name)) <= 1.0,
                          "%s: %.1f LUFS, target %.0f" % (name, lufs, catalog.oneshot_lufs(name)))
        true_peaks[name] = tp
        rep.check(tp <= catalog.PEAK_CEILING_DB, "%s: true peak %.2f dBTP above the ceiling" % (name, tp))
        rep.check(dc <= catalog.DC_LIMIT_DB, "%s: DC offset %.1f dBFS" % (name, dc))
        rep.check(clipped == 0, "%s: %d clipped samples" % (name, clipped))
        print(line)
    # the speech set as the one recording its gain was set on
    joined = []
    for name, _, _ in catalog.speech_rows():
        joined += [v / 32768.0 for v in load(folder, name)[1]]
    tmp = measure.tmp_float_wav(work, "speech_all", catalog.SPEECH_RATE, joined)
    set_lufs, _ = measure.ebur128(tmp, len(joined), catalog.SPEECH_RATE)
    print()
    print("== Loudness by group (min .. max LUFS; loops at their reference rate)")
    for g, vals in sorted(per_group.items()):
        print("%-8s %3d files  %6.1f .. %6.1f" % (g, len(vals), min(vals), max(vals)))
    print("speech set as one recording: %.1f LUFS (target %.0f)" % (set_lufs, catalog.SPEECH_LUFS))
    rep.check(abs(set_lufs - catalog.SPEECH_LUFS) <= 0.5 or
              max(true_peaks[n] for n, _, _ in catalog.speech_rows())
              >= catalog.PEAK_CEILING_DB - catalog.CEILING_HEADROOM_DB - 0.1,
              "speech set at %.1f LUFS and not peak-limited" % set_lufs)
    words = {n: levels[n] for n in catalog.LEVELLED_SPEECH}
    mean = sum(words.values()) / len(words)
    low, high = min(words, key=words.get), max(words, key=words.get)
    print("number words and speed call-outs: %.1f (%s) .. %.1f (%s) LUFS, spread %.1f LU"
          % (words[low], low, words[high], high, words[high] - words[low]))
    for n, v in words.items():
        rep.check(abs(v - mean) <= 1.0,
                  "%s: %.1f LUFS, %+.1f LU from the mean of the number words and call-outs" % (n, v, v - mean))
    top = max(true_peaks, key=true_peaks.get)
    print("highest true peak: %.2f dBTP (%s); ceiling %.1f dBTP" % (true_peaks[top], top, catalog.PEAK_CEILING_DB))
    print()


# ---------------------------------------------------------------- speech

def dictionary_words():
    words = set()
    with open(os.path.join(PS_MODEL, "cmudict-en-us.dict"), encoding="latin-1") as f:
        for line in f:
            w = line.split(" ", 1)[0]
            words.add(w.split("(", 1)[0])
    return words


def recognise(folder, names, work):
    """{name: transcription} from pocketsphinx over the given speech files,
    resampled to the recogniser's 16 kHz and given 0.25 s of silence on each
    side (the files are trimmed tight, and the recogniser, like a listener,
    needs a moment of quiet around a word)."""
    ps_dir = os.path.join(work, "ps")
    os.makedirs(ps_dir, exist_ok=True)
    for n in names:
        subprocess.run(["sox", "-D", os.path.join(folder, n + ".wav"), "-t", "wavpcm", "-b", "16",
                        "-r", "16000", os.path.join(ps_dir, n + ".wav"), "pad", "0.25", "0.25"], check=True)
    ctl = os.path.join(work, "ps.ctl")
    hyp = os.path.join(work, "ps.hyp")
    with open(ctl, "w") as f:
        f.write("\n".join(names) + "\n")
    subprocess.run(["pocketsphinx_batch", "-adcin", "yes", "-adchdr", "44", "-cepdir", ps_dir,
                    "-cepext", ".wav", "-ctl", ctl, "-hyp", hyp,
                    "-hmm", os.path.join(PS_MODEL, "en-us"),
                    "-lm", os.path.join(PS_MODEL, "en-us.lm.bin"),
                    "-dict", os.path.join(PS_MODEL, "cmudict-en-us.dict"),
                    "-logfn", os.devnull], check=True)
    out = {}
    with open(hyp) as f:
        for line in f:
            line = line.rstrip("\n")
            text, _, tail = line.rpartition(" (")
            out[tail.split(" ")[0]] = text
    return out


def speech_scores(folder, work, verbose=True):
    rows = catalog.speech_rows()
    # doh is an effect: a folder built with --only speech has none
    extra = ["doh"] if os.path.exists(os.path.join(folder, "doh.wav")) else []
    hyps = recognise(folder, [n for n, _, _ in rows] + extra, work)
    vocab = dictionary_words()
    tot_err = tot_words = iv_err = iv_words = 0
    exact = {}
    lines = []
    for name, text, _ in rows:
        ref = analysis.normalise_words(text)
        hyp = analysis.normalise_words(hyps.get(name, ""))
        err, n = analysis.word_errors(ref, hyp)
        tot_err += err
        tot_words += n
        oov = [w for w in ref if w not in vocab and w != "y"]
        if not oov:
            iv_err += err
            iv_words += n
        exact[name] = ref == hyp
        lines.append("%-9s %-2s %-50s | %s%s" % (name, "ok" if err == 0 else str(err), text, hyps.get(name, ""),
                                                  "   (not in recogniser's words: %s)" % " ".join(oov) if oov else ""))
    numbers = sum(1 for n in catalog.NUMBER_WORDS if exact[n])
    speeds = sum(1 for n in catalog.SPEED_CALLOUTS if exact[n])
    result = {"wer": 100.0 * tot_err / tot_words, "errors": tot_err, "words": tot_words,
              "wer_iv": 100.0 * iv_err / iv_words, "iv_words": iv_words,
              "numbers": numbers, "speeds": speeds, "lines": lines,
              "missed_numbers": [n for n in catalog.NUMBER_WORDS if not exact[n]]}
    if verbose:
        print("== Speech recognition (pocketsphinx en-us, files resampled 11025 -> 16000 Hz)")
        print("   file      errors  text | heard")
        for ln in lines:
            print("   " + ln)
        print_scores("this folder", result)
        print("the vocal effect doh (not a prompt, not counted above) is heard as: %r" % hyps.get("doh", ""))
        print()
    return result


def print_scores(label, s):
    print("%s: WER %.1f%% (%d errors / %d words); words the recogniser knows: WER %.1f%% over %d words; "
          "number words exact %d/%d%s; speed call-outs exact %d/%d"
          % (label, s["wer"], s["errors"], s["words"], s["wer_iv"], s["iv_words"], s["numbers"],
             len(catalog.NUMBER_WORDS), (" (missed %s)" % " ".join(s["missed_numbers"])) if s["missed_numbers"] else "",
             s["speeds"], len(catalog.SPEED_CALLOUTS)))


def compare_voices(voices, work):
    print("== Voice comparison (speech set rebuilt with each voice)")
    for v in voices:
        out = os.path.join(work, "voice_" + v)
        os.makedirs(out)
        subprocess.run([sys.executable, "-B", os.path.join(HERE, "pack.py"), "--only", "speech",
                        "--voice", v, "--out", out], check=True, stdout=subprocess.DEVNULL)
        sub = os.path.join(work, "vw_" + v)
        os.makedirs(sub)
        print_scores("voice %-6s" % v, speech_scores(out, sub, verbose=False))
    print()


# ---------------------------------------------------------------- loops

def seam_section(folder, rep):
    print("== Loop seams: first and last sample, jump last->first sample vs. the jumps inside the loop "
          "(percentile, ratio to RMS), same for the slope change (2nd difference)")
    for name in catalog.LOOPS:
        _, pcm = load(folder, name)
        s = analysis.seam(list(pcm))
        print("%-8s first %5d last %5d  jump %5d = %5.1f percentile, %.2f x RMS, %.2f x largest   "
              "2nd difference %5d = %5.1f percentile, %.2f x RMS   %s%s"
              % (name, pcm[0], pcm[-1], s["jump"], s["jump_pct"], s["jump_ratio"], s["jump_vs_max"], s["curv"],
                 s["curv_pct"], s["curv_ratio"], "seamless" if analysis.seamless(s) else "SEAM",
                 ", at a zero crossing" if analysis.wraps_at_zero(pcm) else ""))
        rep.check(analysis.seamless(s), "%s: seam stands out" % name)
        rep.check(analysis.wraps_at_zero(pcm), "%s: starts at %d and ends at %d, not at a zero crossing"
                  % (name, pcm[0], pcm[-1]))
    print()


def engine_section(folder, rep):
    print("== Engines: firing frequency (autocorrelation) at the rates the game plays them, "
          "energy above 20 kHz")
    for name, fmin, fmax in (("careng", 15, 150), ("car2eng", 100, 800), ("car3eng", 60, 600)):
        rate, pcm = load(folder, name)
        x = [v / 32768.0 for v in pcm]
        info = catalog.LOOPS[name]
        ref = info["ref"]
        # search in the file's own sample domain, at the reference rate
        seg = x[:16384]
        lag, corr = analysis.periodicity(seg, ref, fmin * ref / 11025 if name == "careng" else fmin,
                                         fmax * ref / 11025 if name == "careng" else fmax,
                                         cyclic=len(seg) == len(x))
        parts = []
        for r in info["rates"]:
            above = analysis.energy_above(seg, r, 20000.0)
            # a four-stroke four fires twice per revolution: rpm = 30 x firing rate
            rpm = " (%.0f rpm as a four-cylinder)" % (30 * r / lag) if name == "careng" else ""
            parts.append("%d Hz: %.1f Hz%s, %.2f%% above 20 kHz" % (r, r / lag, rpm, 100 * above))
        print("%-8s period %.1f samples (r=%.2f); %s" % (name, lag, corr, "; ".join(parts)))
        if name == "careng":
            idle = 11000 / lag
            fast = 70000 / lag
            rep.check(25 <= idle <= 60, "careng idles at %.1f Hz firing" % idle)
            rep.check(150 <= fast <= 400, "careng races at %.1f Hz firing" % fast)
            rep.check(analysis.energy_above(seg, 90000, 20000.0) < 0.01,
                      "careng puts over 1% of its energy above 20 kHz at 90000 Hz")
    print()


def warn_section(folder, rep):
    print("== Turn warnings: duration, onsets, pitch in four slices, spectral centroid, contour")
    feats = {}
    for i in range(1, 9):
        name = "warn%d" % i
        rate, pcm = load(folder, name)
        x = [v / 32768.0 for v in pcm]
        n_on = analysis.onsets(x, rate)
        track = analysis.pitch_track(x, rate)
        c = analysis.centroid(x, rate)
        contour = ""
        valid = [p for p in track if p]
        for a, b in zip(valid, valid[1:]):
            st = 12 * math.log2(b / a)
            contour += "U" if st > 1.5 else "D" if st < -1.5 else "-"
        feats[name] = (n_on, contour, c, len(x) / rate)
        print("%-6s %.2f s  onsets %d  pitch %s  centroid %5.0f Hz  contour %s"
              % (name, len(x) / rate, n_on, " ".join("%5.0f" % p if p else "    ?" for p in track), c, contour or "?"))
        rep.check(0.3 <= len(x) / rate <= 1.0, "%s lasts %.2f s" % (name, len(x) / rate))
        rep.check(c >= 500, "%s centroid %.0f Hz is too low to localise" % (name, c))
    names = sorted(feats)
    alike = []
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            fa, fb = feats[a], feats[b]
            ratio = max(fa[2], fb[2]) / min(fa[2], fb[2])
            if fa[0] == fb[0] and fa[1] == fb[1] and ratio < 1.3:
                alike.append("%s~%s" % (a, b))
    print("pairs alike in onsets, contour and centroid (within 30%%): %s" % (", ".join(alike) or "none"))
    rep.check(not alike, "turn warnings too alike: %s" % ", ".join(alike))
    print()


def render(work, label, samples, play_rate, repeats=1):
    """The samples played at play_rate (as the game's mixer does: the rate
    read from the file is replaced, then a windowed-sinc resampler brings
    them to the 44100 Hz output; sox's stands in for ours), `repeats` times
    back to back.  Returns the path of a 44100 Hz float WAV."""
    src = measure.tmp_float_wav(work, label + "_src", play_rate, list(samples) * repeats)
    out = os.path.join(work, label + "_44k.wav")
    subprocess.run(["sox", "-D", "-V1", src, "-e", "floating-point", "-b", "32", out, "rate", "-v", "44100"],
                   check=True)
    return out


def rms_db(x):
    return 10 * math.log10(sum(v * v for v in x) / len(x)) if any(x) else -math.inf


def band_levels(x, rate):
    """Power (dB) in the octave bands of OCTAVES."""
    spectrum = analysis.power_spectrum(x, rate)
    out = []
    for centre in OCTAVES:
        lo, hi = centre / math.sqrt(2), centre * math.sqrt(2)
        p = sum(pw for f, pw in spectrum if lo <= f < hi)
        out.append(10 * math.log10(p) if p > 0 else -math.inf)
    return out


# skid holds nothing above 5.5 kHz (an 11025 Hz file played at its rate)
OCTAVES = [250, 500, 1000, 2000, 4000]


def overrev_section(folder, rep, work):
    print("== Over-rev warning: skid played once at the speech rate over the engine at the over-rev rate "
          "(both resampled to 44100 Hz by sox, standing in for the mixer), levels over the warning's span")
    _, skid = load(folder, "skid")
    _, eng = load(folder, "careng")
    skid = [v / 32768.0 for v in skid]
    eng = [v / 32768.0 for v in eng]
    warn_path = render(work, "warning", skid, catalog.SPEECH_RATE)
    warn = wavio.read(warn_path).samples
    warn_lufs, _ = measure.ebur128(warn_path, len(warn), 44100)
    warn_bands = band_levels(warn, 44100)
    for rate in catalog.OVERREV_RATES:
        repeats = int(math.ceil(len(skid) / catalog.SPEECH_RATE * rate / len(eng))) + 1
        path = render(work, "engine%d" % rate, eng, rate, repeats)
        engine = wavio.read(path).samples[:len(warn)]
        path = measure.tmp_float_wav(work, "engine_span%d" % rate, 44100, engine)
        eng_lufs, _ = measure.ebur128(path, len(engine), 44100)
        margin = warn_lufs - eng_lufs
        bands = [w - e for w, e in zip(warn_bands, band_levels(engine, 44100))]
        print("engine at %d Hz: %.1f LUFS, RMS %.1f dBFS; warning %.1f LUFS, RMS %.1f dBFS: "
              "%+.1f LU (RMS %+.1f dB) over the engine; by octave (Hz: dB) %s"
              % (rate, eng_lufs, rms_db(engine), warn_lufs, rms_db(warn), margin, rms_db(warn) - rms_db(engine),
                 " ".join("%d: %+.0f" % (c, b) for c, b in zip(OCTAVES, bands))))
        rep.check(margin >= catalog.OVERREV_MARGIN_LU,
                  "over-rev warning only %+.1f LU over the engine at %d Hz" % (margin, rate))
    print()


def duration_section(folder, rep):
    print("== Durations")
    for name in catalog.MUSIC:
        rate, pcm = load(folder, name)
        d = len(pcm) / rate
        lo, hi = (3.0, 6.0) if name.startswith("title") else (2.0, 5.0)
        print("%-8s %.2f s (allowed %.0f-%.0f)" % (name, d, lo, hi))
        rep.check(lo <= d <= hi, "%s lasts %.2f s" % (name, d))
    rate, pcm = load(folder, "endturn")
    print("endturn  %.3f s (at most 0.4)" % (len(pcm) / rate))
    rep.check(len(pcm) / rate <= 0.4, "endturn too long")
    for name in catalog.LOOPS:
        rate, pcm = load(folder, name)
        info = catalog.LOOPS[name]
        print("%-8s loop of %d samples: %.2f s at %d Hz .. %.2f s at %d Hz"
              % (name, len(pcm), len(pcm) / info["rates"][0], info["rates"][0],
                 len(pcm) / info["rates"][-1], info["rates"][-1]))
    print()


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("dir", nargs="?", default=os.path.join(REPO, "sounds"))
    ap.add_argument("--no-asr", action="store_true", help="skip speech recognition")
    ap.add_argument("--voices", help="comma-separated flite voices to compare")
    args = ap.parse_args(argv)
    rep = Report()
    work = tempfile.mkdtemp(prefix="soundreport-")
    try:
        if args.voices:
            compare_voices(args.voices.split(","), work)
            return 0
        problems = verify.problems(args.dir)
        print("== Structure: %s" % ("all %d files present, plain 44-byte mono PCM16" % len(catalog.EXPECTED_NAMES)
                                     if not problems else "; ".join(problems)))
        print()
        if problems:
            return 1
        loudness_section(args.dir, rep, work)
        seam_section(args.dir, rep)
        engine_section(args.dir, rep)
        warn_section(args.dir, rep)
        overrev_section(args.dir, rep, work)
        duration_section(args.dir, rep)
        if not args.no_asr:
            speech_scores(args.dir, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("== Checks: %s" % ("all passed" if not rep.failures else "%d FAILED" % len(rep.failures)))
    for f in rep.failures:
        print("FAIL " + f)
    return 1 if rep.failures else 0


if __name__ == "__main__":
    sys.exit(main())
