#!/usr/bin/env bash
# Runs a Windows program of the build under Wine's 64-bit loader, in a prefix inside the build
# tree that is made once, with a persistent wineserver so that each launch is cheap.
set -euo pipefail
: "${MORVANE_WINEPREFIX:?set by the build to the prefix directory}"
export WINEPREFIX="$MORVANE_WINEPREFIX"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
loader=/usr/lib/wine/wine64

mkdir -p "$(dirname "$WINEPREFIX")"
(
  flock 9
  if [ ! -f "$WINEPREFIX/.morvane-ready" ]; then
    "$loader" wineboot -i >/dev/null 2>&1 9>&- || true
    touch "$WINEPREFIX/.morvane-ready"
  fi
  # -p keeps the server alive between launches; its output must not hold our caller's pipes,
  # nor may it (or wineboot, which starts it) inherit the lock, or the next launch waits forever.
  /usr/lib/wine/wineserver -p >/dev/null 2>&1 </dev/null 9>&- || true
  # Wine's background services inherit the stderr of the program that starts them and would
  # hold a test's output pipe open after it ends: start them here, detached (quick if running).
  "$loader" wineboot >/dev/null 2>&1 </dev/null 9>&- || true
) 9>"$WINEPREFIX.lock"

exec "$loader" "$@"
