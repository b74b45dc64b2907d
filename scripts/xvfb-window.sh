# Sourced by the windowed measurements (scripts/measure-windowed.sh, bench/windowed_idle.sh):
# starts a virtual display and sets what the game's run needs. Expects `work` (a scratch
# folder); sets `display`, `xvfb` (its pid), `pin` (taskset from CPUS) and `drawing`
# (--drawing from DRAWING).
pin=()
[ -n "${CPUS:-}" ] && pin=(taskset -c "$CPUS")
drawing=()
[ -n "${DRAWING:-}" ] && drawing=(--drawing "$DRAWING")
display=":$((90 + RANDOM % 100))"
"${pin[@]}" Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
