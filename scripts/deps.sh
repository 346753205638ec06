#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are there.
# Usage: scripts/deps.sh [build|test]
set -euo pipefail
kind=${1:-test}

build_packages=(cmake ninja-build g++ pkg-config ccache libsdl2-dev zlib1g-dev libpng-dev nlohmann-json3-dev
  libgettextpo-dev)
test_packages=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool openbox wmctrl x11-utils imagemagick libjpeg-turbo-progs libturbojpeg0-dev libjpeg-dev cc65
  desktop-file-utils jq dpkg-dev man-db gettext)

packages=("${build_packages[@]}")
[ "$kind" = test ] && packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq || true
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
