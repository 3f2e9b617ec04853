#!/usr/bin/env bash
# The Windows game under Wine, measured as bench/live_programs.sh measures the
# Linux one, from the zip a player gets:
#  - the tick: windows_tick_bench.exe, 200 pause units on the live Windows
#    desktop through SDL's Windows audio (WASAPI, which Wine plays into the
#    rig's PulseAudio null sink), and the same ticks as heard in its
#    recording of the output;
#  - korvo.exe racing at level 3 for 60 s, and velo7.exe waiting at its menu
#    for 30 s after its announcement: CPU of the program's process, every
#    thread included, split into the main thread (the game) and the others
#    (SDL's audio thread, which mixes, and Wine's own sound threads,
#    winepulse_* and wine_mmdevapi*, whose work on Windows is the audio
#    engine's, outside the process: "without_wine_sound" leaves them out and
#    is the figure to hold beside Linux's); and beside it what the
#    wineserver spent meanwhile (on Windows the kernel does that work, and no
#    figure of a process shows it).
# Prints "name value unit" lines; a figure that cannot be measured is printed
# as "name n/a unit why".
#
#   windows_live.sh <zip> <windows_tick_bench.exe>
#
# Run it inside the Wine rig:
#   tests/windows/wine-rig -b build-windows run bench/windows_live.sh <zip> <exe>
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tests/lib/drive_game.sh"
source "$(dirname "${BASH_SOURCE[0]}")/cpu_share.sh"

zip=$(realpath "${1:?usage: windows_live.sh <zip> <windows_tick_bench.exe>}")
tick_bench=$(realpath "${2:?usage: windows_live.sh <zip> <windows_tick_bench.exe>}")
race_seconds="${VELO7_BENCH_RACE_SECONDS:-60}"
menu_seconds="${VELO7_BENCH_MENU_SECONDS:-30}"
token=qzvelrak
export LC_ALL=C.UTF-8

not_measured() {
  local why=$1
  shift
  for figure in "$@"; do echo "${figure%%:*} n/a ${figure##*:} $why"; done
}
tick_figures=(windows_tick_median:ms windows_tick_p99:ms windows_tick_max:ms
  windows_tick_off_by_over_2ms:ticks windows_waiting_in_pause_cpu:%core windows_tick_heard_p99:ms
  windows_tick_sounds_p99:ms)
race_figures=(windows_live_race_cpu:%core windows_live_race_cpu_main_thread:%core
  windows_live_race_cpu_other_threads:%core windows_live_race_cpu_wine_sound_threads:%core
  windows_live_race_cpu_without_wine_sound:%core windows_live_race_wineserver_cpu:%core)
menu_figures=(windows_live_menu_cpu:%core windows_live_menu_cpu_main_thread:%core
  windows_live_menu_cpu_other_threads:%core windows_live_menu_cpu_wine_sound_threads:%core
  windows_live_menu_cpu_without_wine_sound:%core windows_live_menu_wineserver_cpu:%core)

if [[ -z ${WINEPREFIX:-} || -z ${DISPLAY:-} ]]; then
  not_measured "not run inside tests/windows/wine-rig" "${tick_figures[@]}" "${race_figures[@]}" \
    "${menu_figures[@]}"
  exit 0
fi

