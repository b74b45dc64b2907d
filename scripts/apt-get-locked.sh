#!/usr/bin/env bash
# apt-get as root (through sudo when needed), taking turns with the other scripts' calls: two
# of them started side by side (the web and arm64 builds, say) would otherwise race for apt's
# locks and one would fail at once. It waits for dpkg's own lock too.
#   scripts/apt-get-locked.sh APT-GET-ARGUMENTS...
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
exec $SUDO env DEBIAN_FRONTEND=noninteractive \
  flock /var/cache/apt/sunrise-apt-get.lock apt-get -o DPkg::Lock::Timeout=600 "$@"
