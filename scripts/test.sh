#!/usr/bin/env bash
# Installs what is needed, configures, builds and runs every test.
# Usage: scripts/test.sh [ctest arguments...]   (build folder: $BRIMLA_BUILD_DIR or ./build)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BRIMLA_BUILD_DIR:-$here/build}"

bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
# Tests that render need a real X server with Mesa's OpenGL; the others run offscreen.
exec xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --parallel "$(nproc)" "$@"
