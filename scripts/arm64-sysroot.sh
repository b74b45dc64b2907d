#!/usr/bin/env bash
# Makes the arm64 sysroot of the cross build (cmake/aarch64-linux-gnu.cmake): Debian's arm64
# packages of the game's libraries and everything they depend on, downloaded with apt under a
# private configuration and state (its own package lists, an empty dpkg status) and unpacked
# with dpkg-deb. Nothing on the host is installed, upgraded or replaced.
#   scripts/arm64-sysroot.sh [DEST]     (default build/sysroot-arm64)
# The apt sources are the host's own "deb" entries, read again for arm64.
set -euo pipefail
cd "$(dirname "$0")/.."
dest=${1:-build/sysroot-arm64}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
# The -dev packages the build links; their dependencies come along.
packages=(
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libsqlite3-dev nlohmann-json3-dev libgtest-dev libgmock-dev
)
stamp="$dest/.complete"
want="${packages[*]}"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  exit 0
fi

# Made anew whenever the list changes.
find "$dest" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
apt_dir="$dest/.apt"
mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources" \
  "$apt_dir/debs/partial"
: >"$apt_dir/state/status"
# The host's binary sources, as they are (deb822 stanzas of type deb, and "deb" lines).
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] || continue
  awk 'BEGIN { RS = ""; ORS = "\n\n" }
       /(^|\n)Types:([^\n]*[ \t])?deb([ \t\n]|$)/ { sub(/Types:[^\n]*/, "Types: deb"); print }' \
    "$f" >>"$apt_dir/sources/host.sources"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -e "$f" ] || continue
  grep -E '^[[:space:]]*deb[[:space:]]' "$f" >>"$apt_dir/sources/host.list" || true
done
cat >"$apt_dir/apt.conf" <<EOF
APT::Architecture "arm64";
APT::Architectures { "arm64"; };
APT::Install-Recommends "false";
Dir::State "$apt_dir/state";
Dir::State::status "$apt_dir/state/status";
Dir::Cache "$apt_dir/cache";
Dir::Etc::SourceList "$apt_dir/sources/host.list";
Dir::Etc::SourceParts "$apt_dir/sources";
Dir::Etc::Preferences "/dev/null";
Dir::Etc::PreferencesParts "/dev/null";
Acquire::Languages "none";
Debug::NoLocking "true";
APT::Sandbox::User "root";
EOF
export APT_CONFIG="$apt_dir/apt.conf"
echo "arm64 sysroot: reading Debian's arm64 package lists"
apt-get update -qq
# The -dev packages and what they depend on (no recommends), as apt's resolver picks them for
# a machine that has nothing installed, downloaded but not installed.
echo "arm64 sysroot: fetching the packages"
apt-get install -qq -y --download-only --no-install-recommends \
  -o Dir::Cache::archives="$apt_dir/debs" "${packages[@]}" >/dev/null
for deb in "$apt_dir"/debs/*.deb; do
  dpkg-deb -x "$deb" "$dest"
done
# Absolute symbolic links inside the packages (lib.so -> /lib/...) point into the host;
# make them point into the sysroot.
find "$dest" -path "$apt_dir" -prune -o -type l -lname '/*' -print | while read -r link; do
  target=$(readlink "$link")
  ln -sfn "$dest$target" "$link"
done
rm -rf "$apt_dir/debs" "$apt_dir/cache"
echo "$want" >"$stamp"
echo "arm64 sysroot: $dest"
