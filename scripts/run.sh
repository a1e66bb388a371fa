#!/usr/bin/env bash
# Runs the Brimla client against the loopback dev service, on the development profile.
# Builds what is needed, starts tools/dev_service with its demo data on 127.0.0.1 (REST on
# port 3000, live WebSocket on port 9090) and then the application. The dev service prints
# the demo account and its password at start (set BRIMLA_DEV_EMAIL and BRIMLA_DEV_PASSWORD to
# choose them). Closing the application stops the dev service.
#
# Usage: scripts/run.sh [application arguments...]
#   BRIMLA_BUILD_DIR      build folder (default ./build)
#   BRIMLA_DEV_REST_PORT  REST port of the dev service (default 3000)
#   BRIMLA_DEV_WS_PORT    live WebSocket port of the dev service (default 9090)
#   BRIMLA_BUILD_JOBS     parallel build jobs (default: the number of processors)
# It builds what a user needs: the application with its default track and preset archives,
# and the dev service. A second run with nothing changed builds nothing.
# The production profile: run build/app/brimla directly (see README).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BRIMLA_BUILD_DIR:-$here/build}"
rest_port="${BRIMLA_DEV_REST_PORT:-3000}"
ws_port="${BRIMLA_DEV_WS_PORT:-9090}"

bash "$here/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --parallel "${BRIMLA_BUILD_JOBS:-$(nproc)}" \
  --target brimla brimla_default_archives brimla-dev-service

# The dev service accepts exactly the development profile's application identifier.
profiles="$here/resource/config/connection_profiles.ini"
dev_app_id="$(awk -F= '/^\[/{section=$0} section=="[development1]" && $1=="app_id"{print $2}' "$profiles")"
export BRIMLA_DEV_APP_ID="${BRIMLA_DEV_APP_ID:-$dev_app_id}"

dev="$build/tools/dev_service/brimla-dev-service"
"$dev" --port "$rest_port" --live-port "$ws_port" &
dev_pid=$!
trap 'kill "$dev_pid" 2>/dev/null || true; wait "$dev_pid" 2>/dev/null || true' EXIT

# Wait until the REST side answers on loopback.
for _ in $(seq 1 100); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$rest_port") 2>/dev/null; then
    break
  fi
  if ! kill -0 "$dev_pid" 2>/dev/null; then
    echo "run.sh: the dev service did not start (is port $rest_port free?)" >&2
    exit 1
  fi
  sleep 0.1
done

export BRIMLA_PROFILE=development1
export BRIMLA_API_URI="http://127.0.0.1:$rest_port"
export BRIMLA_WEBSOCKET_URI="ws://127.0.0.1:$ws_port"
"$build/app/brimla" "$@"
