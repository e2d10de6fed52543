#!/usr/bin/env bash
# Installs the Debian packages Tramvel builds and tests with, only those that are missing.
set -euo pipefail
packages=(cmake ninja-build g++ libgtest-dev libgmock-dev nlohmann-json3-dev libbenchmark-dev
          qt6-base-dev fonts-dejavu-core xvfb xauth xdotool openbox x11-utils clang
          libclang-rt-14-dev python3 clang-format pkgconf dpkg-dev file man-db dbus-daemon
          at-spi2-core python3-pyatspi libgraphviz-dev zlib1g-dev libjpeg62-turbo-dev imagemagick
          liblua5.4-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
