#!/usr/bin/env bash
# The burst benchmark in one command: installs what it needs, builds the harness, the device
# server and both limits in $BENCH_WORK (default /tmp/b-bench), runs everything, prints the
# table. Nothing here is part of the project's build or tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source cmake/packages.sh

work=${BENCH_WORK:-/tmp/b-bench}
export BENCH_WORK=$work
mkdir -p "$work"

# The bench's own packages, beside those the build needs.
MORVANE_PACKAGES+=(g++ strace util-linux gstreamer1.0-tools gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good ffmpeg)
morvane_install_packages

echo "Building the harness, the Win32 limit and the device server in $work/x86_64..."
cmake -S . -B "$work/x86_64" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DMORVANE_BENCH=ON -DBUILD_TESTING=OFF >"$work/configure.log"
cmake --build "$work/x86_64" -j "$(nproc)" --target MorvaneBench Win32BurstLimit MorvaneDevSim \
  >"$work/build.log"
g++ -O2 -Wall -Wextra -o "$work/BurstLimit" bench/limit/BurstLimit.cpp

# A hard stop, whatever happens inside.
timeout --kill-after=15 600 python3 bench/burst_bench.py
