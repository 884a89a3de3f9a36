#!/usr/bin/env bash
# play.sh and test.sh share build/: whichever of the two ran last, build/
# holds what the README's other commands need. A fresh checkout played is
# configured for the game alone (none of the test packages needed); test.sh
# adds the tests and benchmarks; a later play keeps them and everything else
# test.sh configured. The real scripts and the real cmake configure a
# checkout of links to this one; compiling, the game and the tests are
# stand-ins (a build takes minutes), as is the package install.
# Usage: buildfolder_test.sh SOURCE-ROOT
set -u
source_root="$1"
here="$(cd "$(dirname "$0")" && pwd)"
REAL_CMAKE="$(command -v cmake)"
export REAL_CMAKE
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export STANDIN_LOG="$work/standin.log"
checkout="$work/checkout"
build="$checkout/build"
mkdir -p "$checkout/scripts"
for entry in "$source_root"/*; do
  case "$(basename "$entry")" in
    build | build-* | scripts) ;;
    *) ln -s "$entry" "$checkout/$(basename "$entry")" ;;
  esac
done
cp "$source_root"/scripts/{play.sh,test.sh,build.sh} "$checkout/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$checkout/scripts/install-deps.sh"
chmod +x "$checkout/scripts/install-deps.sh"

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# runs NAME SCRIPT [VAR=value...]: one of the two README commands, without a screen.
runs() {
  local name="$1" script="$2"
  shift 2
  : >"$STANDIN_LOG"
  if ! (unset DISPLAY && env "$@" PATH="$here/standin-build:$PATH" bash "$checkout/scripts/$script" >"$work/said.txt" 2>&1); then
    fail "$name: $script ended with an error: $(cat "$work/said.txt")"
  fi
}
cached() { grep -s "^$1:" "$build/CMakeCache.txt" | cut -d= -f2-; }
is_target() { grep -q "^$1:" <<<"$targets"; }

# expect NAME TESTS-AND-BENCHMARKS(ON/OFF): what build/ holds after NAME.
expect() {
  local name="$1" wanted="$2"
  targets="$(ninja -C "$build" -t targets all 2>/dev/null)"
  local option
  for option in TORVIMO_TESTS TORVIMO_BENCH; do
    [ "$(cached "$option")" = "$wanted" ] || fail "$name: $option is '$(cached "$option")', not $wanted"
  done
  local target
  for target in fbx_freshload_bench level_tests; do
    if [ "$wanted" = ON ]; then
      is_target "$target" || fail "$name: build/ has no target $target"
    else
      ! is_target "$target" || fail "$name: build/ has the target $target"
    fi
  done
  is_target torvimo || fail "$name: build/ has no target torvimo"
  [ "$failures" -gt 0 ] || echo "ok: $name"
}

runs "play on a fresh checkout" play.sh
grep -q -- "--build $build --target torvimo" "$STANDIN_LOG" || fail "the play built $(cat "$STANDIN_LOG"), not the game"
expect "play on a fresh checkout" OFF

runs "test after a play" test.sh TORVIMO_QUICK=1
expect "test after a play" ON
flags="$(cached CMAKE_CXX_FLAGS_RELWITHDEBINFO)"

runs "play after a test" play.sh
grep -q -- "--build $build --target torvimo" "$STANDIN_LOG" || fail "the play built $(cat "$STANDIN_LOG"), not the game"
expect "play after a test" ON
# The same flags: a later test run does not rebuild everything.
[ "$(cached CMAKE_CXX_FLAGS_RELWITHDEBINFO)" = "$flags" ] ||
  fail "the play changed the compiler flags from '$flags' to '$(cached CMAKE_CXX_FLAGS_RELWITHDEBINFO)'"

[ "$failures" -eq 0 ]
