#!/bin/sh
# Measures every shipped stage with the naive player (tools/naive_player.cpp) and writes the
# difficulty table, docs/difficulty.md: per stage the naive clear rate, ropes a clear took, the
# median time to clear and the plays the stage solver's search took (from the file
# tools/make_stage_replays.sh keeps beside the replays); for the timed stages the margin a
# player has; per world its clear rate; each boss beside its world's median.
#   tools/measure_difficulty.sh [BUILD_DIR] [ATTEMPTS] [HABIT]
#   (default build/release, 20 attempts, climb; three stages at a time, at low priority)
set -e
cd "$(dirname "$0")/.."
build=${1:-build/release}
attempts=${2:-20}
habit=${3:-climb}
stages=45
# Timed stages: a light bomb's fuse (19, 29, 38) or the villain's first throw (45).
timed=" 19 29 38 45 "
out=docs/difficulty.md
plays=tests/scenarios/replays/solver_plays.tsv
player="$build/naive_player"
[ -x "$player" ] || { echo "measure_difficulty: no $player (build it first)" >&2; exit 1; }
[ -f "$plays" ] || { echo "measure_difficulty: no $plays (tools/make_stage_replays.sh writes it)" >&2; exit 1; }
rows=$(mktemp)
idle=$(mktemp)
trap 'rm -f "$rows" "$idle"' EXIT
seq 1 "$stages" | nice -n 19 xargs -P 3 -I N \
    "$player" --stage N --attempts "$attempts" --habit "$habit" --seed 1 --tsv >"$rows"
# How long a timed stage lasts when nobody draws: the bomb blows, the thrown sun is lost.
for n in $timed; do nice -n 19 "$player" --stage "$n" --attempts 1 --habit idle --tsv; done >"$idle"
sort -n "$rows" | awk -F'\t' -v attempts="$attempts" -v habit="$habit" -v timed="$timed" \
    -v playsFile="$plays" -v idleFile="$idle" '
function median(list, n,   i, j, t) {
    for (i = 2; i <= n; i++)
        for (j = i; j > 1 && list[j - 1] > list[j]; j--) { t = list[j]; list[j] = list[j - 1]; list[j - 1] = t }
    return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
}
BEGIN {
    # solver_plays.tsv: stage, plays, ropes, the frame the replay clears at (START is frame 10)
    while ((getline row < playsFile) > 0) { split(row, f, "\t"); plays[f[1]] = f[2]; solverClear[f[1]] = f[4] - 10 }
    while ((getline row < idleFile) > 0) { split(row, f, "\t"); lasts[f[1]] = f[7] }
}
{
    stage = $1; world = int((stage - 1) / 15) + 1
    rate[stage] = 100 * $3 / $2; clears[world] += $3; tries[world] += $2
    n[world]++; rates[world, n[world]] = rate[stage]; solved[world, n[world]] = plays[stage]
    margin = "–"
    if (index(timed, " " stage " ")) {
        if (stage % 15 == 0)
            margin = sprintf("thrown sun lost after %d frames (%.1f s) untouched", lasts[stage], lasts[stage] / 60)
        else
            margin = sprintf("bomb blows at %d; solver clears at %d: %d frames (%.1f s) spare", lasts[stage],
                solverClear[stage], lasts[stage] - solverClear[stage], (lasts[stage] - solverClear[stage]) / 60)
    }
    line[stage] = sprintf("| %d | %d%s | %d/%d (%.0f %%) | %s | %s | %s | %s |", stage, world,
        stage % 15 == 0 ? " (boss)" : "", $3, $2, rate[stage],
        $3 ? $4 : "–", $3 ? sprintf("%d frames (%.1f s)", $5, $6) : "–",
        stage in plays ? plays[stage] : "?", margin)
}
END {
    print "# Difficulty as a naive player meets it"
    print ""
    print "Measured by `tools/measure_difficulty.sh` (the `naive_player` tool, habit `" habit "`, " attempts
    print "attempts per stage, seed 1): it sees the screen 0.3 s late, takes 0.2 s a stroke and misses"
    print "its aim by 0.15 units (σ). Ropes and time are over the clears; time runs from START."
    print "Solver plays: how many plays of the stage the stage solver took to find its replay (from"
    print "`tests/scenarios/replays/solver_plays.tsv`, written by `tools/make_stage_replays.sh`); the"
    print "more, the narrower the way. Timing: frames from START (60 a second)."
    print "Regenerate with `tools/measure_difficulty.sh build/release " attempts "` after a release build."
    print ""
    print "| Stage | World | Naive clears | Ropes (mean) | Time to clear (median) | Solver plays | Timing |"
    print "|---|---|---|---|---|---|---|"
    for (s = 1; s <= 45; s++) if (s in line) print line[s]
    print ""
    print "| World | Naive clear rate | Median stage | Boss | Boss vs median | Solver plays, median stage | Boss in solver plays |"
    print "|---|---|---|---|---|---|---|"
    for (w = 1; w <= 3; w++) {
        if (!tries[w]) continue
        for (i = 1; i <= n[w]; i++) { l[i] = rates[w, i]; p[i] = solved[w, i] }
        m = median(l, n[w]); pm = median(p, n[w]); b = 15 * w
        print sprintf("| %d | %.0f %% (%d/%d) | %.0f %% | %d: %.0f %% | %s | %d | %d (%s) |", w,
            100 * clears[w] / tries[w], clears[w], tries[w], m, b, rate[b],
            rate[b] < m ? "below" : rate[b] > m ? "above" : "at", pm, plays[b],
            plays[b] > pm ? "above" : plays[b] < pm ? "below" : "at")
    }
}' >"$out"
echo "measure_difficulty: wrote $out"
