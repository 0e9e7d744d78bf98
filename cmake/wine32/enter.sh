#!/usr/bin/env bash
# Runs a command inside the 32-bit root, where every i386 program is emulated by qemu-i386.
# Each launch makes a private user and mount namespace with its own binfmt_misc, so the rest of
# the machine never sees the registration. /proc, /sys, /dev, /tmp, the current directory and
# the directories in MORVANE_WINE32_BINDS (colon-separated) appear at the same paths inside.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/paths.sh"

if [ "${1:-}" != --inside ]; then
  # 65536 ids mapped one to one, so that files keep their owners and apt can drop to its own
  # user. Only a process outside the namespace may write such a map: the child waits for it.
  gate=$(mktemp -d)
  mkfifo "$gate/mapped"
  unshare --user --mount -- "$here/enter.sh" --inside "$gate/mapped" "$@" &
  child=$!
  while [ "$(readlink /proc/$child/ns/user)" = "$(readlink /proc/self/ns/user)" ]; do sleep 0.01; done
  echo '0 0 65536' >/proc/$child/uid_map
  echo '0 0 65536' >/proc/$child/gid_map
  echo >"$gate/mapped"
  status=0
  wait $child || status=$?
  rm -rf "$gate"
  exit $status
fi
read -r _ <"$2"
shift 2

binfmt="$MORVANE_WINE32_CACHE/binfmt"
mkdir -p "$binfmt"
mount -t binfmt_misc binfmt_misc "$binfmt"
# F: the kernel opens the emulator now, so it need not exist inside the root.
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\xfc\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
echo ":qemu-i386:M::$magic:$mask:$MORVANE_WINE32_QEMU:OPF" >"$binfmt/register"

IFS=: read -r -a extra <<<"${MORVANE_WINE32_BINDS:-}"
for dir in /proc /sys /dev /tmp "$PWD" "${extra[@]}"; do
  [ -n "$dir" ] && [ -d "$dir" ] || continue
  case "$dir" in "$MORVANE_WINE32_ROOT"*) continue ;; esac
  mkdir -p "$MORVANE_WINE32_ROOT$dir"
  mount --rbind "$dir" "$MORVANE_WINE32_ROOT$dir"
done
exec chroot "$MORVANE_WINE32_ROOT" /usr/bin/env --chdir="$PWD" "$@"
