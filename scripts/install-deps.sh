#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent: prints nothing
# and touches nothing when all packages are already present.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  libbullet-dev            # physics
  librecast-dev            # navigation meshes and crowds (Recast/Detour)
  libsdl2-dev              # window, input, audio
  libgl-dev libgl1-mesa-dri libglx-mesa0 # OpenGL through Mesa
  nlohmann-json3-dev       # scene files, saved settings, runner scripts
  libcurl4-openssl-dev     # downloads
  libstb-dev               # shipped textures, TrueType rasterising, PNG writing
  libpng-dev libjpeg62-turbo-dev # downloaded pictures (PNG, JPEG)
  libtinygltf-dev          # glTF 2.0 models
  libgtest-dev libgmock-dev googletest # unit tests
  libbenchmark-dev         # benchmarks
  libcpp-httplib-dev       # loopback HTTP servers in tests
  fonts-dejavu-core        # UI font
  xvfb xauth               # virtual display for screenshot tests
  clang libclang-rt-14-dev # libFuzzer for fuzz targets
  python3                  # content generators and their up-to-date check
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
