#!/usr/bin/env bash
# Runs a test program (through its Wine runner, the first argument) on an X display of its own,
# a fresh Xvfb: windows of the tests running beside it would otherwise take the focus, and the
# keys, that its checks rely on. The prefix's wineserver, and with it the prefix's desktop
# process on this display, is stopped before the display goes.
set -u
runner=$1
ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$ready" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$ready" ] && break
  sleep 0.1
done
if [ ! -s "$ready" ]; then
  echo "Xvfb did not start" >&2
  kill $xvfb 2>/dev/null
  rm -f "$ready"
  exit 1
fi
export DISPLAY=:$(head -n1 "$ready")
rm -f "$ready"
"$runner" --stop-server
"$@"
rc=$?
"$runner" --stop-server
kill $xvfb
wait $xvfb 2>/dev/null
exit $rc
