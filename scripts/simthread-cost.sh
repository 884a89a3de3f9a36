#!/bin/bash
# What the simulation thread costs while level 0 plays: starts the built game
# in a virtual display, lets the level run for a while, then samples the
# thread named "simulation" for a number of seconds: its processor time and
# the times it was put on a processor (/proc/<pid>/task/<tid>/schedstat),
# its sleeps (voluntary context switches, each ended by one wake-up), the
# game's frame counter and the physics layer's count of fixed steps (both
# read from the process's memory, so nothing is added to the game's work).
# The goal: the thread wakes at most once a step, and at most 60 times a
# second (the game's step is 1/60 s).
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
symbol() { nm torvimo | awk -v name="$1" '$3 == name { print $1 }'; }
counter=$(symbol gFrameCounter)
stepCounter=$(symbol gPhysicsStepCount)
base=$(awk -v exe="$(readlink -f torvimo)" '$6 == exe { split($1, r, "-"); print r[1]; exit }' /proc/$game/maps)
memory() { dd if=/proc/$game/mem bs=1 skip=$((0x$base + 0x$1)) count=$2 2>/dev/null | od -An -tu$2 | tr -d ' '; }
frames() { memory $counter 4; }
steps() { memory $stepCounter 8; }
sleeps() { awk '/^voluntary_ctxt_switches/ { print $2 }' /proc/$game/task/$tid/status; }

read -r cpu0 wait0 runs0 < /proc/$game/task/$tid/schedstat
sleeps0=$(sleeps)
frames0=$(frames)
steps0=$(steps)
sleep "$seconds"
read -r cpu1 wait1 runs1 < /proc/$game/task/$tid/schedstat
sleeps1=$(sleeps)
frames1=$(frames)
steps1=$(steps)

awk -v s="$seconds" -v cpu=$((cpu1 - cpu0)) -v runs=$((runs1 - runs0)) -v sl=$((sleeps1 - sleeps0)) \
    -v f=$((frames1 - frames0)) -v st=$((steps1 - steps0)) 'BEGIN {
    printf "over %d s: %d frames (%.1f a second), %d physics steps (%.1f a second)\n", s, f, f / s, st, st / s
    printf "simulation thread: %.2f%% of a core, %d times on a processor (%.2f a frame), %d sleeps (%.2f a frame, %.2f a step, %.1f a second)\n",
           cpu / (s * 1e7), runs, runs / f, sl, sl / f, st ? sl / st : 0, sl / s
    met = sl <= st && sl <= 60 * s + 1  # a step of slack for the edges of the window
    printf "goal, at most one wake-up a step and 60 a second: %s\n", met ? "met" : "NOT met"
}'
EOF
