#!/usr/bin/env bash
# Installs what is missing, builds, registers the simulated capture device in a Wine prefix of
# its own and runs Morvane.exe in ./frames: on your display, or headless (pressed by the driver,
# with a screenshot of the message box) when there is none or --headless is given.
# DEVSIM_* variables (devsim/README.md) are passed on to the simulated device.
# --release runs the 32-bit release instead, under the 32-bit Wine of the emulated i386 root.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
headless=false release=false
for arg in "$@"; do
  case "$arg" in
    --headless) headless=true ;;
    --release) release=true ;;
    --in-xvfb) ;;
    *) echo "usage: $0 [--headless] [--release]" >&2; exit 2 ;;
  esac
done
if $release; then
  prefix=$root/build/run-prefix-x86 bin=$root/build/i686 runner=$root/cmake/wine32/wine-run.sh
else
  prefix=$root/build/run-prefix bin=$root/build/x86_64 runner=$root/cmake/wine-run.sh
fi
frames=$root/frames
screenshot=$root/build/run-screenshot.png
driver_out=$root/build/run-driver.txt
hold=$root/build/run-screenshot.taken
wine_log=$root/build/run-wine.log

winpath() { local p; p=$(realpath -m "$1"); echo "Z:${p//\//\\}"; }
# The prefix is the user's: none of the test settings (the windows must reach the window manager).
export MORVANE_WINE_SETTINGS=
wine_run() { MORVANE_WINEPREFIX=$prefix "$runner" "$@" </dev/null >>"$wine_log" 2>&1; }
end_wine() { MORVANE_WINEPREFIX=$prefix "$runner" --stop-server 2>/dev/null || true; }

# Under Xvfb, in Wine's virtual desktop (it draws title bars without a window manager): the
# driver presses START and holds the box until the screenshot has been taken.
headless_inner() {
  rm -f "$driver_out" "$hold" "$screenshot"
  MORVANE_WINEPREFIX=$prefix "$runner" explorer /desktop=morvane,800x600 \
    "$bin/tools/driver/MorvaneDriver.exe" --out "$(winpath "$driver_out")" --hold "$(winpath "$hold")" \
    --cwd "$(winpath "$frames")" "$(winpath "$bin/shell/Morvane.exe")" </dev/null >>"$wine_log" 2>&1 &
  local pid=$! waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 3000 ]; do
    if [ ! -e "$hold" ] && grep -q '^BOX' "$driver_out" 2>/dev/null; then
      sleep 0.5  # let the box paint
      import -window root "$screenshot" || echo "Taking the screenshot failed."
      touch "$hold"
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -0 "$pid" 2>/dev/null && echo "The driver did not finish in 5 minutes; stopping Wine."
  end_wine  # before Xvfb goes away
  wait "$pid" 2>/dev/null || true
}

if [ "${1:-}" = "--in-xvfb" ]; then
  headless_inner
  exit 0
fi

source cmake/packages.sh
morvane_install_packages
morvane_build x86_64
morvane_build i686  # the release artifact: build/i686/shell/Morvane.exe
if $release; then
  echo "Preparing the 32-bit Wine (the first time on a machine: about 5 minutes)..."
  cmake/wine32/setup.sh
fi

mkdir -p "$frames"
: >"$wine_log"
trap end_wine EXIT
echo "Registering the simulated device in $prefix (the first time, Wine sets the prefix up: a minute or so)..."
if ! wine_run regsvr32 /s "$(winpath "$bin/devsim/MorvaneDevSim.dll")"; then
  echo "Registering the simulated device failed; see $wine_log" >&2
  exit 1
fi
# Wine's own Tahoma and Marlett, for the dialog font and the title bar buttons, where Wine
# does not find them by itself.
for font in /usr/share/wine/fonts/{tahoma,tahomabd,marlett}.ttf; do
  [ -e "$font" ] && [ ! -e "$prefix/drive_c/windows/Fonts/${font##*/}" ] &&
    ln -s "$font" "$prefix/drive_c/windows/Fonts/" || true
done

settings=$(env | grep '^DEVSIM_' || true)
[ -n "$settings" ] && echo "Simulated device settings:" && echo "$settings" | sed 's/^/  /'
before=$(ls "$frames")

if ! $headless && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Morvane is open on $DISPLAY; it saves into $frames. Press START..., then close the window."
  status=0
  (cd "$frames" && wine_run "$(winpath "$bin/shell/Morvane.exe")") || status=$?
  [ $status -eq 0 ] || echo "Morvane ended with status $status; Wine's output is in $wine_log."
else
  echo "Running headless under Xvfb (no display, or --headless): the driver presses START. Frames go to $frames."
  xvfb-run -a -s "-screen 0 800x600x24" bash "$root/run.sh" --in-xvfb "$@"
  box=$(grep '^BOX' "$driver_out" 2>/dev/null | head -1 || true)
  if [ -z "$box" ]; then
    echo "No message box was seen:"
    cat "$driver_out" 2>/dev/null || true
    echo "Wine's output is in $wine_log."
    exit 1
  fi
  IFS=$'\t' read -r _ title icon _ text <<<"$box"
  echo "Message box \"$title\" ($([ "$icon" = icon ] && echo "warning icon" || echo "no icon")): $text"
  [ -e "$screenshot" ] && echo "Screenshot of the message box: $screenshot"
  [ "$text" = "All right" ] && status=0 || status=1
fi

written=$(comm -13 <(echo "$before") <(ls "$frames"))
if [ -n "$written" ]; then
  echo "$(echo "$written" | wc -l) files written to $frames:"
  (cd "$frames" && echo "$written" | xargs stat -c '  %n  %s bytes')
else
  echo "No file written to $frames."
fi
exit $status
