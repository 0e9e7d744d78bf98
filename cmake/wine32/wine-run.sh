#!/usr/bin/env bash
# CTest's emulator for the 32-bit build: cmake/wine-run.sh under the 32-bit Wine of the root.
export MORVANE_WINE_ARCH=32
exec "$(dirname "${BASH_SOURCE[0]}")/../wine-run.sh" "$@"
