#!/usr/bin/env bash
# Remakes the README's and the AppStream record's pictures under docs/screenshots/ from
# headless runs of the shipped stage replays, so one command redraws them after an art change:
#   map.png    the stage-select map after the first stages were cleared
#   ready.png  stage 33 at READY, its start panel up
#   play.png   stage 33 in play, ropes drawn under the sun
#   clear.png  stage 33 cleared, its CLEAR! panel in the morning
#   clear.gif  the end of stage 33: the last bounces, the sun rising into the goal, the
#              night turning into morning, the panel
#   tools/make_screenshots.sh [BUILD_DIR]    (default build/release, brought up to date first)
# The frame numbers below follow tests/scenarios/replays/stage033.json: a re-solved replay
# may want new ones (look at the pictures).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=docs/screenshots

# Its own install step: Pillow scales the frames and assembles the animation.
scripts/install-deps.sh
scripts/apt-missing.sh python3-pil
# The release game is brought up to date first (pictures of a stale build would lie); a build
# folder given is used as it is.
if [ "$build" = build/release ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j"${JOBS:-$(nproc)}" --target sunrise >/dev/null
elif [ ! -x "$build/sunrise" ]; then
  echo "make_screenshots: no $build/sunrise" >&2
  exit 2
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# run DATA_DIR SCREENSHOT ARGS...: one headless run at the default 540 x 960, its last frame.
run() {
  local data=$1 png=$2
  shift 2
  "$build/sunrise" --headless --data-dir "$data" --log "$scratch/log.txt" --screenshot "$png" "$@"
}
# stage N FRAMES SCREENSHOT: stage N played from its shipped replay for FRAMES frames, with a
# fresh data directory each time (every run starts the stage the same way).
stage() {
  local data
  data=$(mktemp -d -p "$scratch")
  run "$data" "$3" --stage "$1" --frames "$2" \
    --replay "tests/scenarios/replays/stage$(printf %03d "$1").json"
}

# The map, as a player sees it after clearing stages 1 to 4: those ticked, 5 open, the rest locked.
mkdir -p "$scratch/progress"
for n in 1 2 3 4; do
  run "$scratch/progress" "$scratch/stage$n.png" --stage "$n" --frames 1200 \
    --replay "tests/scenarios/replays/stage$(printf %03d "$n").json"
done
run "$scratch/progress" "$scratch/map.png" --scene StageSelect --frames 90

stage 33 9 "$scratch/ready.png"    # the frame before the replay presses START
stage 33 260 "$scratch/play.png"   # the sun bouncing off a rope beside the eyeball
stage 33 900 "$scratch/clear.png"  # morning, the panel settled
frames=()
for f in $(seq 420 8 620) 700 800 900; do
  stage 33 "$f" "$scratch/anim-$f.png"
  frames+=("$scratch/anim-$f.png")
done

mkdir -p "$out"
/usr/bin/python3 - "$scratch" "$out" "${frames[@]}" <<'EOF'
import sys
from pathlib import Path
from PIL import Image

scratch, out, frames = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3:]

def small(path, width):
    im = Image.open(path).convert("RGB")
    return im.resize((width, im.height * width // im.width), Image.LANCZOS)

# A 256-colour palette: a third of the bytes. Median cut alone loses the small bright
# colours (the yokai's purple, an eye's red); a few k-means passes bring them back.
def palette_of(im, colours):
    return im.quantize(colours, method=Image.Quantize.MEDIANCUT, kmeans=4,
                       dither=Image.Dither.NONE)

# Stills at half size.
for name in ("map", "ready", "play", "clear"):
    im = palette_of(small(scratch / f"{name}.png", 270), 256)
    im.save(out / f"{name}.png", optimize=True)

# The animation: 8 of the game's frames apart, played at that pace (133 ms), the last held.
shots = [small(f, 180) for f in frames]
# One palette for every frame, taken from night, dusk and morning frames together.
picks = shots[:: max(1, len(shots) // 6)] + [shots[-1]]
sheet = Image.new("RGB", (shots[0].width, shots[0].height * len(picks)))
for i, s in enumerate(picks):
    sheet.paste(s, (0, i * s.height))
palette = palette_of(sheet, 255)
gif = [s.quantize(palette=palette, dither=Image.Dither.NONE) for s in shots]
durations = [133] * (len(gif) - 1) + [2000]
gif[0].save(out / "clear.gif", save_all=True, append_images=gif[1:], duration=durations,
            loop=0, optimize=True, disposal=1)
for f in sorted(out.iterdir()):
    print(f"{f} ({f.stat().st_size // 1024} KB)")
EOF
