#!/usr/bin/env bash
# The real programs as a player runs them, in a virtual X display with a
# window manager, keys typed with xdotool, sound to whatever SDL finds (the
# caller's PulseAudio null sink on a machine without a sound card):
#  - korvo racing at level 3 for 60 s: CPU of the whole process, every
#    thread included (the audio callback is part of the program);
#  - the launcher waiting at its menu for 30 s after its announcement;
#  - with --latency, start to first sound of the launcher and a race program
#    (from the exec to the device taking the block of the first sound);
#    and key to output, from each key to the first output frame
#    it changes, read off recordings: first of the output path alone (a real
#    window that clicks at every key, key_click), then of a second race with
#    the lane key C pressed again and again, which also tells the wait for
#    the race's tick apart from the rest.
# Prints "name value unit" lines; a figure that cannot be measured is printed
# as "name n/a unit why", never left out.
#
#   live_programs.sh <game folder> [--latency <folder of the benchmark programs>]
#   VELO7_BENCH_KEEP=1  keep the scratch folder (the recordings, the logs)
#   VELO7_BENCH_FIRST_SOUND_ONLY=1  with --latency: start to first sound alone
#   VELO7_BENCH_FIRST_SOUND_RUNS=n  start each program n times (3)
set -uo pipefail

game="${1:?usage: live_programs.sh <game folder> [--latency <benchmark programs>]}"
bench_dir=""
[[ "${2:-}" == "--latency" ]] && bench_dir="${3:?--latency needs the folder of the benchmark programs}"
race_seconds="${VELO7_BENCH_RACE_SECONDS:-60}"
menu_seconds="${VELO7_BENCH_MENU_SECONDS:-30}"
token=qzvelrak

not_measured() {
  local why=$1
  shift
  # Each figure is given as name:unit.
  for figure in "$@"; do echo "${figure%%:*} n/a ${figure##*:} $why"; done
}
race_figures=(live_race_cpu:%core live_race_cpu_main_thread:%core live_race_cpu_other_threads:%core)
menu_figures=(live_menu_cpu:%core live_menu_cpu_main_thread:%core live_menu_cpu_other_threads:%core)
click_figures=(key_to_output_median:ms key_to_output_p90:ms key_to_output_max:ms
  key_to_start_median:ms start_to_output_median:ms start_to_output_max:ms
  keys_measured:keys keys_not_found:keys keys_untimed:keys)
latency_figures=(race_key_to_output_median:ms race_key_to_output_p90:ms race_key_to_output_max:ms
  race_tick_wait_median:ms race_after_tick_median:ms race_after_tick_max:ms
  race_keys_measured:keys race_keys_not_found:keys race_keys_untimed:keys)
all_figures=("${race_figures[@]}" "${menu_figures[@]}")
[[ -n "$bench_dir" ]] && all_figures+=("${click_figures[@]}" "${latency_figures[@]}")

for tool in Xvfb openbox xdotool python3; do
  if ! command -v "$tool" >/dev/null; then
    not_measured "no $tool installed" "${all_figures[@]}"
    exit 0
  fi
done

scratch=$(mktemp -d /tmp/velo7-live-bench-XXXXXX)
pids=()
cleanup() {
  local pid
  for name in velo7 varnel zarin korvo borel wexa; do
    for pid in $(pgrep -x "$name"); do
      [[ "$(readlink "/proc/$pid/cwd")" == "$scratch/game" ]] && kill "$pid" 2>/dev/null
    done
  done
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  if [[ -n "${VELO7_BENCH_KEEP:-}" ]]; then
    echo "# kept: $scratch (recordings, logs)" >&2
  else
    rm -rf "$scratch"
  fi
}
trap cleanup EXIT

note() { echo "# $*" >&2; }

source "$(dirname "$0")/../tests/lib/x_session.sh"
source "$(dirname "$0")/../tests/lib/drive_game.sh"
source "$(dirname "$0")/cpu_share.sh"
if ! start_x_session "$scratch/x" >&2; then
  not_measured "no virtual display" "${all_figures[@]}"
  exit 0
