# Sourced by the scripts that drive the real programs in a virtual X display
# (the end-to-end test, the live desktop test, the live benchmarks).

# needs_tools <tool...>: each tool must be installed. Without one the test
# is skipped (exit 77) on a developer's machine, but fails in continuous
# integration (CI set), where a skipped test would pass unnoticed.
needs_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null && continue
    if [[ -n "${CI:-}" ]]; then
      echo "FAIL: $tool is not installed (scripts/install-packages --tests)"
      exit 1
    fi
    echo "SKIP: $tool is not installed (scripts/install-packages --tests)"
    exit 77
  done
}

# start_x_session <folder> [Xvfb options...]: a virtual display of its own
# (Xvfb tells which number it took) with openbox on it, returning once the
# window manager is up. Exports DISPLAY; the packaged openbox configuration
# is used whatever the user has set up. The server's and the window
# manager's process ids are added to the caller's array `pids`, their logs
# kept in <folder>.
start_x_session() {
  local folder=$1
  shift
  mkdir -p "$folder"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "$@" 3>"$folder/display" \
    >"$folder/xvfb.log" 2>&1 &
  pids+=($!)
  local i
  for i in $(seq 200); do [[ -s "$folder/display" ]] && break; sleep 0.05; done
  [[ -s "$folder/display" ]] || { echo "Xvfb did not start:"; cat "$folder/xvfb.log"; return 1; }
  export DISPLAY=":$(cat "$folder/display")"
  unset WAYLAND_DISPLAY
  export XDG_CONFIG_HOME="$folder/config"
  openbox --sm-disable --startup "touch $folder/wm-ready" >"$folder/openbox.log" 2>&1 &
  pids+=($!)
  for i in $(seq 200); do [[ -e "$folder/wm-ready" ]] && break; sleep 0.05; done
  [[ -e "$folder/wm-ready" ]] || { echo "openbox did not start:"; cat "$folder/openbox.log"; return 1; }
}
