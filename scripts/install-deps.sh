#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the application need.
# Idempotent: does nothing when everything is present already.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config qt6-base-dev qt6-declarative-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-window
  qml6-module-qtquick-layouts qml6-module-qtquick-dialogs qml6-module-qtquick-shapes qml6-module-qtqml
  qml6-module-qtqml-models qml6-module-qtqml-workerscript qml6-module-qttest qml6-module-qt-labs-folderlistmodel
  qt6-websockets-dev qt6-httpserver-dev qtkeychain-qt6-dev qt6-quick3d-dev qt6-shadertools-dev
  libzip-dev zlib1g-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libavdevice-dev ffmpeg
  libglx-dev xvfb xauth libgl1-mesa-dri libglx-mesa0 fonts-roboto fonts-roboto-unhinted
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

# Icon fonts from npm at pinned versions, packed into a cache beside the checkout
# (.cache/npm, ignored by git; BRIMLA_NPM_CACHE chooses another folder), so that a new home
# folder or user finds them there and nothing is fetched twice. The build unpacks them and
# copies the font files into the build tree; they are never committed.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
NPM_CACHE="${BRIMLA_NPM_CACHE:-$here/.cache/npm}"
# The per-user folder earlier builds packed them into.
LEGACY_NPM_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/brimla/npm"
NPM_PACKAGES=(
  "@mdi/font@7.4.47:mdi-font-7.4.47.tgz"
  "@fortawesome/fontawesome-free@5.15.4:fortawesome-fontawesome-free-5.15.4.tgz"
)
mkdir -p "$NPM_CACHE"
for entry in "${NPM_PACKAGES[@]}"; do
  spec="${entry%%:*}"
  file="${entry#*:}"
  if [ ! -s "$NPM_CACHE/$file" ] && [ -s "$LEGACY_NPM_CACHE/$file" ]; then
    cp "$LEGACY_NPM_CACHE/$file" "$NPM_CACHE/$file"
  fi
  if [ ! -s "$NPM_CACHE/$file" ]; then
    echo "install-deps: fetching $spec"
    (cd "$NPM_CACHE" && npm pack --silent "$spec" >/dev/null)
    [ -s "$NPM_CACHE/$file" ] || { echo "install-deps: npm pack $spec did not produce $file" >&2; exit 1; }
  fi
done
