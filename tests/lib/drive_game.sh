# Sourced by the scripts that play the real programs with injected keys (the
# end-to-end tests on Linux and under Wine, the live benchmarks).

# press_until <seconds> <condition> <key codes...>: presses the keys in turn,
# one every 0.3 to 0.6 s, until the condition holds. The spacing varies so the
# presses cannot fall into step with the prompts they cut short.
press_until() {
  local limit=$1 condition=$2
  shift 2
  local deadline=$((SECONDS + limit))
  while ! eval "$condition"; do
    ((SECONDS < deadline)) || return 1
    for key in "$@"; do
      xdotool key "$key" 2>/dev/null || true
      sleep "0.$((3 + RANDOM % 4))"
      eval "$condition" && return 0
    done
  done
}

# calc <expression>: arithmetic with fractions.
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }

# seconds_of <folder> <sound>: how long <folder>/<sound>.wav plays at its own
# rate (the byte rate from its header).
seconds_of() {
  local file="$1/$2.wav" rate size
  rate=$(od -An -t u4 -j 28 -N 4 "$file" | tr -d ' ')
  size=$(stat -c %s "$file")
  calc "($size - 44) / $rate"
}

# sum_seconds <folder> <sound...>: the sounds one after another.
sum_seconds() {
  local folder=$1 total=0 name
  shift
  for name in "$@"; do total=$(calc "$total + $(seconds_of "$folder" "$name")"); done
  echo "$total"
}
