#!/usr/bin/env bash
# Installs everything needed to build, run and test Brindlewocket on Debian (run as root).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-translations-l10n
  fonts-ipafont-gothic xdg-utils
  xvfb xauth imagemagick openbox xdotool xclip x11-utils x11-xkb-utils
  cmark cmark-gfm
  dpkg-dev lintian desktop-file-utils appstream shared-mime-info
  at-spi2-core dbus-x11 libglib2.0-bin
  qt6-base-private-dev
  g++-mingw-w64-x86-64-posix wine64
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
