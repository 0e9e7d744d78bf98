#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, in a prefix made once, with a persistent
# wineserver so that each launch is cheap. MORVANE_WINE_ARCH=32 runs it under the 32-bit Wine of
# the emulated i386 root (cmake/wine32), 64 (the default) under the machine's 64-bit loader.
# A new prefix gets the registry settings of MORVANE_WINE_SETTINGS (default: the test settings
# beside this script; empty for none). "wine-run.sh --stop-server" ends the prefix's wineserver.
set -euo pipefail
: "${MORVANE_WINEPREFIX:?set by the build to the prefix directory}"
export WINEPREFIX="$MORVANE_WINEPREFIX"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
settings=${MORVANE_WINE_SETTINGS-$here/test-prefix.reg}

case "${MORVANE_WINE_ARCH:-64}" in
  64) inside=() loader=${MORVANE_WINE64_LOADER:-/usr/lib/wine/wine64}
      server=${MORVANE_WINESERVER:-/usr/lib/wine/wineserver} ;;
  32) inside=("$here/wine32/enter.sh") loader=/usr/lib/wine/wine server=/usr/lib/wine/wineserver32
      # The prefix, the programs and the settings must be visible inside the root.
      export MORVANE_WINE32_BINDS="$(dirname "$WINEPREFIX"):$here${MORVANE_WINE32_BINDS:+:$MORVANE_WINE32_BINDS}" ;;
  *) echo "MORVANE_WINE_ARCH must be 32 or 64" >&2; exit 2 ;;
esac

if [ "${1:-}" = --stop-server ]; then
  [ -d "$WINEPREFIX" ] || exit 0
  exec "${inside[@]}" "$server" -k 2>/dev/null || true
fi

# A running wineserver holds a write lock on the lock file of its server directory, whose
# name it leaves in the prefix.
server_running() {
  local dir
  dir=$(cat "$WINEPREFIX/wineserver" 2>/dev/null) || return 1
  python3 - "${TMPDIR:-/tmp}/$dir"/server-*/lock <<'PY' 2>/dev/null
import fcntl, sys
with open(sys.argv[1], "r+") as lock:
    try:
        fcntl.lockf(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        sys.exit(0)
sys.exit(1)
PY
}

mkdir -p "$(dirname "$WINEPREFIX")"
(
  flock 9
  [ -f "$WINEPREFIX/.morvane-ready" ] && server_running && exit 0
  if [ ! -f "$WINEPREFIX/.morvane-ready" ]; then
    "${inside[@]}" "$loader" wineboot -i >/dev/null 2>&1 9>&- || true
    if [ -n "$settings" ]; then
      "${inside[@]}" "$loader" regedit /S "Z:${settings//\//\\}" >/dev/null 2>&1 </dev/null 9>&- || true
    fi
    touch "$WINEPREFIX/.morvane-ready"
  fi
  # -p keeps the server alive between launches; its output must not hold our caller's pipes,
  # nor may it (or wineboot, which starts it) inherit the lock, or the next launch waits forever.
  "${inside[@]}" "$server" -p >/dev/null 2>&1 </dev/null 9>&- || true
  # Wine's background services inherit the stderr of the program that starts them and would
  # hold a test's output pipe open after it ends: start them here, detached (quick if running).
  "${inside[@]}" "$loader" wineboot >/dev/null 2>&1 </dev/null 9>&- || true
) 9>"$WINEPREFIX.lock"

exec "${inside[@]}" "$loader" "$@"
