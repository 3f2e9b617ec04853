"""Our own jingles, written out note by note and saved as standard MIDI files.

Every piece is composed here for this game (title jingles and finish
fanfares); nothing is taken from existing music.  The MIDI files are then
rendered by fluidsynth with the General MIDI sound font (see pack.py).

Notation: a part is a list of (beat, length_in_beats, pitch, velocity).
A pitch is a note name such as "C5" / "F#3" / "Bb2", a GM drum number, or a
list of those for a chord.
"""

import struct

TICKS = 480  # ticks per quarter note

_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_number(name):
    """'C4' -> 60, 'F#3' -> 54, 'Bb2' -> 46; ints pass through."""
    if isinstance(name, int):
        return name
    step = _STEPS[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        step += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + step


def octave_down(name):
    return note_number(name) - 12


# GM drum keys used below
KICK, SNARE, CLOSED_HAT, OPEN_HAT, CRASH, RIDE = 36, 38, 42, 46, 49, 51
TOM_HI, TOM_MID, TOM_LO, TOM_FLOOR = 50, 47, 45, 41


def part(program, channel, notes, volume=100, pan=64):
    return {"program": program, "channel": channel, "notes": notes,
            "volume": volume, "pan": pan}


def roll(start, end, step, pitch, v0, v1):
    """Evenly repeated notes from start to end with a velocity ramp."""
    out = []
    count = int(round((end - start) / step))
    for i in range(count):
        vel = int(round(v0 + (v1 - v0) * i / max(1, count - 1)))
        out.append((start + i * step, step * 0.9, pitch, vel))
    return out


def repeat(pattern, times, period, offset=0.0):
    out = []
    for k in range(times):
        for (b, length, p, v) in pattern:
            out.append((offset + k * period + b, length, p, v))
    return out


T3 = 1.0 / 3.0


def title1():
    """Brass fanfare in C major, triplet pickup, big final chord."""
    trumpet = [(0, T3, "G4", 100), (T3, T3, "G4", 96), (2 * T3, T3, "G4", 104),
               (1, 1, "C5", 112), (2, 0.5, "G4", 96), (2.5, 0.5, "C5", 100),
               (3, 1, "E5", 112), (4, T3, "D5", 100), (4 + T3, T3, "E5", 104),
               (4 + 2 * T3, T3, "F5", 108), (5, 1, "G5", 116),
               (6, 2.5, "C6", 120)]
    trumpet2 = [(1, 1, "G4", 90), (3, 1, "C5", 92), (4, 1, "A4", 90),
                (5, 1, "B4", 96), (6, 2.5, "G5", 104)]
    trombone = [(1, 0.9, ["C3", "G3", "E4"], 100), (3, 0.9, ["C3", "G3", "C4"], 100),
                (4, 0.9, ["F3", "A3", "C4"], 100), (5, 0.9, ["G3", "B3", "D4"], 106),
                (6, 2.5, ["C3", "G3", "E4"], 112)]
    strings = [(1, 3, ["C4", "E4", "G4"], 80), (4, 1, ["F4", "A4", "C5"], 84),
               (5, 1, ["G4", "B4", "D5"], 88), (6, 2.5, ["C4", "E4", "G4", "C5"], 92)]
    timpani = [(1, 0.5, "C2", 110), (3, 0.5, "G1", 100), (4, 0.5, "F2", 100)]
    timpani += roll(5, 6, 0.125, "G1", 70, 118)
    timpani += [(6, 1.5, "C2", 120)]
    drums = [(1, 1, CRASH, 110), (1, 0.5, KICK, 110), (3, 0.5, KICK, 100),
             (4, 0.5, KICK, 100)]
    drums += roll(5, 6, 0.125, SNARE, 60, 112)
    drums += [(6, 1, CRASH, 122), (6, 0.5, KICK, 124)]
    return {"tempo": 120, "end": 9.5, "parts": [
        part(56, 0, trumpet, 118, 60), part(56, 1, trumpet2, 100, 70),
        part(57, 2, trombone, 104, 56), part(48, 3, strings, 90, 72),
        part(47, 4, timpani, 110, 64), part(0, 9, drums, 100, 64)]}


def title2():
    """Driving rock riff in E minor: palm-muted power chords, bass, lead."""
    e5, g5, a5, b5 = ["E3", "B3", "E4"], ["G3", "D4", "G4"], ["A3", "E4", "A4"], ["B3", "F#4", "B4"]
    guitar = []
    for start, chord in ((0, e5), (2, e5), (4, g5), (6, a5), (8, b5)):
        guitar += [(start + i * 0.5, 0.4, chord, 96 + (12 if i == 0 else 0)) for i in range(4)]
    guitar += [(10, 2.5, ["E3", "B3", "E4", "G4"], 118)]
    bass = []
    for start, root in ((0, "E2"), (2, "E2"), (4, "G2"), (6, "A2"), (8, "B1")):
        bass += [(start + i * 0.5, 0.45, root, 100) for i in range(4)]
    bass += [(10, 2.5, "E2", 110)]
    lead = [(0, 1.5, "B4", 100), (1.5, 0.5, "A4", 96), (2, 1, "G4", 100),
            (3, 1, "E4", 96), (4, 1.5, "D5", 104), (5.5, 0.5, "B4", 100),
            (6, 2, "E5", 108), (8, 1, "F#5", 110), (9, 1, "D#5", 110),
            (10, 2.5, "E5", 118)]
    drums = [(0, 1, CRASH, 112)]
    drums += repeat([(0, 0.2, KICK, 110), (1, 0.2, SNARE, 104), (1.5, 0.2, KICK, 96),
                     (2, 0.2, KICK, 106), (3, 0.2, SNARE, 108)], 2, 4)
    drums += [(8, 0.2, KICK, 110), (9, 0.25, TOM_HI, 100), (9.25, 0.25, TOM_MID, 104),
              (9.5, 0.25, TOM_LO, 108), (9.75, 0.25, TOM_FLOOR, 112)]
    drums += roll(0, 10, 0.5, CLOSED_HAT, 80, 80)
    drums += [(10, 1, CRASH, 124), (10, 0.3, KICK, 124)]
    return {"tempo": 150, "end": 13.5, "parts": [
        part(29, 0, guitar, 96, 50), part(33, 1, bass, 104, 64),
        part(62, 2, lead, 100, 78), part(0, 9, drums, 100, 64)]}


def title3():
    """Synth chase in A minor: sixteenth-note arpeggios over a pulsing bass."""
    chords = [("A", ["A4", "C5", "E5", "A5"], "A1"), ("F", ["F4", "A4", "C5", "F5"], "F1"),
              ("G", ["G4", "B4", "D5", "G5"], "G1"), ("E", ["E4", "G#4", "B4", "E5"], "E1")]
    arp, bass, pad = [], [], []
    for k, (_, tones, root) in enumerate(chords):
        start = 2 * k
        order = tones + tones[::-1]
        arp += [(start + i * 0.25, 0.22, order[i], 92 + (14 if i % 4 == 0 else 0)) for i in range(8)]
        bass += [(start + i * 0.25, 0.2, root, 104 if i % 2 == 0 else 84) for i in range(8)]
        pad.append((start, 2, [octave_down(t) for t in tones[:3]], 70))
    arp += [(8, 0.25, "E5", 104), (8.25, 0.25, "G#5", 104), (8.5, 0.25, "B5", 108),
            (8.75, 0.25, "D6", 110), (9, 2, "A5", 118)]
    bass += [(8, 1, "E1", 110), (9, 2, "A1", 118)]
    pad += [(9, 2, ["A3", "C4", "E4", "A4"], 96)]
    drums = repeat([(0, 0.2, KICK, 112), (0.5, 0.2, CLOSED_HAT, 80), (1, 0.2, KICK, 108),
                    (1, 0.2, SNARE, 100), (1.5, 0.2, CLOSED_HAT, 84)], 4, 2)
    drums += roll(8, 9, 0.125, SNARE, 70, 118)
    drums += [(9, 1, CRASH, 124), (9, 0.3, KICK, 124)]
    return {"tempo": 140, "end": 12.0, "parts": [
        part(81, 0, arp, 96, 52), part(38, 1, bass, 110, 64),
        part(90, 2, pad, 80, 80), part(0, 9, drums, 100, 64)]}


def title4():
    """Heroic horn call in D major over strings and timpani."""
    horn = [(0, 1, "A3", 100), (1, 0.5, "D4", 104), (1.5, 0.5, "E4", 104),
            (2, 1.5, "F#4", 112), (3.5, 0.5, "E4", 100), (4, 0.75, "D4", 104),
            (4.75, 0.25, "F#4", 104), (5, 1, "A4", 114), (6, 2.5, "D5", 122)]
    strings = [(0, 2, ["D3", "A3", "F#4"], 84), (2, 2, ["B2", "F#3", "D4"], 84),
               (4, 1, ["G2", "D3", "B3"], 90), (5, 1, ["A2", "E3", "C#4"], 96),
               (6, 2.5, ["D3", "A3", "D4", "F#4"], 104)]
    brass = [(6, 2.5, ["D4", "F#4", "A4"], 110), (5, 1, ["C#4", "E4", "A4"], 96)]
    timpani = [(0, 0.5, "D2", 104), (2, 0.5, "A1", 96), (4, 0.5, "D2", 100)]
    timpani += roll(5, 6, 0.125, "A1", 64, 116)
    timpani += [(6, 1.5, "D2", 122)]
    drums = [(0, 1, CRASH, 96), (6, 1, CRASH, 122)]
    return {"tempo": 100, "end": 10.0, "parts": [
        part(60, 0, horn, 120, 60), part(48, 1, strings, 96, 72),
        part(61, 2, brass, 100, 56), part(47, 3, timpani, 110, 64),
        part(0, 9, drums, 96, 64)]}


def fin1():
    """Short victory fanfare in B flat (also follows 'new track record')."""
    trumpet = [(0, T3, "F4", 104), (T3, T3, "Bb4", 106), (2 * T3, T3, "D5", 110),
               (1, 0.5, "F5", 116), (1.5, 0.25, "D5", 106), (1.75, 0.25, "F5", 110),
               (2, 2.5, "Bb5", 124)]
    trumpet2 = [(1, 0.5, "D5", 96), (1.5, 0.5, "Bb4", 96), (2, 2.5, "F5", 110)]
    trombone = [(1, 0.9, ["Bb2", "F3", "D4"], 104), (2, 2.5, ["Bb2", "F3", "D4", "F4"], 118)]
    timpani = roll(1, 2, 0.125, "F1", 70, 118) + [(2, 1.5, "Bb1", 124)]
    drums = [(0, 0.2, KICK, 100), (1, 0.2, KICK, 110), (2, 1, CRASH, 126), (2, 0.3, KICK, 126)]
    return {"tempo": 140, "end": 7.0, "parts": [
        part(56, 0, trumpet, 120, 60), part(56, 1, trumpet2, 104, 70),
        part(57, 2, trombone, 110, 56), part(47, 3, timpani, 110, 64),
        part(0, 9, drums, 100, 64)]}


def fin2():
    """Chequered-flag rock stabs in G with a tom run into the last chord."""
    g = ["G3", "D4", "G4", "B4"]
    c = ["C4", "E4", "G4", "C5"]
    d = ["D4", "F#4", "A4", "D5"]
    stabs = [(0, 0.4, g, 112), (0.75, 0.4, g, 108), (1.5, 0.4, c, 112),
             (2, 0.4, d, 116), (3, 3, g, 124)]
    guitar = [(b, length, [octave_down(n) for n in ch], v) for (b, length, ch, v) in stabs]
    bass = [(0, 0.4, "G2", 110), (0.75, 0.4, "G2", 106), (1.5, 0.4, "C2", 110),
            (2, 0.4, "D2", 112), (3, 3, "G1", 120)]
    drums = [(0, 1, CRASH, 112), (0, 0.2, KICK, 112), (0.75, 0.2, KICK, 106),
             (1.5, 0.2, SNARE, 110), (2, 0.2, KICK, 110)]
    drums += [(2.5 + i * 0.125, 0.12, t, 100 + 4 * i)
              for i, t in enumerate([TOM_HI, TOM_HI, TOM_MID, TOM_MID])]
    drums += [(3, 1, CRASH, 126), (3, 0.3, KICK, 126)]
    return {"tempo": 160, "end": 9.0, "parts": [
        part(61, 0, stabs, 118, 60), part(29, 1, guitar, 90, 44),
        part(33, 2, bass, 104, 64), part(0, 9, drums, 104, 64)]}


PIECES = {"title1": title1, "title2": title2, "title3": title3,
          "title4": title4, "fin1": fin1, "fin2": fin2}


def _vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def _track(events):
    """events: list of (tick, order, bytes). Sorted; note-offs sort first."""
    data = bytearray()
    now = 0
    for tick, _, msg in sorted(events, key=lambda e: (e[0], e[1], e[2])):
        data += _vlq(tick - now) + msg
        now = tick
    data += _vlq(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def midi_bytes(piece):
    """A type-1 standard MIDI file for one piece."""
    tempo_us = int(round(60_000_000 / piece["tempo"]))
    end_tick = int(round(piece["end"] * TICKS))
    meta = [(0, 0, b"\xff\x51\x03" + tempo_us.to_bytes(3, "big")),
            (0, 1, b"\xff\x58\x04\x04\x02\x18\x08"),
            # a final marker keeps the renderer running until the tail has rung out
            (end_tick, 2, b"\xff\x06\x03end")]
    tracks = [_track(meta)]
    for p in piece["parts"]:
        ch = p["channel"]
        ev = [(0, 0, bytes([0xB0 | ch, 7, p["volume"]])),
              (0, 0, bytes([0xB0 | ch, 10, p["pan"]]))]
        if ch != 9:
            ev.append((0, 1, bytes([0xC0 | ch, p["program"]])))
        for (beat, length, pitch, vel) in p["notes"]:
            on = int(round(beat * TICKS))
            off = max(on + 1, int(round((beat + length) * TICKS)))
            for n in pitch if isinstance(pitch, list) else [pitch]:
                key = note_number(n)
                ev.append((on, 3, bytes([0x90 | ch, key, vel])))
                ev.append((off, 2, bytes([0x80 | ch, key, 0])))
        tracks.append(_track(ev))
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS)
    return header + b"".join(tracks)


def write_all(folder):
    import os
    paths = {}
    for name, make in PIECES.items():
        path = os.path.join(folder, name + ".mid")
        with open(path, "wb") as f:
            f.write(midi_bytes(make()))
        paths[name] = path
    return paths


if __name__ == "__main__":
    import sys
    write_all(sys.argv[1] if len(sys.argv) > 1 else ".")
