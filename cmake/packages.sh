# Sourced by the top-level scripts: installs the Debian packages the build and tests need.
# Never wine32: with it present, wine picks the 32-bit loader, which cannot run here.
MORVANE_PACKAGES=(cmake make g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 wine wine64 googletest xvfb
  x11-utils imagemagick python3 file xauth fonts-wine
  debootstrap gcc binutils  # the 32-bit Wine root (cmake/wine32)
  xdotool)  # real key presses for the end-to-end tests

morvane_install_packages() {
  local missing=()
  for p in "${MORVANE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds one architecture in build/<arch>.
morvane_build() {
  local arch=$1
  cmake -S . -B "build/$arch" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "build/$arch" -j "$(nproc)"
}
