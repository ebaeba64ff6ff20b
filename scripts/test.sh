#!/usr/bin/env bash
# Builds everything and runs every test: the full build's suites (window code offscreen, the
# end-to-end tests under Xvfb) and the check build's (clang with sanitizers, and the fuzzers).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup-deps.sh"

"$top/scripts/build.sh" "$top/build"

CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-check" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELDRAM_GUI=OFF -DVELDRAM_SANITIZE=ON -DVELDRAM_FUZZERS=ON >/dev/null
cmake --build "$top/build-check"

# The end-to-end tests need a display; without one, start a private X server with a small
# real window manager, as a desktop has (windows are activated through it).
xvfb_pid=""
wm_pid=""
if [ -z "${DISPLAY:-}" ]; then
  # The server picks a free display itself and says which once it takes connections, so that
  # runs started at the same moment never share one.
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.1; done
  export DISPLAY=":$(tr -d '[:space:]' <"$number_file")"
  rm -f "$number_file"
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  # Openbox names itself on the root window before it manages windows; the client list comes
  # once it does.
  for _ in $(seq 50); do xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q WINDOW && break; sleep 0.1; done
fi
trap 'for p in $wm_pid $xvfb_pid; do kill "$p" 2>/dev/null || true; done' EXIT

jobs=$(nproc)
status=0
ctest --test-dir "$top/build" --output-on-failure -j "$jobs" || status=1
ctest --test-dir "$top/build-check" --output-on-failure -j "$jobs" || status=1
exit $status
