"""What the sound pack must contain and how loud each group is.

The list of names below is written out by hand on purpose: verify.py checks
the built folder against it, so a sound the generator forgets (or an extra
stray file) is caught instead of silently shipping.
"""

import csv
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SPEECH_TABLE = os.path.join(HERE, "speech.tsv")

# The game plays every speech file at the player's speech rate, 11025 Hz by
# default, so speech is stored at exactly that rate.
SPEECH_RATE = 11025
# flite voice used for all speech, as "voice" or "voice:duration_stretch";
# chosen by measured recognition error (see sounds/README.md for the figures
# of every voice tried).
VOICE = "rms"

SPEECH_LUFS = -18.0     # speech and one-shots
ONESHOT_LUFS = -18.0
MUSIC_LUFS = -18.0
LOOP_LUFS = -24.0       # engines and rumble strip sit under the speech
PEAK_CEILING_DB = -1.0  # true-peak limit (dBTP, 4x oversampled) for every file
CEILING_HEADROOM_DB = 0.1  # the build aims this far under the ceiling
DC_LIMIT_DB = -60.0     # largest mean (DC offset) a file may have, dBFS

MUSIC_RATE = 44100
MUSIC = ["title1", "title2", "title3", "title4", "fin1", "fin2"]
MUSIC_MAX_SECONDS = {"title1": 6.0, "title2": 6.0, "title3": 6.0, "title4": 6.0,
                     "fin1": 5.0, "fin2": 5.0}

# Loops: the playback rates the game uses (samples consumed per second) and
# the one at which the loudness target applies.
LOOPS = {
    # player's engine: 11000 idle, 11000 + 590*speed (low gear), up to ~90000
    "careng": {"rates": [11000, 40500, 70000, 90000], "ref": 40500},
    "car2eng": {"rates": [79499, 79749, 79999], "ref": 79749},
    "car3eng": {"rates": [24499, 24749, 24999], "ref": 24749},
    # tyre screech: looped while steering hard, and played once at the
    # speech rate as the over-rev warning, over an engine at 70000-90000 Hz
    # (about -23.5 LUFS): so it is louder than the other loops, a little
    # over the speech, and stands 6 LU or more over that engine
    "skid": {"rates": [11025], "ref": 11025, "lufs": -17.0},
    # rumble strip: 1000 + 50*speed
    "orn": {"rates": [1050, 6000, 11000], "ref": 6000},
}

# The over-rev warning is skid played once at the speech rate while the
# engine runs at 11000 + 590 x speed in low gear, capped at 90000 Hz; it has
# to stand this far (LU) over the engine.
OVERREV_RATES = [70000, 80000, 90000]
OVERREV_MARGIN_LU = 6.0


def loop_lufs(name):
    """Loudness target of a loop at its reference rate."""
    return LOOPS[name].get("lufs", LOOP_LUFS)


ONESHOTS = ["crash", "explode", "land", "doh", "ahhh", "endturn",
            "warn1", "warn2", "warn3", "warn4", "warn5", "warn6", "warn7", "warn8",
            "click", "edgetick"]
# One-shots that sit under the others: the volume keys' click is felt more
# than heard, and the edge warning's tick repeats up to every 80 ms, so
# its loudness is that of the tick alone, repeated back to back.
ONESHOT_LUFS_OF = {"click": -30.0, "edgetick": -24.0}


def oneshot_lufs(name):
    """Loudness target of a one-shot (or a piece of music)."""
    return ONESHOT_LUFS_OF.get(name, ONESHOT_LUFS)

# The game's clock: exactly 100 ms of digital silence.  22050 Hz gives a
# whole number of frames (2205); 11025 Hz would not (1102.5).
SPACER = {"name": "spacer", "rate": 22050, "frames": 2205}

EXPECTED_NAMES = sorted("""
title1 title2 title3 title4 velo7 xtv ahhh crash explode land doh fin1 fin2
sn25 sn50 sn75 sn100 sn125 sn150 sn175 sn200 ars car2eng car3eng careng cars
varnel cor edl eg endturn expro hundred wexa lap laps lor borel min mins nr od
zarin or orn passed plag pnoc point sdl secs sis skid
sn0 sn1 sn2 sn3 sn4 sn5 sn6 sn7 sn8 sn9 sn10 sn11 sn12 sn13 sn14 sn15 sn16
sn17 sn18 sn19 sn20 sn30 sn40 sn60 sn70 sn80 sn90 korvo spacer speech thousand
tr warn1 warn2 warn3 warn4 warn5 warn6 warn7 warn8 was yorn ytf thankyou wtt
million ptnoltr
click edgetick
options volumes vmaster vspeech vengine vcars vcues veffects vmusic mixreset back
assists controller lanecue turncalls edgewarn on off rumble rumstr
tcleft tcright tcgentle tcturn tcsharp tclong tcthenl tcthenr
""".split())

# Number words the game assembles numbers from (zero..nineteen, the tens,
# hundred, thousand, million, and "point" before the digits of a time's
# fraction).
NUMBER_WORDS = (["sn%d" % i for i in range(20)] + ["sn%d" % t for t in range(20, 100, 10)]
                + ["hundred", "thousand", "million", "point"])
# Said once each as the car passes 25, 50 .. 200; "fifty" is the number word.
SPEED_CALLOUTS = ["sn25", "sn50", "sn75", "sn100", "sn125", "sn150", "sn175", "sn200"]
# Files brought to one loudness each instead of taking the speech set's
# common gain.  The number words are joined freely ("sixty" + "nine"), so a
# word flite says softly must not drop out of the middle of a number; the
# speed call-outs are a series that includes the number word "fifty", so
# they are levelled with it.
LEVELLED_SPEECH = NUMBER_WORDS + [n for n in SPEED_CALLOUTS if n not in NUMBER_WORDS]


def speech_rows(path=SPEECH_TABLE):
    """[(name, text, say)] from the speech table; say defaults to text."""
    rows = []
    with open(path, newline="", encoding="utf-8") as f:
        lines = [ln for ln in f if ln.strip() and not ln.startswith("#")]
    for rec in csv.DictReader(lines, delimiter="\t"):
        name, text = rec["name"].strip(), rec["text"].strip()
        say = (rec.get("say") or "").strip() or text
        rows.append((name, text, say))
    return rows


def groups():
    """name -> group for every file the pack holds."""
    g = {name: "speech" for name, _, _ in speech_rows()}
    g.update({name: "music" for name in MUSIC})
    g.update({name: "loop" for name in LOOPS})
    g.update({name: "oneshot" for name in ONESHOTS})
    g[SPACER["name"]] = "silence"
    return g
