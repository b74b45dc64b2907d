#!/usr/bin/env bash
# An idle stage in a real window on Xvfb: the game sits at the READY card of a stage and
# this prints the CPU it uses (all its threads, as a share of one core, over the last
# seconds of the run) and its anonymous memory (RssAnon) at the end. Goals: at most 10 % of
# one core and 60 MB.
# Usage: bench/windowed_idle.sh [build dir] [stage] [seconds measured]
# Environment: DRAWING=auto|gpu|raster (default: the game's own choice), CPUS=list to pin
# the game and its display server to (taskset).
set -euo pipefail
build="${1:-build/release}"
stage="${2:-1}"
seconds="${3:-10}"
work="$(mktemp -d)"
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "$0")/../scripts/xvfb-window.sh"
DISPLAY="$display" SDL_AUDIODRIVER=dummy "${pin[@]}" "$build/sunrise" --data-dir "$work/data" \
  --stage "$stage" "${drawing[@]}" --log "$work/game.log" &
game=$!
ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
sleep 3  # start-up and the stage's first frames
hz="$(getconf CLK_TCK)"
t0="$(ticks)"
s0="$(date +%s.%N)"
sleep "$seconds"
t1="$(ticks)"
s1="$(date +%s.%N)"
anon="$(awk '/^RssAnon/ {print $2}' "/proc/$game/status")"
sed -n 's/.*display: \(drawn by .*\)/\1/p' "$work/game.log" | head -1
awk -v t="$((t1 - t0))" -v hz="$hz" -v a="$s0" -v b="$s1" \
  'BEGIN {printf "idle CPU: %.1f %% of one core over %.1f s\n", 100 * t / hz / (b - a), b - a}'
awk -v kb="$anon" 'BEGIN {printf "anonymous memory (RssAnon): %.1f MB\n", kb / 1024}'
