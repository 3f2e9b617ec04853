#!/usr/bin/env bash
# The window desktop on a virtual X display with a window manager, driven the
# way a player drives it: real key events (XTEST) to whichever window has the
# focus, a key held down across a program switch, a closed window, SIGTERM.
#
#   sdl_desktop_xvfb_test.sh PATH/TO/desktop_probe
#
# Exits 77 (skipped) when Xvfb, openbox or xdotool are missing, but fails
# for that in continuous integration.
set -euo pipefail

probe=$1
source "$(dirname "$0")/../lib/x_session.sh"
needs_tools Xvfb openbox xdotool

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log "$work"/*/*.log; do
    echo "--- $(basename "$log")"
    cat "$log"
  done
  exit 1
}

# Polls every 10 ms, for at most 10 s: the test waits only as long as the
# thing takes, and a hang fails instead of blocking.
wait_until() {
  local what=$1
  shift
  local deadline=$((${EPOCHREALTIME/./} + 10000000))
  until "$@"; do
    ((${EPOCHREALTIME/./} < deadline)) || fail "timed out waiting for $what"
    sleep 0.01
  done
}
has_line() { grep -qx -- "$2" "$1"; }
focused_window_is() { [[ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" == "$1" ]]; }
window_named() { xdotool search --name "^$1\$" >/dev/null 2>&1; }
keys_of() { sed -n "s/^$1 key //p" "$work/probes.log" | tr '\n' ' '; }

# A virtual X display with openbox on it. The first argument is the delay
# before a held key auto-repeats, in milliseconds.
start_display() {
  start_x_session "$work/x$1" -ardelay "$1" -arinterval 30 || fail "no virtual display"
}

# A short auto-repeat delay keeps the held-key cases quick.
start_display 150

# Titles without blanks: arguments of a started program are split at blanks.
# A yields a millisecond at a time; B, C and D wait for keys as the game's
# prompts do (--wait), which must take keys, the closed window and signals
# just as promptly.

# 1. The launcher's hand-over: A takes digit 1, starts B and ends at once
# while 1 is still held down and auto-repeating. B must get the focus, must
# not take the held 1, and must take every key after it.
"$probe" --name A --title probeA --start-on 49 --name B --title probeB \
  --retitle-on 50 Lap --wait 3600 >>"$work/probes.log" 2>&1 &
pids+=($!)
wait_until "A's window to get the focus" focused_window_is probeA
xdotool keydown 1
wait_until "B's window to get the focus" focused_window_is probeB
has_line "$work/probes.log" "A started" || fail "A did not start B"
sleep 0.4  # 1 is auto-repeating into B meanwhile
xdotool keyup 1
# Num_Lock is off in a new X server: the keypad gives navigation keys first.
# Shift, Num_Lock and Control alone give nothing; every other key its code.
xdotool key 1 4 a shift+b Escape space Left Up Right Down 87 84 90 \
  Num_Lock 87 90 Num_Lock F1 Return comma Home Tab BackSpace KP_Enter Delete Control_L 2
wait_until "B to take the keys" has_line "$work/probes.log" "B key 50"
expected="49 52 65 66 27 32 37 38 39 40 35 12 45 97 96 112 13 188 36 9 8 13 46 50 "
[[ "$(keys_of B)" == "$expected" ]] || fail "B got keys '$(keys_of B)', expected '$expected'"
wait_until "B's caption to change" window_named "Lap"

# Auto-repeat of a key pressed in the program is delivered (and shows that
# the held 1 above really did repeat into B and was ignored).
xdotool keydown Down
sleep 0.3
xdotool keyup Down
xdotool key 3
wait_until "B to take the 3" has_line "$work/probes.log" "B key 51"
downs=$(keys_of B | grep -o "40" | wc -l)
((downs >= 3)) || fail "a held Down gave $downs key-downs; auto-repeat is not delivered"

# B was started by A, so SIGINT reaches it with its default action, which
# SDL turns into a quit event.
kill -INT "$(xdotool getwindowfocus getwindowpid)"
wait_until "B to end on SIGINT" has_line "$work/probes.log" "B end 0"

# 2. A key held when the program starts and released before it repeats into
# the window gives no key-up to SDL; the next press of it must still count.
# No auto-repeat here, so that no repeat can reach the window first.
start_display 60000
xdotool keydown 7
"$probe" --name C --title probeC --wait 3600 >>"$work/probes.log" 2>&1 &
pids+=($!)
wait_until "C's window to get the focus" focused_window_is probeC
xdotool keyup 7
sleep 0.1  # C looks at the keyboard every millisecond while it waits for 7
xdotool key 7 8
wait_until "C to take the 8" has_line "$work/probes.log" "C key 56"
[[ "$(keys_of C)" == "55 56 " ]] || fail "C got keys '$(keys_of C)', expected '55 56 '"

# 3. Closing the window through the window manager, and SIGTERM, end the
# program cleanly.
xdotool key alt+F4
wait_until "C to end on closing" has_line "$work/probes.log" "C end 0"
# D runs SDL's audio part beside the window, as the game's programs do.
"$probe" --name D --title probeD --with-audio --wait 3600 >>"$work/probes.log" 2>&1 &
pids+=($!)
wait_until "D's window to get the focus" focused_window_is probeD
kill -TERM $!
wait_until "D to end on SIGTERM" has_line "$work/probes.log" "D end 0"
wait_until "D's audio to outlive its window" has_line "$work/probes.log" "D audio still up"

# 4. A game controller plugged in while the window waits for a key as a
# prompt does: its A and its held stick reach the key handler at once, the
# stick repeating as a held arrow does (every 40 ms after 90 ms: about ten
# in 0.4 s), and nothing after it is let go.
"$probe" --name E --title probeE --virtual-pad --wait 3600 >>"$work/probes.log" 2>&1 &
pids+=($!)
wait_until "E's controller to play" has_line "$work/probes.log" "E pad done"
pad_keys=$(keys_of E)
[[ $pad_keys =~ ^195\ (37\ ){6,12}$ ]] || fail "E got keys '$pad_keys', expected 195 then 37 repeated"
echo "passed"
