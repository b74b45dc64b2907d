#!/usr/bin/env bash
# Fetches and unpacks Debian's own source packages, for the dependencies some builds compile
# themselves (the arm64 and web builds): the same version and Debian patches the desktop
# build links against, never another copy from elsewhere.
#   scripts/debian-source.sh DEST PACKAGE[=VERSION]...
# A binary package name gives the source of its candidate version (libbox2d-dev -> box2d).
# The deb-src entries are derived from the machine's configured apt sources; nothing names
# a host here. Prints, one per line, the unpacked source folder of each package.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: scripts/debian-source.sh DEST PACKAGE[=VERSION]..." >&2
  exit 2
fi
dest=$1
shift
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
apt_get="$(cd "$(dirname "$0")" && pwd)/apt-get-locked.sh"

# apt keeps deb-src entries beside the binary ones; add ours once, derived from them.
ensure_deb_src() {
  if apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx Sources; then
    return
  fi
  local list=/etc/apt/sources.list.d/sunrise-deb-src.sources tmp
  tmp=$(mktemp)
  # deb822 files: every stanza of type deb, again as deb-src.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    [ "$f" = "$list" ] && continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:([^\n]*[ \t])?deb([ \t\n]|$)/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
  done
  # One-line format: every "deb" line, again as "deb-src".
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    grep -E '^[[:space:]]*deb[[:space:]]' "$f" |
      sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' >>"$tmp.list" || true
  done
  if [ -s "$tmp" ]; then $SUDO install -m 644 "$tmp" "$list"; fi
  if [ -s "$tmp.list" ]; then
    $SUDO install -m 644 "$tmp.list" /etc/apt/sources.list.d/sunrise-deb-src.list
  fi
  rm -f "$tmp" "$tmp.list"
  "$apt_get" update >/dev/null
}

need_update=1
for want in "$@"; do
  name=${want%%=*}
  stamp="$dest/.fetched-$(echo "$want" | tr '=:/' '___')"
  if [ -f "$stamp" ] && [ -d "$(cat "$stamp")" ]; then
    cat "$stamp"
    continue
  fi
  if [ $need_update -eq 1 ]; then
    command -v dpkg-source >/dev/null || "${apt_get%/*}/apt-missing.sh" dpkg-dev >/dev/null
    ensure_deb_src
    need_update=0
  fi
  # Unpack into a scratch folder of its own, so the new source folder is the only one there.
  work="$dest/.unpack-$$"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get source -qq "$want" >&2) || {
    rm -rf "$work"
    echo "debian-source: could not fetch the source of $name" >&2
    exit 1
  }
  folder=""
  for e in "$work"/*/; do folder=${e%/}; done
  if [ -z "$folder" ] || [ ! -d "$folder" ]; then
    rm -rf "$work"
    echo "debian-source: the source of $name did not unpack into $dest" >&2
    exit 1
  fi
  target="$dest/$(basename "$folder")"
  rm -rf "$target"
  mv "$folder" "$target"
  mv "$work"/* "$dest"/ 2>/dev/null || true
  rm -rf "$work"
  folder=$target
  echo "$folder" >"$stamp"
  echo "$folder"
done
