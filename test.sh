#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; ends with
# ctest's summary.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/format.sh --check
./scripts/build.sh
cd build
# One X server for the whole run, shared by the tests that need a display
# (tests/support/display-run.sh); Xvfb picks a free display number itself.
if [[ -z "${QUILL_TEST_DISPLAY:-}" ]] && command -v Xvfb >/dev/null; then
  dfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp -noreset 3>"$dfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null; rm -f "$dfile"' EXIT
  for _ in $(seq 100); do [[ -s "$dfile" ]] && break; sleep 0.1; done
  [[ -s "$dfile" ]] && export QUILL_TEST_DISPLAY=":$(head -1 "$dfile")"
fi
ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@"
