#!/bin/sh
# Regenerates the replay that clears each shipped stage (tests/scenarios/replays/stageNNN.json)
# with the stage solver: one command per stage, waypoints leading the sun around obstacles.
#   tools/make_stage_replays.sh [BUILD_DIR] [STAGE...]    (default build/release, every stage)
set -e
cd "$(dirname "$0")/.."
build=${1:-build/release}
[ $# -gt 0 ] && shift
out=tests/scenarios/replays
solve() { n=$1; shift; printf 'stage %s: ' "$n"; "$build/stage_solver" "$out/stage$(printf %03d "$n").json" --stage "$n" "$@"; }
want() { [ -z "$only" ] || echo " $only " | grep -q " $1 "; }
only="$*"

want 1 && solve 1
want 2 && solve 2
exit 0
