#!/bin/sh
# Regenerates the replay that clears each shipped stage (tests/scenarios/replays/stageNNN.json)
# with the stage solver: one command per stage, waypoints leading the sun around obstacles.
#   tools/make_stage_replays.sh [BUILD_DIR] [STAGE...]    (default build/release, every stage)
set -e
cd "$(dirname "$0")/.."
build=${1:-build/release}
[ $# -gt 0 ] && shift
out=tests/scenarios/replays
# Each stage's search is kept beside its replay in solver_plays.tsv (stage, plays of the stage
# the search took, ropes, the frame it clears at): the difficulty table reads it.
plays=$out/solver_plays.tsv
solve() {
    n=$1; shift
    log=$(mktemp)
    printf 'stage %s: ' "$n"
    "$build/stage_solver" "$out/stage$(printf %03d "$n").json" --stage "$n" "$@" | tee "$log"
    found=$(sed -n 's/^cleared with \([0-9]*\) ropes at frame \([0-9]*\) (\([0-9]*\) plays)$/\3\t\1\t\2/p' "$log")
    rm -f "$log"
    [ -n "$found" ] || { echo "stage $n: the solver found no way" >&2; exit 1; }
    # One writer at a time: several stages may be solved side by side.
    (
        flock 9
        { [ -f "$plays" ] && awk -F'\t' -v n="$n" '$1 != n' "$plays"; printf '%s\t%s\n' "$n" "$found"; } |
            sort -n >"$plays.new" && mv "$plays.new" "$plays"
    ) 9>"$build/solver_plays.lock"
}
want() { [ -z "$only" ] || echo " $only " | grep -q " $1 "; }
only="$*"

want 1 && solve 1
want 2 && solve 2
want 3 && solve 3
want 4 && solve 4 --via -1.1,1.4
# Stage 4 again through its checkpoint: the prefix is that replay's first five ropes (the sun
# passes the lantern), a fall, "No thanks", retry and start; the solver clears it from the perch.
want 4 && printf 'stage 4 from its checkpoint: ' &&
    "$build/stage_solver" "$out/checkpoint_stage004.json" --stage 4 --frames 3000 \
        --prefix "$out/checkpoint_stage004_prefix.json"
# The rewarded retry: each prefix fails the run (stage 1 a steep rope knocks the sun off its
# ledge, stage 4 the checkpoint replay's fall, stage 19 the bomb's blast), watches the video
# to its end and closes it; its last event is the frame the new run starts. The solver
# clears the stage from the sun the video put back.
for n in 1 4 19; do
    want $n && printf 'stage %s after a retry video: ' "$n" &&
        "$build/stage_solver" "$out/video_retry_stage$(printf %03d "$n").json" --stage "$n" \
            --frames 3000 --prefix "$out/video_retry_stage$(printf %03d "$n")_prefix.json"
done
want 5 && solve 5
want 6 && solve 6
want 7 && solve 7
want 8 && solve 8
want 9 && solve 9
want 10 && solve 10
want 11 && solve 11 --drag 0,1.6,3.2,1.6 --via 0,1.6
want 12 && solve 12
want 13 && solve 13
want 14 && solve 14 --budget 4000
want 15 && solve 15 --budget 5000
# World 2
want 16 && solve 16
want 17 && solve 17
want 18 && solve 18
want 19 && solve 19
want 20 && solve 20
want 21 && solve 21
want 22 && solve 22
want 23 && solve 23
want 24 && solve 24
want 25 && solve 25
want 26 && solve 26
want 27 && solve 27
want 28 && solve 28 --via -2.5,3.2 --budget 4000
want 29 && solve 29
want 30 && solve 30 --budget 4000
# World 3
want 31 && solve 31
want 32 && solve 32
want 33 && solve 33 --via 1.4,-0.6 --via -1.0,2.0 --budget 3000
want 34 && solve 34 --budget 3000
want 35 && solve 35
want 36 && solve 36
want 37 && solve 37
want 38 && solve 38
want 39 && solve 39
want 40 && solve 40 --via 0,1.2 --via -2.6,3.8
want 41 && solve 41
want 42 && solve 42
# Stage 43 from a prefix: the first six ropes of its earlier replay lift the sun into the
# channel by the right wall; the search takes over from there (a plain search finds no way
# past the upper windmill, which turns anticlockwise on screen as a RIGHT one).
want 43 && solve 43 --prefix "$out/stage043_prefix.json" --budget 3000
want 44 && solve 44 --via 1,6 --via -1.5,10 --budget 6000
want 45 && solve 45 --budget 4000
exit 0
