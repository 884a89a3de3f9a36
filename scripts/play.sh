#!/usr/bin/env bash
# Installs what is missing, builds and starts the game from build/. Without a
# screen it plays a few seconds in a virtual display and saves a screenshot.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
# Only the game: the models, pictures and shaders it loads are files of the
# repository; the test and benchmark programs are left to test.sh.
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target torvimo -j"$(nproc)"
cd "$root/build"
if [ -n "${DISPLAY:-}" ]; then
  exec ./torvimo
fi

shot="$root/build/screenshot.png"
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash -c '
  ./torvimo > torvimo.log 2>&1 &
  game=$!
  sleep 8
  import -window root "$0"
  xdotool key Escape
  for i in $(seq 50); do kill -0 $game 2>/dev/null || break; sleep 0.1; done
  kill $game 2>/dev/null || true
  wait $game' "$shot"
echo "The game ran in a virtual display; its console is in $root/build/torvimo.log"
echo "Screenshot: $shot"
