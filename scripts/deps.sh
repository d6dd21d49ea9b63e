#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, when any is missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libpugixml-dev libudev-dev nlohmann-json3-dev
      qt6-base-dev qt6-translations-l10n libgl-dev xvfb xauth fonts-noto-cjk
      clang-format clang-tidy dpkg-dev desktop-file-utils appstream man-db clang libclang-rt-14-dev
      libbenchmark-dev python3 python3-serial lintian libcsv-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
