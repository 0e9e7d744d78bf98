#!/usr/bin/env bash
# Runs a test program with MORVANE_SMALL_DISK naming a fresh 1 MiB tmpfs (as a Wine path), where
# this machine lets us mount one; otherwise without it, and the tests that need it skip.
set -u
dir=$(mktemp -d)
if mount -t tmpfs -o size=1m tmpfs "$dir" 2>/dev/null; then
  export MORVANE_SMALL_DISK="Z:${dir//\//\\}"
  "$@"
  rc=$?
  umount "$dir" 2>/dev/null || umount -l "$dir"
else
  echo "cannot mount a tmpfs here: the full-disk tests skip"
  "$@"
  rc=$?
fi
rmdir "$dir"
exit $rc
