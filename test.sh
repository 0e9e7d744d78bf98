#!/usr/bin/env bash
# Installs what is missing, builds both architectures and runs every test on both: the 64-bit
# build under the machine's Wine, the 32-bit release under the 32-bit Wine of an emulated i386
# root that cmake/wine32/setup.sh makes once per machine (about 5 minutes the first time).
set -euo pipefail
cd "$(dirname "$0")"
source cmake/packages.sh

morvane_install_packages
cmake/wine32/setup.sh
morvane_build i686
morvane_build x86_64

status=0
# The windowed tests need a display.
for arch in x86_64 i686; do
  echo "== Tests of the $arch build"
  (cd "build/$arch" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$(nproc)") ||
    status=1
done
exit $status
