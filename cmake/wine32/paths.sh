# Where the 32-bit Wine root and its emulator are kept: outside any build tree, so that one
# set-up serves every checkout and build on the machine.
MORVANE_WINE32_CACHE=${MORVANE_WINE32_CACHE:-/var/cache/morvane/wine32}
MORVANE_WINE32_ROOT="$MORVANE_WINE32_CACHE/root"
MORVANE_WINE32_QEMU="$MORVANE_WINE32_CACHE/qemu/usr/bin/qemu-i386"
