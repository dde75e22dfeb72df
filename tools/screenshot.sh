#!/usr/bin/env bash
# Renews docs/screenshot.png for the README: runs the program under a private
# Xvfb, waits about a second and grabs the window's client area.
# Usage: tools/screenshot.sh [path/to/hydraulic-hybrid]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/hydraulic-hybrid}
out=$root/docs/screenshot.png

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing" >&2; exit 1; }
done
[ -x "$program" ] || { echo "screenshot.sh: no program at $program; build it first" >&2; exit 1; }

tmp=$(mktemp -d)
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# -displayfd picks a free display, so this never collides with another server.
# 24-bit depth keeps the grab pixel-exact.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
  grep -q . "$tmp/display" 2>/dev/null && break
  sleep 0.1
done
display=$(head -n1 "$tmp/display")
[ -n "$display" ] || { echo "screenshot.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

# A window that opens under a resting pointer gets a move event, which would
# speed the playback up; park the pointer in the corner first.
xdotool mousemove 5 5

"$program" &
app=$!
window=""
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name 'Hydraulic hybrid' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  kill -0 "$app" 2>/dev/null || { echo "screenshot.sh: the program ended early" >&2; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "screenshot.sh: no window showed" >&2; exit 1; }

sleep 1
import -window "$window" "$tmp/shot.png"
# No time stamps in the file, so an unchanged picture gives unchanged bytes.
mkdir -p "$(dirname "$out")"
convert "$tmp/shot.png" -strip -define png:exclude-chunks=date,time "$out"
echo "wrote $out ($(identify -format '%wx%h' "$out"))"
