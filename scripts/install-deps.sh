#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the application need.
# Idempotent: does nothing when everything is present already.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config qt6-base-dev qt6-declarative-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-window
  qml6-module-qtquick-layouts qml6-module-qtquick-dialogs qml6-module-qtquick-shapes qml6-module-qtqml
  qml6-module-qtqml-models qml6-module-qtqml-workerscript qml6-module-qttest
  qt6-websockets-dev qt6-httpserver-dev qtkeychain-qt6-dev qt6-quick3d-dev qt6-shadertools-dev
  libzip-dev zlib1g-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libavdevice-dev ffmpeg
  xvfb xauth libgl1-mesa-dri libglx-mesa0 fonts-roboto fonts-roboto-unhinted
  libbenchmark-dev libsimdjson-dev zip
)

# npm: Debian's package conflicts with a nodejs that already brings its own npm.
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
