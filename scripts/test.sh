#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite; in a
# virtual display when there is no screen. Then, unless TORVIMO_QUICK=1, the
# suite once more under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer, and a bounded run of every fuzz target.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh" "$root/scripts/packages-game.txt" "$root/scripts/packages-test.txt"

jobs="$(nproc)"
# -noreset: each level closes its X connection and opens a new one; a server
# that resets when its last client leaves refuses the next for a moment.
in_display() {
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"
  else
    "$@"
  fi
}

# Test builds carry line tables only (-g1): enough for every backtrace and
# sanitizer report, and far quicker to compile than full debug information.
optimised=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
unoptimised=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG")

echo "== build and test"
# play.sh builds the game alone in the same folder: the tests are asked for.
"$root/scripts/build.sh" "$root/build" -DTORVIMO_TESTS=ON -DTORVIMO_BENCH=ON "${optimised[@]}"
(cd "$root/build" && in_display ctest --output-on-failure -j"$jobs")

[ "${TORVIMO_QUICK:-0}" = "1" ] && exit 0

echo "== build and test with sanitizers"
# Unoptimised: the sanitizers find the same faults, and the build takes
# about half the time; the tests' time goes to the (uninstrumented) renderer.
# At -O1, as the address checker's documentation advises for speed, the
# build took 1.7 times the processor time and the suite only 3% less.
"$root/scripts/build.sh" "$root/build-asan" -DTORVIMO_SANITIZE=ON -DTORVIMO_BENCH=OFF "${unoptimised[@]}"
# intercept_tls_get_addr=0: the leak checker keeps its own record of the
# thread-local blocks of libraries loaded at run time (the GL driver's), and
# depending on where the heap happens to put things that record can hold a
# garbage range (its verbose log showed "DTLS 13 at 0x9b7-0x1800001ab9"),
# whose scan at exit crashes the checker ("Tracer caught signal 11": the
# level model's GL tests, on two cores, most runs). Our code keeps no such
# blocks: its thread-locals are the executables' own, which are still scanned.
# allocator_release_to_os_interval_ms=-1: the allocator keeps the free blocks
# of its size classes instead of handing their pages back to the system every
# five seconds. The software renderer frees and allocates close to a megabyte
# a frame in blocks of 64 KB and more; pages handed back were faulted in again
# a moment later, and each hand-back flushed the address translations of the
# cores the process's threads ran on: a fifth of a playthrough's processor
# time. What is checked stays the same (freed blocks still wait out the
# quarantine); a test process keeps up to 60 MB more.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0:allocator_release_to_os_interval_ms=-1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"
(cd "$root/build-asan" && in_display ctest --output-on-failure -j"$jobs")

echo "== fuzz"
FUZZ_BUILD_DIR="$root/build-fuzz" bash "$root/fuzz/run-fuzzers.sh"
