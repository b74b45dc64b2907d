#!/bin/sh
# Measures every shipped stage with the naive player (tools/naive_player.cpp) and writes the
# difficulty table, docs/difficulty.md: per stage the naive clear rate, ropes a clear took and
# the median time to clear; per world its clear rate; each boss beside its world's median.
#   tools/measure_difficulty.sh [BUILD_DIR] [ATTEMPTS] [HABIT]
#   (default build/release, 10 attempts, climb; three stages at a time, at low priority)
set -e
cd "$(dirname "$0")/.."
build=${1:-build/release}
attempts=${2:-10}
habit=${3:-climb}
stages=45
out=docs/difficulty.md
player="$build/naive_player"
[ -x "$player" ] || { echo "measure_difficulty: no $player (build it first)" >&2; exit 1; }
rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
seq 1 "$stages" | nice -n 19 xargs -P 3 -I N \
    "$player" --stage N --attempts "$attempts" --habit "$habit" --seed 1 --tsv >"$rows"
sort -n "$rows" | awk -F'\t' -v attempts="$attempts" -v habit="$habit" '
function median(list, n,   i, j, t) {
    for (i = 2; i <= n; i++)
        for (j = i; j > 1 && list[j - 1] > list[j]; j--) { t = list[j]; list[j] = list[j - 1]; list[j - 1] = t }
    return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
}
{
    stage = $1; world = int((stage - 1) / 15) + 1
    rate[stage] = 100 * $3 / $2; clears[world] += $3; tries[world] += $2
    n[world]++; rates[world, n[world]] = rate[stage]
    line[stage] = sprintf("| %d | %d%s | %d/%d (%.0f %%) | %s | %s |", stage, world,
        stage % 15 == 0 ? " (boss)" : "", $3, $2, rate[stage],
        $3 ? $4 : "–", $3 ? sprintf("%d frames (%.1f s)", $5, $6) : "–")
}
END {
    print "# Difficulty as a naive player meets it"
    print ""
    print "Measured by `tools/measure_difficulty.sh` (the `naive_player` tool, habit `" habit "`, " attempts
    print "attempts per stage, seed 1): it sees the screen 0.3 s late, takes 0.2 s a stroke and misses"
    print "its aim by 0.15 units (σ). Ropes and time are over the clears; time runs from START."
    print "Regenerate with `tools/measure_difficulty.sh build/release " attempts "` after a release build."
    print ""
    print "| Stage | World | Naive clears | Ropes (mean) | Time to clear (median) |"
    print "|---|---|---|---|---|"
    for (s = 1; s <= 45; s++) if (s in line) print line[s]
    print ""
    print "| World | Naive clear rate | Median stage | Boss | Boss vs median |"
    print "|---|---|---|---|---|"
    for (w = 1; w <= 3; w++) {
        if (!tries[w]) continue
        for (i = 1; i <= n[w]; i++) l[i] = rates[w, i]
        m = median(l, n[w]); b = 15 * w
        print sprintf("| %d | %.0f %% (%d/%d) | %.0f %% | %d: %.0f %% | %s |", w, 100 * clears[w] / tries[w],
            clears[w], tries[w], m, b, rate[b], rate[b] < m ? "below" : rate[b] > m ? "above" : "at")
    }
}' >"$out"
echo "measure_difficulty: wrote $out"
