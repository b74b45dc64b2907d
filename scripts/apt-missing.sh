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
apt_get="$(cd "$(dirname "$0")" && pwd)/apt-get-locked.sh"
"$apt_get" update
"$apt_get" install -y --no-install-recommends "${missing[@]}"
