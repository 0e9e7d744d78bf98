#!/usr/bin/env bash
# Installs what is missing, builds both architectures and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source cmake/packages.sh

morvane_install_packages
morvane_build i686
morvane_build x86_64

status=0
# The 32-bit build cannot run here: its tests only inspect the files it built.
(cd build/i686 && ctest --output-on-failure) || status=1
# Windows test programs run under Wine; the windowed ones need a display.
(cd build/x86_64 && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j 4) || status=1
# Each test prefix keeps a persistent wineserver; end them so nothing outlives the run.
for prefix in build/x86_64/wineprefix*/; do
  WINEPREFIX="$PWD/$prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
done
exit $status
