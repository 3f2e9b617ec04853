#!/usr/bin/env bash
# The real programs working together in a real (virtual) X display with a
# window manager: the launcher starts a track, the track hands back to the
# launcher, the speech-rate menu rewrites its file. Keys are injected with
# xdotool as raw X key codes into whatever window has the focus, so this also
# proves every new window takes the keyboard.
#
# Keys are pressed again and again until the expected effect shows (a file,
# a process), so the test does not depend on how long each prompt lasts.
#   game_flow_test.sh <game folder>
set -euo pipefail

game="${1:?usage: game_flow_test.sh <game folder>}"
source "$(dirname "$0")/../lib/x_session.sh"
source "$(dirname "$0")/../lib/drive_game.sh"
source "$(dirname "$0")/../lib/scratch_game.sh"
needs_tools Xvfb openbox xdotool

scratch_game "$game"

start_x_session "$scratch/x"

# The spacing of the keys below is drawn from this seed, printed so that a
# failure can be replayed: VELO7_E2E_SEED=<seed> game_flow_test.sh ...
seed=${VELO7_E2E_SEED:-$((SRANDOM % 1000000))}
echo "key spacing seed: $seed"
RANDOM=$seed

export SDL_AUDIODRIVER=dummy  # silent, but clocked like a real device
token=qzvelrak

# X key codes of a standard PC keyboard (Escape by name: a lone digit would
# be taken for the digit key of that name).
KEY_1=10 KEY_3=12 KEY_6=15 KEY_7=16 KEY_Y=29 KEY_N=57 KEY_S=39 KEY_K=45 KEY_ESCAPE=Escape

fail() { echo "FAIL: $*"; ps -ef | grep -E 'velo7|varnel|zarin|korvo|borel|wexa' | grep -v grep || true; exit 1; }
running_with_token() { running "$1" "$token"; }

./velo7 &
pids+=($!)

echo "speaker check: Y"
press_until 90 '[[ -f speakcfg.txt ]]' $KEY_Y || fail "the speaker check was never answered"
[[ "$(cat speakcfg.txt)" == $'1\r' ]] || fail "speakcfg.txt holds '$(cat speakcfg.txt)'"
[[ "$(cat speechsp.txt)" == $'11025\r' ]] || fail "speechsp.txt holds '$(cat speechsp.txt)'"

echo "menu: 3 starts korvo with the token"
press_until 60 'running_with_token korvo' $KEY_3 || fail "korvo was not started with the token"
for _ in $(seq 50); do running velo7 || break; sleep 0.1; done
running velo7 && fail "the launcher did not end after starting korvo"

echo "korvo: level 1, 1 lap, Escape, N"
press_until 120 'running_with_token velo7' $KEY_1 $KEY_ESCAPE $KEY_N ||
  fail "korvo did not hand back to the launcher"
for _ in $(seq 50); do running korvo || break; sleep 0.1; done
running korvo && fail "korvo did not end after starting the launcher"

echo "launcher again: 6, S, K rewrites the speech rate"
press_until 90 '[[ "$(cat speechsp.txt)" != $'"'"'11025\r'"'"' ]]' $KEY_6 $KEY_S $KEY_K ||
  fail "the speech rate was never rewritten"
rate=$(tr -d '\r' <speechsp.txt)
((rate < 11025 && (11025 - rate) % 500 == 0)) || fail "speechsp.txt holds '$rate'"

echo "goodbye: 7 ends the launcher"
press_until 60 '! running velo7' $KEY_K $KEY_7 || fail "the launcher did not say goodbye"
echo "PASS"
