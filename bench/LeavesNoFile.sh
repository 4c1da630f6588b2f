#!/bin/bash
# Runs one bench invocation with HOME, the XDG folders and TMPDIR in a fresh folder, and fails when
# it leaves a file in that home or temporary folder, a bench folder in the real /tmp, or a file
# summary in the real cache. Usage: LeavesNoFile.sh <bench> [arguments...]
set -u
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
mkdir -p "$fresh/home" "$fresh/tmp"
real_cache="${XDG_CACHE_HOME:-${HOME:-/nonexistent}/.cache}/zarvet-joblogdb"
listing() {
  (cd "$fresh" && find . | sort)
  find /tmp -maxdepth 1 \( -name 'zarvet-bench-*' -o -name 'discovery-bench-*' \) -newer "$fresh" 2>/dev/null | sort
  ls -a "$real_cache" 2>/dev/null | sort
}
before=$(listing)
touch "$fresh"
env HOME="$fresh/home" XDG_CACHE_HOME="$fresh/home/.cache" XDG_DATA_HOME="$fresh/home/.local/share" \
  XDG_CONFIG_HOME="$fresh/home/.config" XDG_RUNTIME_DIR="$fresh/tmp" TMPDIR="$fresh/tmp" "$@" >"$fresh.out" 2>&1
status=$?
after=$(listing)
rm -f "$fresh.out"
if [ "$status" -ne 0 ]; then
  echo "the bench failed ($status)"
  exit 1
fi
if [ "$before" != "$after" ]; then
  echo "files left behind:"
  diff <(echo "$before") <(echo "$after")
  exit 1
fi
