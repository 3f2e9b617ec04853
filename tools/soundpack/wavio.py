"""Minimal WAV reading and writing for the sound pack (standard library only).

The game's loader expects the plainest possible file: a 44-byte header made
of the RIFF header, a 16-byte "fmt " chunk (PCM, mono, 16 bit) and the
"data" chunk, nothing else.  write_pcm16 writes exactly that, and
header_problems() says what is wrong with any other file.
"""

import array
import struct
import sys

FORMAT_PCM = 1
FORMAT_FLOAT = 3
FORMAT_EXTENSIBLE = 0xFFFE


class Wav:
    def __init__(self, rate, samples):
        self.rate = rate          # frames per second
        self.samples = samples    # list of floats, mono, full scale = 1.0

    @property
    def seconds(self):
        return len(self.samples) / float(self.rate)


def _chunks(data):
    pos = 12
    while pos + 8 <= len(data):
        cid = data[pos:pos + 4]
        size = struct.unpack_from("<I", data, pos + 4)[0]
        yield cid, pos + 8, size
        pos += 8 + size + (size & 1)


def read(path):
    """Read a PCM16 / PCM24 / PCM32 / float32 WAV and mix it down to mono floats."""
    with open(path, "rb") as f:
        data = f.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("%s: not a RIFF WAVE file" % path)
    fmt = None
    body = None
    for cid, start, size in _chunks(data):
        if cid == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", data, start)
            if fmt[0] == FORMAT_EXTENSIBLE:
                sub = struct.unpack_from("<H", data, start + 24)[0]
                fmt = (sub,) + fmt[1:]
        elif cid == b"data":
            body = data[start:start + size]
    if fmt is None or body is None:
        raise ValueError("%s: missing fmt or data chunk" % path)
    tag, channels, rate, _, _, bits = fmt
    if tag == FORMAT_PCM and bits == 16:
        a = array.array("h")
        a.frombytes(body[:len(body) // 2 * 2])
        scale = 1.0 / 32768.0
    elif tag == FORMAT_PCM and bits == 32:
        a = array.array("i")
        a.frombytes(body[:len(body) // 4 * 4])
        scale = 1.0 / 2147483648.0
    elif tag == FORMAT_FLOAT and bits == 32:
        a = array.array("f")
        a.frombytes(body[:len(body) // 4 * 4])
        scale = 1.0
    else:
        raise ValueError("%s: unsupported format tag %d, %d bit" % (path, tag, bits))
    if sys.byteorder != "little":
        a.byteswap()
    if channels == 1:
        return Wav(rate, [x * scale for x in a])
    frames = len(a) // channels
    out = []
    for i in range(frames):
        s = 0.0
        for c in range(channels):
            s += a[i * channels + c]
        out.append(s * scale / channels)
    return Wav(rate, out)


def to_pcm16(samples, gain=1.0):
    """Round (no dither: the result must be reproducible) and clamp."""
    out = array.array("h")
    for x in samples:
        v = int(round(x * gain * 32768.0))
        if v > 32767:
            v = 32767
        elif v < -32768:
            v = -32768
        out.append(v)
    return out


def pcm16_bytes(rate, pcm):
    """The whole file: a plain 44-byte header followed by little-endian samples."""
    if sys.byteorder != "little":
        pcm = array.array("h", pcm)
        pcm.byteswap()
    body = pcm.tobytes()
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(body), b"WAVE",
                         b"fmt ", 16, FORMAT_PCM, 1, rate, rate * 2, 2, 16,
                         b"data", len(body))
    return header + body


def write_pcm16(path, rate, samples, gain=1.0):
    pcm = to_pcm16(samples, gain)
    with open(path, "wb") as f:
        f.write(pcm16_bytes(rate, pcm))
    return pcm


def header_problems(data):
    """List what keeps `data` (a file's bytes) from being a plain mono PCM16 WAV."""
    problems = []
    if len(data) < 44:
        return ["shorter than a 44-byte header"]
    (riff, riff_size, wave, fmt_id, fmt_size, tag, channels, rate, byte_rate,
     align, bits, data_id, data_size) = struct.unpack_from("<4sI4s4sIHHIIHH4sI", data)
    if riff != b"RIFF" or wave != b"WAVE":
        problems.append("not RIFF/WAVE")
    if fmt_id != b"fmt " or fmt_size != 16:
        problems.append("first chunk is not a 16-byte fmt chunk")
    if tag != FORMAT_PCM:
        problems.append("format tag %d is not PCM" % tag)
    if channels != 1:
        problems.append("%d channels, not mono" % channels)
    if bits != 16:
        problems.append("%d bits, not 16" % bits)
    if byte_rate != rate * 2 or align != 2:
        problems.append("byte rate / block align inconsistent with 16-bit mono")
    if data_id != b"data":
        problems.append("second chunk is %r, not data" % data_id)
    if data_size != len(data) - 44:
        problems.append("data chunk size %d but %d bytes follow the header"
                        % (data_size, len(data) - 44))
    if riff_size != len(data) - 8:
        problems.append("RIFF size %d does not match file length" % riff_size)
    if data_size % 2:
        problems.append("odd data size")
    return problems


def read_pcm16(path):
    """(rate, array('h')) of a plain mono PCM16 file; raises if it is not one."""
    with open(path, "rb") as f:
        data = f.read()
    problems = header_problems(data)
    if problems:
        raise ValueError("%s: %s" % (path, "; ".join(problems)))
    rate = struct.unpack_from("<I", data, 24)[0]
    pcm = array.array("h")
    pcm.frombytes(data[44:])
    if sys.byteorder != "little":
        pcm.byteswap()
    return rate, pcm
