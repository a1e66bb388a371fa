#!/usr/bin/env bash
# Runs scripts/run.sh as a new user would (fresh home folder) for a few seconds, twice, under
# the X server the test run provides, and checks what it printed: the first run makes the
# default track and preset archives that the application then installs (they are moved aside
# before it), the second builds and fetches nothing; each run starts the dev service with its
# demo account and the application on the development profile, and stops both.
set -uo pipefail
source_dir="$1"
build_dir="$2"
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'; }
log="$(mktemp)"
user_dirs="$(mktemp -d)"
aside="$(mktemp -d)"
defaults="$build_dir/base/defaults"
restore() {
  # Leave the build tree as it was found, whatever run.sh did.
  for zip in "$aside"/*.zip; do [ -e "$zip" ] && [ ! -e "$defaults/$(basename "$zip")" ] && mv "$zip" "$defaults/"; done
  rm -f "$log"; rm -rf "$user_dirs" "$aside"
}
trap restore EXIT

fail() { echo "tst_run_script: $1"; echo "--- output"; cat "$log"; exit 1; }

run_once() {
  # A new user: a fresh home folder, so nothing cached in the old one helps, and the
  # application's data and configuration of this run stay out of the user's folders.
  rm -rf "$user_dirs"/*
  mkdir -p "$user_dirs/home"
  env -u XDG_CACHE_HOME -u BRIMLA_NPM_CACHE HOME="$user_dirs/home" XDG_DATA_HOME="$user_dirs/data" \
    XDG_CONFIG_HOME="$user_dirs/config" BRIMLA_BUILD_DIR="$build_dir" BRIMLA_BUILD_JOBS=2 \
    BRIMLA_DEV_REST_PORT="$(free_port)" BRIMLA_DEV_WS_PORT="$(free_port)" \
    timeout -s INT 15 bash "$source_dir/scripts/run.sh" >"$log" 2>&1
  status=$?
  [ "$status" -eq 124 ] || [ "$status" -eq 130 ] || [ "$status" -eq 0 ] || fail "run.sh ended with $status"
  grep -q "DevService: Listening on http://127.0.0.1:" "$log" || fail "the dev service did not start"
  grep -q "DevService: Demo account" "$log" || fail "no demo account printed"
  grep -q "DevService: Live telemetry on ws://127.0.0.1:" "$log" || fail "the live WebSocket did not start"
  grep -q "BrimlaApp: Connection profile development1: http://127.0.0.1:" "$log" || fail "not on the development profile"
  grep -q "AppMainFrame: startup" "$log" || fail "the main frame was not built"
  if grep -q "refused" "$log"; then fail "the profile was refused"; fi
  grep -q "CrashHander: KeyboardInterrupt" "$log" || fail "the interrupt did not stop the application"
  if grep -q "install-deps: fetching" "$log"; then fail "npm packages were fetched again for a new home folder"; fi
  # The user gets the default tracks and presets.
  if grep -q "Zip archive not found" "$log"; then fail "a default archive is missing"; fi
  grep -q "TrackManager: No tracks found; loading defaults" "$log" || fail "the default tracks were not installed"
  grep -q "AppMainFrame: TrackManger initialized" "$log" || fail "the track store did not start"
  grep -q "AppMainFrame: Current presets loaded" "$log" || fail "the preset store did not start"
}

# First run: the default archives are not there yet.
mv "$defaults"/default_tracks.zip "$defaults"/default_mappings.zip "$aside"/ 2>/dev/null
run_once
[ -s "$defaults/default_tracks.zip" ] && [ -s "$defaults/default_mappings.zip" ] || fail "run.sh did not make the default archives"

# Second run, nothing changed: nothing is built again.
run_once
grep -q "ninja: no work to do." "$log" || fail "run.sh built something again"
if grep -q "Unpacking" "$log"; then fail "the icon fonts were unpacked again"; fi
echo "tst_run_script: ok"
