#!/usr/bin/env bash
# Runs a test program (through its Wine runner, the first argument) with MORVANE_SMALL_DISK naming
# a fresh 1 MiB tmpfs (as a Wine path), where this machine lets us mount one; otherwise without
# it, and the tests that need it skip. Wine's server opens the files, and the 32-bit one sees only
# the mounts made before it started: the prefix's server is stopped before the run and after it.
set -u
runner=$1
dir=$(mktemp -d)
"$runner" --stop-server
mounted=false
if mount -t tmpfs -o size=1m tmpfs "$dir" 2>/dev/null; then
  mounted=true
  export MORVANE_SMALL_DISK="Z:${dir//\//\\}"
else
  echo "cannot mount a tmpfs here: the full-disk tests skip"
fi
"$@"
rc=$?
"$runner" --stop-server
if $mounted; then
  umount "$dir" 2>/dev/null || umount -l "$dir"
fi
rmdir "$dir"
exit $rc
