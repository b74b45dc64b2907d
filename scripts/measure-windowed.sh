#!/usr/bin/env bash
# Windowed frame times under a virtual display: replays a stage for a number of frames in a
# real window on Xvfb, prints which drawing path ran, then the --frame-stats record.
# Usage: scripts/measure-windowed.sh [build dir] [replay] [frames] [stage]
# Environment: DRAWING=auto|gpu|raster (default: the game's own choice, auto), CPUS=list to pin the game and its
# display server to (taskset, e.g. CPUS=2,3).
set -euo pipefail
build="${1:-build/release}"
replay="${2:-tests/scenarios/replays/clear_stage1.json}"
frames="${3:-1800}"  # 30 s at 60 frames per second
stage="${4:-1}"
work="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
. "$(dirname "$0")/xvfb-window.sh"
DISPLAY="$display" SDL_AUDIODRIVER=dummy "${pin[@]}" "$build/sunrise" --data-dir "$work/data" \
  --stage "$stage" --replay "$replay" --frames "$frames" "${drawing[@]}" \
  --frame-stats "$work/stats.json"
sed -n 's/.*"drawing":"\([^"]*\)","renderer":"\([^"]*\)".*/drawing path: \1 (renderer: \2)/p' \
  "$work/stats.json"
cat "$work/stats.json"
echo
