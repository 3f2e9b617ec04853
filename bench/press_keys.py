#!/usr/bin/env python3
"""Presses one key again and again on the X display and writes down when.

    press_keys.py KEYCODE COUNT MIN_GAP MAX_GAP OUTPUT

Each press is a key-down and a key-up through the XTEST extension, the way
xdotool types, but from one running process: the moment of each key-down is
known to a fraction of a millisecond (the wall clock just before the request
and just after the X server has handled it), where a fresh xdotool per key
takes tens of milliseconds to start. OUTPUT gets one line per press:
"<before> <after>" in seconds since 1970. The gaps between presses are drawn
between MIN_GAP and MAX_GAP seconds (the same on every run), so the presses
cannot fall into step with the game's ticks.

"""
import ctypes
import ctypes.util
import random
import sys
import time


def main():
    keycode, count = int(sys.argv[1]), int(sys.argv[2])
    low, high = float(sys.argv[3]), float(sys.argv[4])
    output = sys.argv[5]
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("press_keys.py: cannot open the X display")
    def press(code):
        before = time.time()
        xtst.XTestFakeKeyEvent(display, code, 1, 0)
        x11.XSync(display, 0)
        after = time.time()
        xtst.XTestFakeKeyEvent(display, code, 0, 0)
        x11.XSync(display, 0)
        return before, after

    gaps = random.Random(7)
    with open(output, "w") as out:
        for _ in range(count):
            time.sleep(gaps.uniform(low, high))
            before, after = press(keycode)
            out.write(f"{before:.6f} {after:.6f}\n")
            out.flush()


if __name__ == "__main__":
    main()
