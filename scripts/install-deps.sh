#!/usr/bin/env bash
# Installs the Debian packages of the given lists (one name a line, # starts
# a comment) that are missing. When another program holds the package
# manager (an automatic update just after boot, another install), it waits
# for it, up to TORVIMO_APT_WAIT seconds (default 300), instead of failing.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 PACKAGE-LIST..." >&2; exit 2; }
wanted=()
for list in "$@"; do
  mapfile -t -O "${#wanted[@]}" wanted < <(sed -e 's/#.*//' -e 's/^\s*//' -e 's/\s*$//' -e '/^$/d' "$list")
done
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
wait_limit="${TORVIMO_APT_WAIT:-300}"
deadline=$((SECONDS + wait_limit))

# apt-get update does not wait for the package lists' lock: while another
# program holds it, the update fails at once naming the lock, and is started
# again once that program is done.
updated=0
said=0
while [ "$updated" -eq 0 ]; do
  if output=$("${sudo_cmd[@]}" apt-get update -qq 2>&1); then
    updated=1
  elif grep -q "Could not get lock" <<<"$output" && [ "$SECONDS" -lt "$deadline" ]; then
    [ "$said" -eq 1 ] || echo "Waiting for the package manager, busy in another program (at most ${wait_limit} s) ..."
    said=1
    sleep 5
  else
    printf '%s\n' "$output" >&2
    exit 1
  fi
done
[ -z "$output" ] || printf '%s\n' "$output"

# The install waits for dpkg's lock itself, for what is left of the limit.
left=$((deadline - SECONDS))
[ "$left" -gt 0 ] || left=1
lock_check=$("${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=0 -qq check 2>&1 || true)
if grep -q "Could not get lock" <<<"$lock_check"; then
  echo "Waiting for the package manager, busy in another program (at most ${left} s) ..."
fi
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout="$left" install -y -qq --no-install-recommends "${missing[@]}"
