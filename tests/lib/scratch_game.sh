# Sourced by the Linux end-to-end tests: a copy of the game folder to play in,
# with no settings or records, whose programs are ended and which is removed
# when the test ends.

# scratch_game <game folder>: sets $scratch (the game is in $scratch/game),
# $pids (add the programs the test starts), and enters the copy.
scratch_game() {
  scratch=$(mktemp -d)
  pids=()
  trap scratch_game_cleanup EXIT
  cp -r "$1" "$scratch/game"
  rm -f "$scratch"/game/*.txt "$scratch"/game/*.rec
  cd "$scratch/game"
}

scratch_game_cleanup() {
  local pid
  for pid in $(pgrep -x 'velo7|varnel|zarin|korvo|borel|wexa'); do
    [[ "$(readlink "/proc/$pid/cwd")" == "$scratch/game" ]] && kill "$pid" 2>/dev/null
  done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}

# running <name> [text]: a program of that name runs in the scratch game
# folder; with a second argument, its command line must hold it too.
running() {
  local pid
  for pid in $(pgrep -x "$1"); do
    [[ "$(readlink "/proc/$pid/cwd")" == "$scratch/game" ]] || continue
    [[ -z "${2:-}" ]] && return 0
    tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q -- "$2" && return 0
  done
  return 1
}
