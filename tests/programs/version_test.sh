#!/usr/bin/env bash
# Every program of the game answers --version with the game's version, and
# does so before it looks for a display, a terminal or a sound device: it is
# started here with a display named that does not exist and no terminal, where
# anything else ends in "no display ... and no terminal" (exit code 2). Asked
# along with the launch token, it is not a version request, so a program
# started by another is never turned into one.
#   version_test.sh <game folder> <version>
set -uo pipefail

game="${1:?usage: version_test.sh <game folder> <version>}"
version="${2:?usage: version_test.sh <game folder> <version>}"
cd "$game" || exit 1
export DISPLAY=:987 SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY

err_file=$(mktemp)
trap 'rm -f "$err_file"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for program in velo7 zarin varnel korvo wexa borel; do
  out=$(./"$program" --version </dev/null 2>"$err_file")
  code=$?
  err=$(cat "$err_file")
  [[ $code -eq 0 ]] || fail "$program --version ended with exit code $code ($err)"
  [[ $out == "Velo 7 $version" ]] || fail "$program --version printed '$out'"
  [[ -z $err ]] || fail "$program --version wrote to standard error: $err"

  out=$(./"$program" qzvelrak --version </dev/null 2>/dev/null)
  code=$?
  [[ $code -eq 2 && $out != *"$version"* ]] ||
    fail "$program with the launch token and --version gave exit code $code and '$out'"
done
((failures == 0)) && echo "PASS"
exit $((failures > 0))
