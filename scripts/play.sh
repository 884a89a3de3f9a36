#!/usr/bin/env bash
# Installs what the game needs, builds it and starts it from build/. Without
# a screen it plays a few seconds in a virtual display, saves a screenshot,
# ends the game with Esc as a person would, and exits with the game's status.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" "$root/scripts/packages-game.txt"
# Only the game: the models, pictures and shaders it loads are files of the
# repository; the test and benchmark programs are left to test.sh. A build/
# that is configured already (by test.sh, say) keeps its options, so its
# tests and benchmarks stay there; a fresh one is configured for the game
# alone, which needs none of their packages.
echo "Building the game in build/: the first time up to a minute or two, later only what changed."
if [ -f "$root/build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$root/build" >/dev/null
else
  cmake -S "$root" -B "$root/build" -G Ninja -DTORVIMO_TESTS=OFF -DTORVIMO_BENCH=OFF >/dev/null
fi
cmake --build "$root/build" --target torvimo -j"$(nproc)"
cd "$root/build"
if [ -n "${DISPLAY:-}" ]; then
  echo "Starting the game; Esc or closing its window ends it."
  exec ./torvimo
fi

shot="$root/build/screenshot.png"
log="$root/build/torvimo.log"
rm -f "$shot" "$log"
echo "No screen: playing a few seconds in a virtual display, then ending the game with Esc."
status=0
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$root/scripts/play-in-xvfb.sh" "$shot" "$log" || status=$?
if [ -f "$log" ]; then
  echo "The game ran in a virtual display; its console is in $log"
else
  echo "The game did not start: the virtual display did not (see above)."
fi
if [ -f "$shot" ]; then
  echo "Screenshot: $shot"
else
  echo "No screenshot: the lines above say why, the console may say more."
fi
[ "$status" -eq 0 ] || echo "The game ended with status $status"
exit "$status"
