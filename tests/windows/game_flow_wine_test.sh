#!/usr/bin/env bash
# The Windows game as a player gets it, under Wine: the zip unzipped into a
# folder whose path has blanks and a letter outside ASCII, and the real
# programs handing over to each other there. The launcher starts a track by
# its full path, with the launch token, and ends; the track hands back the
# same way; the settings files are written into the game folder. Keys are
# injected with xdotool as raw X key codes into whatever window has the
# focus, so this also proves that each new window takes the keyboard.
#
#   game_flow_wine_test.sh <zip>
#
# Run it inside the Wine rig, which provides the display, the window manager,
# the sound server and the wineserver:
#   tests/windows/wine-rig -b build-windows run tests/windows/game_flow_wine_test.sh <zip>
#
# Keys are pressed again and again until the expected effect shows (a file, a
# process), so the test does not depend on how long each prompt lasts.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/drive_game.sh"

zip=$(realpath "${1:?usage: game_flow_wine_test.sh <zip>}")
[[ -n ${WINEPREFIX:-} && -n ${DISPLAY:-} ]] || { echo "FAIL: run inside tests/windows/wine-rig"; exit 1; }
for tool in wine xdotool python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
# Wine maps Unix file names to Windows ones through the locale's encoding.
export LC_ALL=C.UTF-8

scratch=$(mktemp -d)
place="$scratch/Spiele für alle"
game="$place/Velo 7"
programs='velo7.exe|zarin.exe|varnel.exe|korvo.exe|wexa.exe|borel.exe'

# Programs of this test: the name, running in the unzipped game folder.
# ours <name> [token]: with a second argument, its command line must hold it
# (Wine puts a program's arguments in its Linux command line).
ours() {
  local pid
  for pid in $(pgrep -x "$1" || true); do
    [[ "$(readlink "/proc/$pid/cwd")" == "$game" ]] || continue
    [[ -z "${2:-}" ]] && { echo "$pid"; return 0; }
    tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q -- "$2" && { echo "$pid"; return 0; }
  done
  return 1
}
running() { ours "$@" >/dev/null; }

cleanup() {
  local pid
  for pid in $(pgrep -x "$programs" || true); do
    [[ "$(readlink "/proc/$pid/cwd")" == "$game" ]] && kill "$pid" 2>/dev/null
  done
  rm -rf "$scratch"
}
trap cleanup EXIT

mkdir -p "$place"
python3 -m zipfile -e "$zip" "$place"
[[ -f "$game/velo7.exe" ]] || { echo "FAIL: the zip has no Velo 7/velo7.exe"; exit 1; }
cd "$game"

token=qzvelrak
# X key codes of a standard PC keyboard (Escape by name: a lone digit would
# be taken for the digit key of that name).
KEY_1=10 KEY_3=12 KEY_7=16 KEY_Y=29 KEY_N=57 KEY_ESCAPE=Escape

fail() {
  echo "FAIL: $*"
  echo "the window with the focus: $(xdotool getactivewindow getwindowname 2>&1)"
  ps -eo pid,comm,args | grep -E "$programs" | grep -v grep || true
  # What the programs said (their standard error, inherited from the
  # launcher) and what they noted in their log.
  tail -n 30 "$scratch/velo7.log" 2>/dev/null || true
  tail -n 30 "$game/velo7.log" 2>/dev/null || true
  exit 1
}

# wait_until <seconds> <condition>
wait_until() {
  local deadline=$((SECONDS + $1))
  until eval "$2"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# The window with the focus fills the screen's width: it was maximised.
focused_window_maximised() {
  local width screen
  width=$(xdotool getactivewindow getwindowgeometry 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
  screen=$(xdotool getdisplaygeometry | cut -d' ' -f1)
  [[ -n $width ]] && ((width * 10 >= screen * 9))
}

wine velo7.exe >"$scratch/velo7.log" 2>&1 &

echo "speaker check: Y"
press_until 120 '[[ -f speakcfg.txt ]]' $KEY_Y || fail "the speaker check was never answered"
[[ "$(cat speakcfg.txt)" == $'1\r' ]] || fail "speakcfg.txt holds '$(cat speakcfg.txt)'"
[[ "$(cat speechsp.txt)" == $'11025\r' ]] || fail "speechsp.txt holds '$(cat speechsp.txt)'"
wait_until 10 focused_window_maximised || fail "the launcher's window is not maximised"

echo "menu: 3 starts korvo.exe with the token"
press_until 60 'running korvo.exe $token' $KEY_3 || fail "korvo.exe was not started with the token"
wait_until 10 '! running velo7.exe' || fail "the launcher did not end after starting korvo.exe"

echo "korvo: level 1, 1 lap, Escape, N"
press_until 120 'running velo7.exe $token' $KEY_1 $KEY_ESCAPE $KEY_N ||
  fail "korvo.exe did not hand back to the launcher"
wait_until 10 '! running korvo.exe' || fail "korvo.exe did not end after starting the launcher"
wait_until 10 focused_window_maximised || fail "the launcher's second window is not maximised"

echo "goodbye: 7 ends the launcher"
press_until 60 '! running velo7.exe' $KEY_7 || fail "the launcher did not say goodbye"
for file in speakcfg.txt speechsp.txt; do
  [[ -f $file ]] || fail "$file is not in the game folder"
done
stray=$(find . -maxdepth 1 -name '.*.tmp-*' | head -n 1)
[[ -z $stray ]] || fail "a temporary file was left behind: $stray"
echo "PASS"
