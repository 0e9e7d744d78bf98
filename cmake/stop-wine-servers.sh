#!/usr/bin/env bash
# Ends the persistent wineserver of every test prefix of a build tree, so that a test run
# leaves nothing running. Arguments: the build's Wine runner and the build tree.
set -u
runner=$1 tree=$2
for prefix in "$tree"/wineprefix*/; do
  [ -d "$prefix" ] && MORVANE_WINEPREFIX=${prefix%/} "$runner" --stop-server
done
exit 0
