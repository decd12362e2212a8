#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; ends with
# ctest's summary.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/format.sh --check
./scripts/build.sh
cd build
# Tests that need a display start their own Xvfb (tests/support/display-run.sh).
ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@"
