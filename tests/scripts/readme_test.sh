#!/usr/bin/env bash
# The README's commands run as written when copied from the file. Always:
# each line of its command blocks is one whole command bash accepts; no
# command in either README carries a table's escape (\|, which a copy from
# the raw file keeps and which then matches nothing); every virtual display
# is started with -noreset (the game opens a new X connection for each
# level). Given a build folder with the benchmarks, for every command line:
# the programs, scripts and files it names are there (build/ standing for
# that folder), the targets it builds are targets of it, and every test or
# benchmark filter picks at least one (listed, not run).
# Usage: readme_test.sh SOURCE-ROOT [BUILD-FOLDER]
set -u
root="$1"
build="${2:-}"
readme="$root/README.md"
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# "NUMBER:TEXT" for each line inside the README's fenced blocks, and
# "NUMBER:```" where a block starts.
fence='```'
block_lines() { awk '/^```/ { inside = !inside; if (inside) print FNR ":" $0; next } inside { print FNR ":" $0 }' "$readme"; }
command_count() { block_lines | grep -vc ":$fence"; }

for file in "$readme" "$root/bench/README.md"; do
  while IFS=: read -r number _; do
    fail "${file#"$root"/}:$number holds a table's escape (\\|)"
  done < <(grep -n '\\|' "$file")
  while IFS=: read -r number _; do
    fail "${file#"$root"/}:$number starts a virtual display without -noreset"
  done < <(grep -n 'xvfb-run' "$file" | grep -v -- '-noreset')
done
while IFS= read -r entry; do
  number="${entry%%:*}"
  line="${entry#*:}"
  [[ $line == "$fence"* ]] && continue
  bash -n -c "$line" 2>/dev/null || fail "README.md:$number is not a whole command: $line"
done < <(block_lines)

if [ -z "$build" ]; then
  [ "$failures" -eq 0 ] && echo "ok: the README's $(command_count) command lines"
  exit $((failures > 0))
fi

targets() {
  if [ -f "$build/build.ninja" ]; then
    ninja -C "$build" -t targets all | sed 's/:.*//'
  else
    cmake --build "$build" --target help | sed -n 's/^\.\.\. //p'
  fi
}
known_targets="$(targets)"

# The README's paths are relative to the repository root, or to build/ after
# "cd build" (outside a subshell, for the rest of its block); build/ is the
# folder under test.
folder="$root"
resolve() {
  local path="$1"
  if [ "$folder" = "$root" ] && [[ $path == build || $path == build/* ]]; then
    echo "$build${path#build}"
  elif [[ $path == /* ]]; then
    echo "$path"
  else
    echo "$folder/$path"
  fi
}

# How many tests or benchmarks a program's filter picks: listed, not run.
picked() {
  local program="$1"
  shift
  case "$*" in
    *--benchmark_filter=*) (cd "$folder" && "$program" "$@" --benchmark_list_tests=true 2>/dev/null) | grep -c . ;;
    *--gtest_filter=*) (cd "$folder" && "$program" "$@" --gtest_list_tests 2>/dev/null) | grep -c '^  ' ;;
    *) echo 1 ;;
  esac
}

# check_command NUMBER WORDS...: one simple command of a README line.
check_command() {
  local number="$1"
  shift
  # Wrappers that run the rest as a command: their own options go first.
  while [ $# -gt 0 ]; do
    case "$1" in
      bash) shift ;;
      xvfb-run)
        shift
        while [[ ${1:-} == -* ]]; do
          case "$1" in -s | -n | -e | -f | -p | -w) shift 2 ;; *) shift ;; esac
        done
        ;;
      taskset) shift 3 ;;
      *) break ;;
    esac
  done
  [ $# -gt 0 ] || return
  local program="$1"
  shift
  case "$program" in
    cd)
      folder="$(resolve "$1")"
      [ -d "$folder" ] || fail "README.md:$number: no folder $1 to change to"
      return
      ;;
    cmake)
      # Configuring is not tried here: it would change the build folder.
      [ "${1:-}" = --build ] || return
      local word in_targets=0
      for word in "$@"; do
        case "$word" in
          --target) in_targets=1 ;;
          -*) in_targets=0 ;;
          *) if [ "$in_targets" = 1 ] && ! grep -qx -- "$word" <<<"$known_targets"; then
               fail "README.md:$number: the build has no target $word"
             fi ;;
        esac
      done
      return
      ;;
  esac
  local path
  if [[ $program == */* ]]; then
    path="$(resolve "$program")"
    [ -f "$path" ] || { fail "README.md:$number: no program $program"; return; }
  else
    path="$(command -v "$program")" || { fail "README.md:$number: no program $program on the path"; return; }
  fi
  local word
  for word in "$@"; do
    [[ $word != -* && $word == */* && ! -e $(resolve "$word") ]] && fail "README.md:$number: no file $word"
  done
  if [ "$program" = ctest ]; then
    local total
    total="$(cd "$folder" && ctest -N "$@" | sed -n 's/^Total Tests: //p')"
    [ "${total:-0}" -gt 0 ] || fail "README.md:$number: ctest $* picks no test"
  elif [ "$(picked "$path" "$@")" -eq 0 ]; then
    fail "README.md:$number: $program $* picks nothing"
  fi
}

while IFS= read -r entry; do
  number="${entry%%:*}"
  line="${entry#*:}"
  # A block's lines run one after another, in the folder the last left.
  [[ $line == "$fence"* ]] && { folder="$root"; continue; }
  [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
  bash -n -c "$line" 2>/dev/null || continue  # said above
  # A whole line in a subshell keeps its folder change to itself.
  restore=""
  if [[ $line =~ ^\((.*)\)$ ]]; then
    line="${BASH_REMATCH[1]}"
    restore="$folder"
  fi
  # What this check does not follow is refused, rather than passed unseen.
  unquoted="$(sed -e "s/'[^']*'//g" -e 's/"[^"]*"//g' -e 's/[[:space:]]#.*//' <<<"$line")"
  if [[ $unquoted == *[\|\;\<\>\(\)]* || $line == *[\`\$]* ]]; then
    fail "README.md:$number: pipes, lists, subshells, redirections and expansions are not checked: $line"
    continue
  fi
  # One command after another, as the line runs them.
  while [ -n "$line" ]; do
    part="${line%%&&*}"
    [ "$part" = "$line" ] && line="" || line="${line#*&&}"
    eval "words=( $part
    )"
    [ "${#words[@]}" -gt 0 ] && check_command "$number" "${words[@]}"
  done
  [ -z "$restore" ] || folder="$restore"
done < <(block_lines)

[ "$failures" -eq 0 ] && echo "ok: the README's $(command_count) command lines, with the programs of $build"
[ "$failures" -eq 0 ]
