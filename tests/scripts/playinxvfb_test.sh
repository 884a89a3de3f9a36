#!/usr/bin/env bash
# The play script's part inside the virtual display, run against a stand-in
# game and stand-ins of xdotool, import and ps: for each way the game can
# end, the script's exit status is the game's, it says exactly the lines
# that are true, and it leaves a screenshot only when the game was there.
# Usage: playinxvfb_test.sh path/to/play-in-xvfb.sh
set -u
script="$1"
here="$(cd "$(dirname "$0")" && pwd)"
REAL_PS="$(command -v ps)"
export REAL_PS
failures=0

# name | how the game ends | its status | script's status | screenshot | what the script says
cases=(
  "ends on Esc|on-esc|0|0|yes|"
  "ends with an error on Esc|on-esc|3|3|yes|"
  "ends between two looks after Esc|between-checks|0|0|yes|"
  "ends before its window|before-window|0|2|no|The game ended before its window showed."
  "ends before its level runs|before-level|0|1|no|The game ended before it reported its level running."
)

run_case() {
  local name ends game_status want_status want_shot want_said
  IFS='|' read -r name ends game_status want_status want_shot want_said <<<"$1"
  local dir
  dir="$(mktemp -d)"
  cp "$here/standin/torvimo" "$dir/"
  local status=0
  (cd "$dir" && PATH="$here/standin:$PATH" STANDIN_ENDS="$ends" STANDIN_STATUS="$game_status" \
    bash "$script" "$dir/shot.png" "$dir/console.log" 2>"$dir/said.txt") || status=$?
  local said shot=no
  said="$(cat "$dir/said.txt")"
  [ -f "$dir/shot.png" ] && shot=yes
  local wrong=""
  [ "$status" = "$want_status" ] || wrong+=" status $status, not $want_status;"
  [ "$said" = "$want_said" ] || wrong+=" it said \"$said\", not \"$want_said\";"
  [ "$shot" = "$want_shot" ] || wrong+=" screenshot $shot, not $want_shot;"
  if [ -n "$wrong" ]; then
    echo "FAILED: the game $name:$wrong"
    failures=$((failures + 1))
  else
    echo "ok: the game $name"
  fi
  rm -rf "$dir"
}

for c in "${cases[@]}"; do run_case "$c"; done
[ "$failures" -eq 0 ]
