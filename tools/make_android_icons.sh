#!/usr/bin/env bash
# Draws the Android launcher icons (android/app/src/main/res/mipmap-*/ic_launcher.png) with
# tools/make_icon from a built tree: the same sun as the desktop icons. Run it again after
# the sun's or the first skin's art changes, and commit the pictures.
#   tools/make_android_icons.sh [BUILD_DIR]   (default build/debug)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/debug}"
cmake --build "$build" --target make_icon >/dev/null
for density in mdpi:48 hdpi:72 xhdpi:96 xxhdpi:144 xxxhdpi:192; do
  dir="android/app/src/main/res/mipmap-${density%%:*}"
  mkdir -p "$dir"
  "$build/make_icon" --assets assets "${density##*:}" "$dir/ic_launcher.png"
done
