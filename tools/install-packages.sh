#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing the engine need, and the
# de_DE.UTF-8 locale the tests use. With --bench, also the benchmarks' peers and tools: Lua 5.4
# (program and library), Assimp, stb_image, valgrind, ffmpeg (the media benchmark's peer and the
# stream generator) and apitrace (the game-frame benchmark's peer), with xdotool and ImageMagick to
# play the demo under a virtual screen.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config bison
  libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl1 libegl-mesa0 libgl1
  libopenal-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  libbullet-dev libmeshoptimizer-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libpng-dev libjpeg-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev locales
  clang libclang-rt-14-dev
  xvfb xauth
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(lua5.4 liblua5.4-dev libassimp-dev libstb-dev valgrind ffmpeg apitrace xdotool imagemagick)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages (run as root to install them): ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number tests switch to a locale whose decimal separator is a comma.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing locale de_DE.UTF-8 (run as root to generate it)" >&2
    exit 1
  fi
  grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi
