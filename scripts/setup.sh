#!/usr/bin/env bash
# Installs every Debian package the suite needs to build, run and test.
# Does nothing when they are all present already.
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config
      qt6-base-dev qt6-base-dev-tools
      libsqlite3-dev libcurl4-openssl-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      python3 python3-pyftpdlib xvfb xauth xdotool
      fonts-dejavu-core fonts-wqy-microhei
      iproute2
      libsodium-dev qt6-tools-dev libqt6opengl6-dev qt6-image-formats-plugins)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
