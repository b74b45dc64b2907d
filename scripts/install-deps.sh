#!/usr/bin/env bash
# Installs the Debian packages Sunrise needs to build, test and run, when any is missing.
# With --fuzz, also the compiler and runtime of the fuzz preset (clang and libFuzzer).
set -euo pipefail
packages=(
  g++ cmake make pkg-config lld
  git  # scripts/check-format.sh lists the tracked files
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-vlgothic python3-fonttools clang-format
  xvfb  # scripts/measure-windowed.sh: windowed frame times under a virtual display
  dpkg-dev file  # scripts/package.sh: the .deb's dependencies (dpkg-shlibdeps)
  # the package tests: what the installed game writes, the man page, the desktop entry, the
  # .deb's lint and its copyright file
  strace groff-base desktop-file-utils appstream lintian python3-debian
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi
# Box2D is built with the game from Debian's own source package (cmake/box2d.cmake), so
# every architecture runs the same physics; it is unpacked once into build/deps/.
fetch_box2d() {
  scripts/debian-source.sh build/deps box2d >/dev/null
}
cd "$(dirname "$0")/.."
scripts/apt-missing.sh "${packages[@]}"
fetch_box2d
