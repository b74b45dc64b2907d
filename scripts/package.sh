#!/usr/bin/env bash
# Builds the release game and its Debian package, build/release/package/sunrise_<version>_amd64.deb,
# then checks it: lintian (pedantic, no error or warning, no hardening tag) and the game from the
# unpacked package clearing stage 1 headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"${JOBS:-$(nproc)}" --target sunrise sunrise_package_files
rm -f build/release/package/sunrise_*.deb
log=$(mktemp)
scratch=$(mktemp -d)
trap 'rm -rf "$log" "$scratch"' EXIT
if ! (cd build/release && cpack -G DEB >"$log" 2>&1); then
  cat "$log" >&2
  exit 1
fi
deb=$(ls build/release/package/sunrise_*_amd64.deb)

# lintian, with its informational tags shown: any error or warning, or a binary built
# without Debian's hardening flags, fails the package.
if ! lintian --pedantic --info --no-tag-display-limit --fail-on error,warning "$deb" >"$log" 2>&1 ||
  grep -q ' hardening-' "$log"; then
  cat "$log" >&2
  echo "package.sh: lintian finds fault with $deb" >&2
  exit 1
fi

# The packaged game, from PATH with an empty home, plays stage 1 from the shipped replay and
# draws its last frame (text too), logging no error. Its DejaVu fonts are links into fonts-dejavu-core, a dependency: the
# scratch root gets the system's copy where the links lead.
dpkg-deb -x "$deb" "$scratch/root"
mkdir -p "$scratch/home" "$scratch/root/usr/share/fonts/truetype"
ln -s /usr/share/fonts/truetype/dejavu "$scratch/root/usr/share/fonts/truetype/dejavu"
env -i PATH="$scratch/root/usr/games:/usr/bin:/bin" HOME="$scratch/home" \
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  sunrise --headless --stage 1 --replay tests/scenarios/replays/clear_stage1.json \
  --frames 420 --dump-settings "$scratch/settings.json" --screenshot "$scratch/last.png"
if ! grep -qF 'clearStageNos\":[1]' "$scratch/settings.json"; then
  echo "package.sh: the packaged game did not clear stage 1 (settings: $(cat "$scratch/settings.json"))" >&2
  exit 1
fi
if grep "^error: " "$scratch/home/.local/share/sunrise/sunrise.log" >&2; then
  echo "package.sh: the packaged game logged the errors above" >&2
  exit 1
fi
echo "$deb ($(du -h "$deb" | cut -f1)), stage 1 cleared from the package"
dpkg-deb --field "$deb" Package Version Depends
echo "Install: sudo apt install ./$deb"
