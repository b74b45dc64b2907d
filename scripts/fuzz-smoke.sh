#!/usr/bin/env bash
# Builds the fuzz preset and runs every harness for a few seconds on its committed corpus
# (fuzz/corpus/<harness>/), new inputs going to a scratch folder. Fails on the first crash,
# leaving the crashing input in build/fuzz/smoke/. Usage: scripts/fuzz-smoke.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-5}"
scripts/install-deps.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${JOBS:-4}" >/dev/null
out=build/fuzz/smoke
rm -rf "$out"
mkdir -p "$out"
status=0
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  mkdir -p "$out/$name"
  # The world-driving harnesses keep engine caches across inputs on purpose.
  leaks=1
  extra=()
  case "$name" in fuzz_scene|fuzz_animation|fuzz_frame_loop|fuzz_stage_import) leaks=0 ;; esac
  # The frame loop plays slices of one run; longer inputs are not slices.
  if [ "$name" = fuzz_frame_loop ]; then extra=(-max_len=96); fi
  if build/fuzz/fuzz/"$name" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 -detect_leaks=$leaks "${extra[@]}" \
      -close_fd_mask=1 -artifact_prefix="$out/$name-" "$out/$name" "$corpus" >"$out/$name.log" 2>&1; then
    echo "fuzz-smoke: $name: $(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$out/$name.log" | grep -Eo '[0-9]+$' || echo '?') runs, no crash"
  else
    # The frame loop's reproducer is the run it crashed in, kept beside the log.
    for seq in $(grep -Eo '/[^ ]*sunrise-frame-loop-[0-9]+\.seq' "$out/$name.log" || true); do
      if [ -f "$seq" ]; then mv "$seq" "$out/"; fi
    done
    echo "fuzz-smoke: $name: FAILED (see $out/$name.log)"
    status=1
  fi
done
exit $status