scratch=$(mktemp -d /tmp/velo7-windows-bench-XXXXXX)
game="$scratch/Velo 7"
cleanup() {
  local pid
  for pid in $(pgrep -x 'velo7.exe|korvo.exe|windows_tick_be' || true); do
    [[ "$(readlink "/proc/$pid/cwd")" == "$game" ]] && kill "$pid" 2>/dev/null
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
note() { echo "# $*" >&2; }

python3 -m zipfile -e "$zip" "$scratch"
printf '1\r\n' >"$game/speakcfg.txt"
cd "$game"

note "windows tick: 200 pause units on the live desktop"
tick_lines=$(wine "$tick_bench" 2>"$scratch/tick.log" | tr -d '\r')
if grep -q '^windows_tick_median ' <<<"$tick_lines"; then
  echo "$tick_lines"
else
  not_measured "the tick benchmark failed: $(tail -n 1 "$scratch/tick.log")" "${tick_figures[@]}"
fi

# X key codes of a standard PC keyboard.
KEY_3=12 KEY_9=18 KEY_N=57
press() { for key in "$@"; do xdotool key "$key" 2>/dev/null; done; }

# pid of the program <name> running in the game folder.
program_pid() {
  local pid
  for pid in $(pgrep -x "$1" || true); do
    [[ "$(readlink "/proc/$pid/cwd")" == "$game" ]] && { echo "$pid"; return 0; }
  done
  return 1
}

# The ticks of Wine's own sound threads of process $1.
wine_sound_ticks() {
  local task total=0
  for task in /proc/"$1"/task/*; do
    case "$(cat "$task/comm" 2>/dev/null)" in
      winepulse* | wine_mmdevapi*) total=$((total + $(awk '{print $14 + $15}' "$task/stat"))) ;;
      *) ;;
    esac
  done
  echo "$total"
}
wineserver_pid() { pgrep -x "wineserver|wineserver64" | head -n 1; }

# measure <pid> <seconds> <prefix>: the process's CPU and the wineserver's
# over the window, as % of a core.
measure() {
  local pid=$1 seconds=$2 prefix=$3 server
  server=$(wineserver_pid)
  local before main_before server_before start after main_after server_after end
  local sound_before sound_after
  thread_table "$pid" >"$scratch/threads.before"
  before=$(cpu_ticks "$pid")
  main_before=$(main_ticks "$pid")
  sound_before=$(wine_sound_ticks "$pid")
  server_before=$(cpu_ticks "$server")
  start=$EPOCHREALTIME
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  main_after=$(main_ticks "$pid")
  sound_after=$(wine_sound_ticks "$pid")
  server_after=$(cpu_ticks "$server")
  end=$EPOCHREALTIME
  thread_table "$pid" >"$scratch/threads.after"
  [[ -n $before && -n $after && -n $main_before && -n $main_after ]] || return 1
  local wall sound
  wall=$(calc "$end - $start")
  cpu_shares "$prefix" "$wall" "$before" "$after" "$main_before" "$main_after"
  sound=$(calc "100 * ($sound_after - $sound_before) / $ticks_per_second / $wall")
  printf '%s %.2f %%core\n' "${prefix}_cpu_wine_sound_threads" "$sound"
  printf '%s %.2f %%core\n' "${prefix}_cpu_without_wine_sound" "$(calc "$cpu_total - $sound")"
  thread_shares "$prefix" "$wall" "$scratch/threads.before" "$scratch/threads.after"
  if [[ -n $server_before && -n $server_after ]]; then
    printf '%s %.2f %%core\n' "${prefix}_wineserver_cpu" \
      "$(calc "100 * ($server_after - $server_before) / $ticks_per_second / $wall")"
  fi
}

# korvo.exe with the token, level 3 and 9 laps; the answers go in when the
# prompts must be waiting for them, from the lengths of the sounds before
# them (as bench/live_programs.sh does), with a second more for Wine's start.
wine korvo.exe "$token" >"$scratch/korvo.log" 2>&1 &
sleep "$(calc "2.2 + $(sum_seconds "$game" wtt korvo edl) + 2.5")"
press $KEY_3
sleep "$(calc "0.4 + $(seconds_of "$game" ptnoltr) + 1.5")"
press $KEY_9
sleep 2
if ! race_pid=$(program_pid korvo.exe); then
  not_measured "korvo.exe did not start" "${race_figures[@]}"
  not_measured "no race ran before it" "${menu_figures[@]}"
  exit 0
fi

note "windows live race: korvo.exe, level 3, 9 laps, ${race_seconds} s"
(
  elapsed=0
  while ((elapsed < race_seconds)); do
    sleep 2
    elapsed=$((elapsed + 2))
    ((elapsed == 14)) && press Up
    case $((elapsed % 6)) in
      0) press Left ;;
      2) press Right ;;
      *) ;;
    esac
  done
) &
driver=$!
race_lines=$(measure "$race_pid" "$race_seconds" windows_live_race)
wait "$driver"

# Leaving the race hands over to the launcher, which proves the race ran.
launcher_pid=""
for _ in $(seq 20); do
  press Escape
  sleep 1.5
  press $KEY_N
  for _ in $(seq 10); do
    launcher_pid=$(program_pid velo7.exe) && break 2
    sleep 0.2
  done
done
if [[ -z $launcher_pid ]]; then
  not_measured "korvo.exe never handed over to the launcher: the race did not run" \
    "${race_figures[@]}"
  not_measured "no launcher" "${menu_figures[@]}"
  exit 0
fi
echo "$race_lines"
announcement=$(calc "1 + 0.2 + 7 * 0.3 + $(sum_seconds "$game" pnoc sn1 sn2 sn3 sn4 sn5 sn6 sn7 \
  zarin varnel korvo wexa borel ars eg) + 3")
note "windows menu: velo7.exe after its announcement (${announcement} s), ${menu_seconds} s"
sleep "$announcement"
measure "$launcher_pid" "$menu_seconds" windows_live_menu ||
  not_measured "the launcher ended" "${menu_figures[@]}"
