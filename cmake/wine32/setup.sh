#!/usr/bin/env bash
# Makes the 32-bit Wine root once per machine (about 5 minutes; seconds when it is there):
# Debian's i386 wine32 in a minimal i386 Debian root, run by a recent qemu-i386, with the
# trapno fix preloaded. Nothing is installed on the machine itself: the emulator is unpacked
# into the cache, and binfmt_misc is registered only inside each launch's own namespace.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/paths.sh"
# Bump when the root's contents change, so that an old cache is made again.
version="morvane-wine32 3"
cache=$MORVANE_WINE32_CACHE
ready="$cache/ready"

[ "$(cat "$ready" 2>/dev/null)" = "$version" ] && exit 0
mkdir -p "$cache"
exec 9>"$cache.lock"
flock 9
[ "$(cat "$ready" 2>/dev/null)" = "$version" ] && exit 0
rm -f "$ready"

# The same archive the machine's apt already uses: the first Debian archive address in its
# sources, in either of their formats.
archive=$(cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null |
  grep -E '^(URIs:|deb )' | grep -oE 'https?://[^ ]*/debian/?( |$)' | head -n1 | tr -d ' ' || true)
[ -n "$archive" ] || { echo "no Debian archive in the machine's apt sources" >&2; exit 1; }
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")

# qemu 8.1 or later: older ones ignore MAP_FIXED_NOREPLACE, and 32-bit Wine then takes minutes
# to start. The stable release has 7.2, its backports a current one.
if [ ! -x "$MORVANE_WINE32_QEMU" ]; then
  echo "wine32 set-up: fetching qemu-user from $suite-backports"
  apt_dir="$cache/apt"
  rm -rf "$apt_dir" "$cache/qemu"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/debs"
  echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $archive $suite-backports main" \
    >"$apt_dir/sources.list"
  apt_opts=(-q -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir" -o APT::Sandbox::User=root)
  apt-get "${apt_opts[@]}" update >/dev/null
  (cd "$apt_dir/debs" && apt-get "${apt_opts[@]}" download "qemu-user/$suite-backports" >/dev/null)
  dpkg-deb -x "$apt_dir"/debs/qemu-user_*.deb "$cache/qemu"
  rm -rf "$apt_dir"
fi
"$MORVANE_WINE32_QEMU" --version | head -1

root=$MORVANE_WINE32_ROOT
if [ ! -e "$cache/root.done" ]; then
  echo "wine32 set-up: making the i386 root (debootstrap, then its second stage under emulation)"
  rm -rf "$root"
  debootstrap --arch=i386 --foreign --variant=minbase "$suite" "$root" "$archive" >"$cache/debootstrap.log" 2>&1 ||
    { tail -20 "$cache/debootstrap.log" >&2; exit 1; }
  # No device nodes can be made inside a user namespace: container=lxc makes debootstrap bind
  # them instead, and enter.sh binds the machine's /dev.
  container=lxc "$here/enter.sh" /debootstrap/debootstrap --second-stage >>"$cache/debootstrap.log" 2>&1 ||
    { tail -20 "$cache/debootstrap.log" >&2; exit 1; }
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  echo "wine32 set-up: installing wine32 in the root"
  "$here/enter.sh" /bin/sh -c 'apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends wine32 fonts-wine &&
    apt-get clean' >"$cache/wine32.log" 2>&1 || { tail -20 "$cache/wine32.log" >&2; exit 1; }
  touch "$cache/root.done"
fi

# The trapno fix, built by the machine's own gcc: freestanding, so no 32-bit library is needed.
gcc -m32 -ffreestanding -nostdlib -shared -fPIC -O2 -fno-stack-protector -Wall -Wextra \
  -o "$root/usr/local/lib/morvane-trapno.so" "$here/trapno.c"
echo /usr/local/lib/morvane-trapno.so >"$root/etc/ld.so.preload"

echo "$version" >"$ready"
echo "wine32 set-up: ready in $cache"
