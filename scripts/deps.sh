#!/usr/bin/env bash
# Installs the Debian packages Tramvel builds and tests with, only those that are missing.
# Another package manager at work (a fresh machine's automatic updates) holds apt's lock for a
# while: apt is waited for, up to TRAMVEL_APT_LOCK_WAIT seconds (600 by default), and the wait
# is said.
set -euo pipefail
packages=(cmake ninja-build g++ libgtest-dev libgmock-dev nlohmann-json3-dev libbenchmark-dev
          qt6-base-dev fonts-dejavu-core xvfb xauth xdotool openbox x11-utils clang
          libclang-rt-14-dev python3 clang-format pkgconf dpkg-dev file man-db dbus-daemon
          at-spi2-core python3-pyatspi libgraphviz-dev zlib1g-dev libjpeg62-turbo-dev imagemagick
          lintian libre2-dev liblua5.4-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
wait_for=${TRAMVEL_APT_LOCK_WAIT:-600}
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

# apt-get, waiting for the lock: install waits by itself (DPkg::Lock::Timeout); update does not
# honour that for its lists' lock, so it is tried again while the lock is what failed it.
apt() {
  local deadline=$((SECONDS + wait_for)) said=""
  while :; do
    if $sudo env DEBIAN_FRONTEND=noninteractive \
        apt-get -o DPkg::Lock::Timeout="$wait_for" "$@" 2>"$errors"; then
      cat "$errors" >&2
      return 0
    fi
    if grep -Eq "Could not get lock|Unable to (acquire|lock)" "$errors" && ((SECONDS < deadline)); then
      if [ -z "$said" ]; then
        echo "Waiting for the package lock, which another apt or dpkg holds (up to ${wait_for}s)"
        said=1
      fi
      sleep 5
      continue
    fi
    cat "$errors" >&2
    return 1
  done
}

echo "Installing: ${missing[*]} (waiting up to ${wait_for}s for the package lock if it is held)"
apt update -qq
apt install -y -qq "${missing[@]}"
