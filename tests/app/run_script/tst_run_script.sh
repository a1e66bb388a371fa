#!/usr/bin/env bash
# Runs scripts/run.sh for a few seconds (under the X server the test run provides) and checks
# what it printed: the dev service with its demo account, the application on the development
# profile with the sign-in dialog's check, and the dev service stopped afterwards.
set -uo pipefail
source_dir="$1"
build_dir="$2"
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'; }
log="$(mktemp)"
user_dirs="$(mktemp -d)"
trap 'rm -f "$log"; rm -rf "$user_dirs"' EXIT
# The application's data and configuration of this run stay out of the user's folders.
export XDG_DATA_HOME="$user_dirs/data" XDG_CONFIG_HOME="$user_dirs/config"

BRIMLA_BUILD_DIR="$build_dir" BRIMLA_DEV_REST_PORT="$(free_port)" BRIMLA_DEV_WS_PORT="$(free_port)" \
  timeout -s INT 20 bash "$source_dir/scripts/run.sh" >"$log" 2>&1
status=$?

fail() { echo "tst_run_script: $1"; echo "--- output"; cat "$log"; exit 1; }
[ "$status" -eq 124 ] || [ "$status" -eq 130 ] || [ "$status" -eq 0 ] || fail "run.sh ended with $status"
grep -q "DevService: Listening on http://127.0.0.1:" "$log" || fail "the dev service did not start"
grep -q "DevService: Demo account" "$log" || fail "no demo account printed"
grep -q "DevService: Live telemetry on ws://127.0.0.1:" "$log" || fail "the live WebSocket did not start"
grep -q "BrimlaApp: Connection profile development1: http://127.0.0.1:" "$log" || fail "not on the development profile"
grep -q "AppMainFrame: startup" "$log" || fail "the main frame was not built"
if grep -q "refused" "$log"; then fail "the profile was refused"; fi
grep -q "CrashHander: KeyboardInterrupt" "$log" || fail "the interrupt did not stop the application"
echo "tst_run_script: ok"
