#!/usr/bin/env bash
# The game on arm64, the phones' processor: cross-builds it with Debian's aarch64 compiler
# against a sysroot of Debian's arm64 packages (scripts/arm64-sysroot.sh; nothing on the host
# is upgraded or replaced) and runs, under qemu-aarch64, the unit suite — every shipped
# stage replay included, checked against the same committed scene hashes as on the desktop.
#   scripts/arm64.sh [CTEST OPTIONS...]      (JOBS=N to set the parallelism)
# Each program runs through qemu explicitly (CMAKE_CROSSCOMPILING_EMULATOR), so no binfmt
# registration is needed. SUNRISE_WERROR=ON builds with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# The host's tools: the desktop build's packages (cmake, Box2D's source), the cross compiler
# and qemu's user-mode emulator.
scripts/install-deps.sh
scripts/apt-missing.sh g++-aarch64-linux-gnu qemu-user
scripts/arm64-sysroot.sh

cmake --preset arm64 -DSUNRISE_WERROR="${SUNRISE_WERROR:-OFF}" >/dev/null
cmake --build --preset arm64 -j"$jobs"
# The package tests install and trace the desktop package; they do not apply here.
ctest --preset arm64 -j"$jobs" -LE package "$@"
