#!/usr/bin/env bash
# Installs those of the named Debian packages that are missing (apt-get, as root or through
# sudo); does nothing when all are there. The one install step of every script here.
#   scripts/apt-missing.sh PACKAGE...
set -euo pipefail
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
# Two of our scripts started side by side (the web and arm64 builds, say) would race for
# apt's locks and one would fail at once: ours take turns, and wait for dpkg's lock too.
apt_get() { $SUDO env DEBIAN_FRONTEND=noninteractive flock /var/cache/apt/sunrise-apt-get.lock apt-get -o DPkg::Lock::Timeout=600 "$@"; }
apt_get update
apt_get install -y --no-install-recommends "${missing[@]}"
