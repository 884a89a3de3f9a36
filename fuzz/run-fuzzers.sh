#!/usr/bin/env bash
# Builds every libFuzzer target with clang and runs each on a copy of its seed
# corpus for a bounded time. Exits non-zero when a target finds a crash (the
# reproducer is left in the work folder it prints).
#
#   FUZZ_SECONDS   total run time, shared among the targets
#                  (default: the sum of the times listed below)
#   FUZZ_BUILD_DIR build folder (default: build-fuzz beside the sources)
set -euo pipefail

# One line per target: name, seed corpus folder under fuzz/corpus, seconds.
TARGETS=(
  "fbx_fuzz fbx 60"
  "bmp_fuzz bmp 15"
  "mesh_fuzz mesh 30"
  "image_fuzz image 20"
)

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}

default_total=0
for entry in "${TARGETS[@]}"; do
  read -r _ _ seconds <<<"$entry"
  default_total=$((default_total + seconds))
done
total=${FUZZ_SECONDS:-$default_total}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DTORVIMO_FUZZ=ON \
  -DTORVIMO_TESTS=OFF -DTORVIMO_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
names=()
for entry in "${TARGETS[@]}"; do
  read -r name _ _ <<<"$entry"
  names+=("$name")
done
cmake --build "$build" --target "${names[@]}"

status=0
for entry in "${TARGETS[@]}"; do
  read -r name corpus seconds <<<"$entry"
  # This target's share of the total, in proportion to its listed time.
  share=$(( total * seconds / default_total ))
  [ "$share" -ge 1 ] || share=1
  work=$(mktemp -d "${TMPDIR:-/tmp}/$name.XXXXXX")
  mkdir -p "$work/corpus" "$work/artifacts"
  cp "$root/fuzz/corpus/$corpus"/* "$work/corpus/"
  echo "== $name: ${share}s, work folder $work"
  if ! "$build/fuzz/$name" -max_total_time="$share" -timeout=20 -rss_limit_mb=2048 -close_fd_mask=1 \
      -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$work/corpus" >"$work/log" 2>&1; then
    tail -n 60 "$work/log"
    echo "== $name FOUND A CRASH; reproducer in $work/artifacts/"
    status=1
  else
    grep -E '^stat::number_of_executed_units|^Done' "$work/log" || true
    rm -rf "$work"
  fi
done
exit $status
