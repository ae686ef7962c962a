#!/usr/bin/env bash
# Installs everything Parvell needs to build, run and test on Debian 12 or later.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev clang-format
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libqt6openglwidgets6
  qt6-svg-dev qt6-image-formats-plugins qt6-qpa-plugins libqt6svg6
  zlib1g-dev libgtest-dev libgmock-dev
  libgl1-mesa-dri libglx-mesa0 libegl1 libegl-mesa0 fonts-dejavu-core
  xvfb xauth x11-utils xdotool libx11-dev libxcb1-dev libxcb-shm0-dev
  shared-mime-info desktop-file-utils xdg-utils librsvg2-bin
  libglib2.0-bin gsettings-desktop-schemas dconf-gsettings-backend
  zip pigz time file dpkg-dev fakeroot
  g++-mingw-w64-x86-64-posix g++-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