fi

# X key codes of a standard PC keyboard; a lone digit given to xdotool would
# be read as the name of a key, so the digits go by code.
KEY_1=10 KEY_3=12 KEY_9=18 KEY_N=57 KEY_C=54

# Key to output on the output path alone: key_click, a real window on this
# display and the real sound control, clicks at every key while press_keys.py
# presses C 40 times 0.3 to 0.7 s apart (a click lasts 30 ms), the output
# recorded. Keys not answered are counted by the analyser, never waited for.
measure_clicks() {
  local clicks=40 ready="$scratch/click-ready" recordings="$scratch/click-recordings"
  mkdir -p "$recordings"
  note "key to output, the output path alone: key_click, $clicks keys"
  VELO7_RECORD="$recordings" "$bench_dir/key_click" "$ready" "$clicks" \
    2>"$scratch/key_click.log" &
  local pid=$!
  pids+=("$pid")
  for _ in $(seq 200); do
    [[ -e "$ready" ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if [[ ! -e "$ready" ]]; then
    not_measured "key_click did not start: $(tail -1 "$scratch/key_click.log")" \
      "${click_figures[@]}"
    return
  fi
  python3 "$(dirname "$0")/press_keys.py" $KEY_C "$clicks" 0.3 0.7 "$scratch/click-presses"
  # Time for the last click to be played; then a program still waiting for
  # keys that never came is ended, and its recording closed, by SIGTERM.
  sleep 1
  kill "$pid" 2>/dev/null
  wait "$pid"
  grep -h '^#' "$scratch/key_click.log" >&2
  local recording
  recording=$(ls "$recordings"/key_click-*.wav 2>/dev/null | head -1)
  if [[ -z "$recording" ]]; then
    not_measured "key_click left no recording" "${click_figures[@]}"
    return
  fi
  "$bench_dir/click_latency" "$recording" "$scratch/click-presses" ||
    not_measured "no click found in the recording" "${click_figures[@]}"
}
# A fresh game folder: the speakers already checked, no records.
fresh_game() {
  rm -rf "$scratch/game"
  cp -r "$game" "$scratch/game"
  rm -f "$scratch"/game/*.txt "$scratch"/game/*.rec
  printf '1\r\n' >"$scratch/game/speakcfg.txt"
}

# Start to first sound: <program> [arguments] started afresh, recorded, the
# wall clock noted just before its exec; ended once its first sounds must
# have been played. The launcher's first sound is its title jingle; a race
# program's is its first prompt, after the five pause units it starts with.
# Measured twice. First with the sound server's sink kept running by a
# silent stream of its own, as a sink playing to a device is: the program's
# own start-up. Then with the sink idle between runs, as the null sink of a
# machine without a sound card leaves it: that sink renders in periods of
# about a second while no stream plays, and a new stream's first request
# waits for the period's end (a bare SDL program sees the same: its first
# stream after the server starts is asked for at once, a later one after
# about 970 ms), so those figures are mostly the server's.
first_sound_runs() {
  local name=$1 program=$2 runs=${VELO7_BENCH_FIRST_SOUND_RUNS:-3} run pid
  shift 2
  local recordings="$scratch/first-$name" starts="$scratch/first-$name.starts"
  rm -rf "$recordings" "$starts"
  mkdir -p "$recordings"
  note "start to first sound: $name, $runs runs"
  for run in $(seq "$runs"); do
    fresh_game
    (cd "$scratch/game" && echo "$EPOCHREALTIME" >>"$starts" &&
      VELO7_RECORD="$recordings/$run" exec "./$program" "$@" >"$scratch/first.log" 2>&1) &
    pid=$!
    sleep 3
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  local files=()
  for run in $(seq "$runs"); do
    files+=("$(ls "$recordings/$run/$program"-*-1.wav 2>/dev/null | head -1)")
  done
  "$bench_dir/first_sound" "$name" "$starts" "${files[@]}" ||
    not_measured "no first sound found in the recordings" \
      "${name}_start_to_first_sound_median:ms" "${name}_start_to_first_sound_max:ms" \
      "${name}_start_to_first_block_median:ms" "${name}_first_sound_runs:runs"
}
measure_first_sound() {
  local program=$1 keeper=""
  shift
  if command -v pacat >/dev/null && pactl info >/dev/null 2>&1; then
    pacat --playback --latency-msec=20 /dev/zero >/dev/null 2>&1 &
    keeper=$!
    sleep 0.5
    first_sound_runs "$program" "$program" "$@"
    kill "$keeper" 2>/dev/null
    wait "$keeper" 2>/dev/null
    sleep 1.5
  else
    not_measured "no sound server to keep running (pacat, pactl)" \
      "${program}_start_to_first_sound_median:ms" "${program}_start_to_first_sound_max:ms" \
      "${program}_start_to_first_block_median:ms" "${program}_first_sound_runs:runs"
  fi
  first_sound_runs "${program}_idle_sink" "$program" "$@"
}
if [[ -n "$bench_dir" ]]; then
  measure_first_sound velo7
  measure_first_sound korvo "$token"
  [[ -n "${VELO7_BENCH_FIRST_SOUND_ONLY:-}" ]] && exit 0
  measure_clicks
fi

# pid of the program <name> running in the scratch game folder.
program_pid() {
  local pid
  for pid in $(pgrep -x "$1"); do
    [[ "$(readlink "/proc/$pid/cwd")" == "$scratch/game" ]] && { echo "$pid"; return 0; }
  done
  return 1
}

# measure <pid> <seconds> <prefix>: prints the process's CPU as % of a core
# over the window, split into its main thread and the others.
measure() {
  local pid=$1 seconds=$2 prefix=$3
  local before after main_before main_after start end
  thread_table "$pid" >"$scratch/threads.before"
  before=$(cpu_ticks "$pid")
  main_before=$(main_ticks "$pid")
  start=$EPOCHREALTIME
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  main_after=$(main_ticks "$pid")
  end=$EPOCHREALTIME
  thread_table "$pid" >"$scratch/threads.after"
  if [[ -z "$after" || -z "$before" ]]; then
    return 1
  fi
  local wall
  wall=$(calc "$end - $start")
  cpu_shares "$prefix" "$wall" "$before" "$after" "$main_before" "$main_after"
  thread_shares "$prefix" "$wall" "$scratch/threads.before" "$scratch/threads.after"
}

# press <X key code or name>...: one key each, as a player types them.
press() {
  for key in "$@"; do xdotool key "$key" 2>/dev/null; done
}

# Starts korvo with the launch token and answers its prompts: level <1-3>
# and 9 laps. The answers go in when the prompts must be waiting for them
# (worked out from the lengths of the sounds before them, with room to
# spare): a digit typed while a prompt is still being spoken would be taken
# for the next question. Echoes korvo's pid once the race runs.
start_race() {
  local level_key=$1
  (cd "$scratch/game" && exec ./korvo "$token" >"$scratch/korvo.log" 2>&1) &
  pids+=($!)
  local pid=$!
  # Pause units: 5 + 1 + 2 + 4 before the level prompt, 4 before the laps
  # prompt, 10 with the engine idling before the race clock starts.
  local to_level to_laps
  to_level=$(calc "1.2 + $(sum_seconds "$scratch/game" wtt korvo edl) + 2.5")
  to_laps=$(calc "0.4 + $(seconds_of "$scratch/game" ptnoltr) + 1.5")
  sleep "$to_level"
  press "$level_key"
  sleep "$to_laps"
  press $KEY_9
  sleep 2
  kill -0 "$pid" 2>/dev/null || return 1
  echo "$pid"
}

# Leaves the race (Escape, then N for "no more racing"): korvo hands over to
# the launcher, which proves the race was running. Echoes the launcher's pid.
leave_race() {
  local pid
  for _ in $(seq 20); do
    press Escape
    sleep 1.5
    press $KEY_N
    for _ in $(seq 10); do
      pid=$(program_pid velo7) && { echo "$pid"; return 0; }
      sleep 0.2
    done
  done
  return 1
}

# Steering and the up-shift through a race of <seconds>: the car passes
# 100 in low gear after about 12 s and shifts up then.
drive() {
  local seconds=$1 elapsed=0 shifted=0
  while ((elapsed < seconds)); do
    sleep 2
    elapsed=$((elapsed + 2))
    if ((!shifted && elapsed >= 14)); then
      press Up
      shifted=1
    fi
    case $((elapsed % 6)) in
      0) press Left ;;
      2) press Right ;;
      *) ;;
    esac
  done
}

fresh_game
note "live race: korvo, level 3, 9 laps, ${race_seconds} s"
race_pid=$(start_race $KEY_3) || race_pid=""
if [[ -z "$race_pid" ]]; then
  not_measured "korvo did not start" "${race_figures[@]}"
  not_measured "no race ran before it" "${menu_figures[@]}"
else
  drive "$race_seconds" &
  driver=$!
  race_lines=$(measure "$race_pid" "$race_seconds" live_race)
  wait "$driver"
  if launcher_pid=$(leave_race); then
    echo "$race_lines"
    # The launcher back from a race goes straight to its menu; the
    # announcement is its first prompt and each item, with its pauses.
    announcement=$(calc "1 + 0.2 + 7 * 0.3 + $(sum_seconds "$scratch/game" pnoc sn1 sn2 sn3 sn4 sn5 sn6 sn7 \
      zarin varnel korvo wexa borel ars eg) + 3")
    note "menu: velo7 after its announcement (${announcement} s), ${menu_seconds} s"
    sleep "$announcement"
    measure "$launcher_pid" "$menu_seconds" live_menu ||
      not_measured "the launcher ended" "${menu_figures[@]}"
    kill "$launcher_pid" 2>/dev/null
  else
    not_measured "korvo never handed over to the launcher: the race did not run" \
      "${race_figures[@]}"
    not_measured "no launcher" "${menu_figures[@]}"
  fi
fi

[[ -z "$bench_dir" ]] && exit 0
# Key to output in a race: korvo at level 1 (no opponents' engines over the
# words looked for), recorded, the lane key C pressed 20 times 0.8 to 1.4 s
# apart (a lane word lasts about 0.6 s). No steering key may be pressed: the
# race keeps one pending key, and a steering key would take C's place. So
# the car, undriven, drifts in the turns, reaches the edge about 31 s into
# the race and crashes at about 33 s; the presses end about 23 s in. During
# a crash the race answers no keys, so keys pressed then would only count
# as not found. The presses come from one process that notes when each went
# down (press_keys.py); xdotool takes tens of milliseconds to start, too
# long to time a key by.
fresh_game
mkdir -p "$scratch/recordings"
note "key to output: korvo, level 1, recorded, C pressed 20 times"
export VELO7_RECORD="$scratch/recordings"
race_pid=$(start_race $KEY_1) || race_pid=""
unset VELO7_RECORD
if [[ -z "$race_pid" ]]; then
  not_measured "korvo did not start" "${latency_figures[@]}"
  exit 0
fi
python3 "$(dirname "$0")/press_keys.py" $KEY_C 20 0.8 1.4 "$scratch/presses"
# Leaving the race silences it: the last lane word must have been said whole.
sleep 1.5
if ! launcher_pid=$(leave_race); then
  not_measured "korvo never handed over to the launcher: the race did not run" \
    "${latency_figures[@]}"
  exit 0
fi
kill "$launcher_pid" 2>/dev/null
recording=$(ls "$scratch"/recordings/korvo-*.wav 2>/dev/null | head -1)
if [[ -z "$recording" ]]; then
  not_measured "korvo left no recording" "${latency_figures[@]}"
  exit 0
fi
"$bench_dir/key_latency" "$scratch/game" "$recording" "$scratch/presses" ||
  not_measured "no lane word found in the recording" "${latency_figures[@]}"
