#!/usr/bin/env bash
# Page Down in a real race program in a virtual X display: three presses
# take 9 dB off everything heard from that moment on (read off the race's
# recording), the options file keeps the master step, and the race program
# still hands over to the launcher as before.
#   volume_keys_test.sh <game folder>
set -euo pipefail

game="${1:?usage: volume_keys_test.sh <game folder>}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../lib/x_session.sh"
source "$here/../lib/drive_game.sh"
source "$here/../lib/scratch_game.sh"
needs_tools Xvfb openbox xdotool python3

scratch_game "$game"
printf '1\r\n' >speakcfg.txt
start_x_session "$scratch/x"

export SDL_AUDIODRIVER=dummy  # silent, but clocked like a real device
export VELO7_RECORD="$scratch/rec"
token=qzvelrak
KEY_1=10 KEY_N=57 KEY_PAGE_DOWN=117 KEY_ESCAPE=Escape

fail() { echo "FAIL: $*"; exit 1; }

./korvo "$token" &
pids+=($!)
# Level 1 (no opponents) and one lap; the car then stands idling on the
# start line, so the race's sound is mostly one steady engine.
echo "korvo: level 1, 1 lap"
sleep 6
for _ in 1 2 3 4; do xdotool key $KEY_1; sleep 1.5; done
sleep 6
echo "Page Down three times"
pressed_ns=$(date +%s%N)
for _ in 1 2 3; do xdotool key $KEY_PAGE_DOWN; sleep 0.15; done
sleep 6
[[ -f options.txt ]] || fail "no options.txt after Page Down"
grep -q $'^master 7\r$' options.txt || fail "options.txt holds: $(tr '\r' ' ' <options.txt)"
running korvo || fail "korvo ended"

echo "Escape, N: back to the launcher"
press_until 60 'running velo7 "$token"' $KEY_ESCAPE $KEY_N || fail "korvo did not hand back"
for _ in $(seq 50); do running korvo || break; sleep 0.1; done
running korvo && fail "korvo did not end after starting the launcher"

recording=$(ls "$VELO7_RECORD"/korvo-*.wav | head -n 1)
python3 - "$recording" "${recording%.wav}.blocks.txt" "$pressed_ns" <<'PY' || fail "the recording does not show a 9 dB step"
import array, math, sys, wave
with wave.open(sys.argv[1]) as w:
    rate = w.getframerate()
    data = array.array("h", w.readframes(w.getnframes()))
left = data[0::2]
second = rate
def rms(a, b):
    part = left[int(a * rate):int(b * rate)]
    return math.sqrt(sum(v * v for v in part) / max(1, len(part))) if part else 0.0
def db(x):
    return 20 * math.log10(x) if x > 0 else -200.0
length = len(left) / rate
def level(a, b):
    # The level of the quietest quarter of the half seconds from a to b:
    # the idling engine, whatever sounds come and go over it.
    parts = sorted(db(rms(a + 0.5 * i, a + 0.5 * (i + 1))) for i in range(int((b - a) / 0.5)))
    return parts[len(parts) // 4]
# When the keys were pressed, in the recording: from the block the device
# took last before them (its first frame and the wall clock then).
pressed = int(sys.argv[3])
blocks = [tuple(int(v) for v in line.split()) for line in open(sys.argv[2]) if line.strip()]
first_frame, _, wall = max((b for b in blocks if b[2] <= pressed), key=lambda b: b[2])
t = (first_frame + (pressed - wall) * rate / 1e9) / rate
# The idling engine in the 3.5 s before the presses against the 3 s after
# them (the three presses and their clicks take half a second); the race is
# left 6 s later.
fall = level(t - 3.5, t) - level(t + 1.0, t + 4.0)
print("fall at the presses: %.2f dB at %.2f s of %.2f s" % (fall, t, length))
sys.exit(0 if abs(fall - 9.0) <= 0.5 else 1)
PY
echo "PASS"
