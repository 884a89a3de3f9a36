#!/usr/bin/env bash
# play.sh's part inside the virtual display: starts the game from the working
# directory, waits for its window, lets it play a few seconds, saves a
# screenshot of the screen and holds Esc until the game has ended. Exits with
# the game's status.
set -uo pipefail
shot="$1"
log="$2"
./torvimo >"$log" 2>&1 &
game=$!

# A child that has ended but is not yet collected stays listed as a zombie.
running() {
  local state
  state=$(ps -o stat= -p "$game" 2>/dev/null) || return 1
  [[ $state != Z* ]]
}

# Polls a condition until it holds, the game ends, or the limit (seconds)
# passes; the limits only stop a game that hangs. The game may end, or the
# limit pass, just after the condition was found false: it is tested once
# more then, so a failure is only reported when it is still false.
wait_for() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@"; do
    if ! running || [ "$SECONDS" -ge "$end" ]; then
      "$@"
      return
    fi
    sleep 0.1
  done
}

window=""
window_shown() {
  window=$(xdotool search --onlyvisible --name '^Torvimo Game$' 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
# The game names its physics actors on the console just before its first frame.
level_running() { grep -q '^Kugel ' "$log"; }
window_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
ended() { ! running; }

finish() {
  local status=0
  wait "$game" || status=$?
  exit "$status"
}

if ! wait_for 300 window_shown; then
  running || { echo "The game ended before its window showed." >&2; finish; }
  echo "The game's window did not show within 300 s; stopping it." >&2
  kill "$game"
  finish
fi

# The window shows before the level's models are loaded.
if ! wait_for 300 level_running; then
  running || { echo "The game ended before it reported its level running." >&2; finish; }
  echo "The game did not report its level running within 300 s." >&2
fi
# A few seconds of play, in which the ball drops to the floor. A game that
# has ended by then leaves no picture of itself to take.
sleep 3
running || { echo "The game ended by itself before the screenshot." >&2; finish; }
import -window root "$shot" || echo "The screenshot failed." >&2

# The game reads the keys once a frame: Esc stays down until the game has
# seen it and ended, however slowly its frames come. The keys go to the
# window with the input focus; without a window manager the game's own
# request may not have taken effect yet.
running || finish
xdotool windowfocus "$window" 2>/dev/null || true
if ! wait_for 30 window_focused; then
  running || finish
  echo "The game's window did not take the keyboard focus; Esc may not reach it." >&2
fi
xdotool keydown Escape
if ! wait_for 60 ended; then
  echo "The game did not end within 60 s of Esc held down; stopping it." >&2
  kill "$game" 2>/dev/null || true
fi
xdotool keyup Escape
finish
