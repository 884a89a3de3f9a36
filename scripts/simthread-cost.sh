#!/bin/bash
# What the simulation thread costs while level 0 plays: starts the built game
# in a virtual display, lets the level run for a while, then samples the
# thread named "simulation" for a number of seconds: its processor time and
# the times it was put on a processor (/proc/<pid>/task/<tid>/schedstat),
# its sleeps (voluntary context switches), and the game's frame counter
# (read from the process's memory, so nothing is added to the game).
#
#   scripts/simthread-cost.sh [build folder, default build] [seconds, default 10]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-10}

xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash -s "$build" "$seconds" <<'EOF'
set -euo pipefail
build=$1
seconds=$2
cd "$build"
./torvimo > simthread-cost.log 2>&1 &
game=$!
trap 'kill $game 2>/dev/null || true' EXIT
sleep 8  # the level is loaded and running by now

tid=$(grep -lx simulation /proc/$game/task/*/comm | head -1 | cut -d/ -f5)
counter=$(nm torvimo | awk '$3 == "gFrameCounter" { print $1 }')
base=$(awk -v exe="$(readlink -f torvimo)" '$6 == exe { split($1, r, "-"); print r[1]; exit }' /proc/$game/maps)
frames() { dd if=/proc/$game/mem bs=1 skip=$((0x$base + 0x$counter)) count=4 2>/dev/null | od -An -tu4 | tr -d ' '; }
sleeps() { awk '/^voluntary_ctxt_switches/ { print $2 }' /proc/$game/task/$tid/status; }

read -r cpu0 wait0 runs0 < /proc/$game/task/$tid/schedstat
sleeps0=$(sleeps)
frames0=$(frames)
sleep "$seconds"
read -r cpu1 wait1 runs1 < /proc/$game/task/$tid/schedstat
sleeps1=$(sleeps)
frames1=$(frames)

awk -v s="$seconds" -v cpu=$((cpu1 - cpu0)) -v runs=$((runs1 - runs0)) -v sl=$((sleeps1 - sleeps0)) \
    -v f=$((frames1 - frames0)) 'BEGIN {
    printf "over %d s: %d frames (%.1f a second)\n", s, f, f / s
    printf "simulation thread: %.2f%% of a core, %d times on a processor (%.2f a frame), %d sleeps (%.2f a frame)\n",
           cpu / (s * 1e7), runs, runs / f, sl, sl / f
}'
EOF
