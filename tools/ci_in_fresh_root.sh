#!/usr/bin/env bash
# Runs CI as a new contributor's machine would: a bare Debian root made by debootstrap (the
# host's release and the mirror its apt sources name), a fresh clone of this branch and a
# copy of the shared notes beside it, then `bash .ci/run` in it as root. Nothing of the
# host's installed packages is visible inside, so a missing install step fails here.
#
#   tools/ci_in_fresh_root.sh ROOT [SHARED_DIR]    (as root; ROOT is made when missing)
#
# Extra environment for the run (CI_JOBS, CI_FUZZ_BEFORE, ...) is passed on. The root is
# left in place for a look afterwards; remove it with `rm -rf --one-file-system ROOT`.
set -euo pipefail
root=${1:?usage: tools/ci_in_fresh_root.sh ROOT [SHARED_DIR]}
shared=${2:-$(cd "$(dirname "$0")/../.." && pwd)/shared}
repo=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "ci_in_fresh_root: needs root (debootstrap, chroot)" >&2; exit 2; }
[ -d "$shared" ] || { echo "ci_in_fresh_root: no shared folder at $shared" >&2; exit 2; }
command -v debootstrap >/dev/null || {
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap
}

# The host's release and its first mirror, as apt is configured here.
. /etc/os-release
sources=/etc/apt/sources.list.d/debian.sources
mirror=$(awk '/^URIs:/ { print $2; exit }' "$sources")
[ -n "$mirror" ] || { echo "ci_in_fresh_root: no URIs line in $sources" >&2; exit 2; }

if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase "$VERSION_CODENAME" "$root" "$mirror"
  echo "ci_in_fresh_root: debootstrap took ${SECONDS} s"
fi
# The same apt configuration a new machine of this kind starts with.
cp "$sources" "$root/etc/apt/sources.list.d/"
rm -f "$root/etc/apt/sources.list"
cp /etc/apt/apt.conf.d/* "$root/etc/apt/apt.conf.d/" 2>/dev/null || true
cp /etc/resolv.conf "$root/etc/resolv.conf"

# A fresh clone of the committed branch (what CI gets), and shared/ beside it, read-only.
work="$root/ci"
rm -rf --one-file-system "$work"
mkdir -p "$work"
git clone --quiet --branch "$(git -C "$repo" rev-parse --abbrev-ref HEAD)" "$repo" "$work/repo"
cp -r "$shared" "$work/shared"
chmod -R a-w "$work/shared"

mounts=(proc sys dev dev/pts)
cleanup() {
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "$root/${mounts[i]}" 2>/dev/null || umount -l "$root/${mounts[i]}" 2>/dev/null || true
  done
}
trap cleanup EXIT
mount -t proc proc "$root/proc"
mount --bind /sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"

env_args=(CI=true HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
for v in $(compgen -v | grep '^CI_'); do env_args+=("$v=${!v}"); done
start=$SECONDS
set +e
chroot "$root" /usr/bin/env -i "${env_args[@]}" bash -c 'cd /ci/repo && bash .ci/run' </dev/null
rc=$?
set -e
echo "ci_in_fresh_root: .ci/run exited $rc after $((SECONDS - start)) s (${SECONDS} s in all)"
exit $rc
