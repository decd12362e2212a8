#!/usr/bin/env bash
# Installs what is missing, builds everything the tests run (not the
# benchmarks, which .ci/run builds after) and runs every test; ends with
# the tests that passed only on a second run, then ctest's summary. The exit
# status is ctest's.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/format.sh --check
QUILL_TARGET=tested ./scripts/build.sh
cd build
# Tests that need a display start their own Xvfb (tests/support/display-run.sh).
# A test that fails is run once more: the program tests drive real windows on
# a software renderer at full load, where a rare stall is the machine's. Its
# first run's output stays in the log above the summary, and the line before
# the summary names it: a test that needed the second run is a fault to find.
jobs=$(../scripts/ctest-slots.sh)
status=0
ctest --output-on-failure -j"$jobs" --resource-spec-file ctest-resources.json --timeout 600 \
  --repeat until-pass:2 "$@" | ../scripts/second-runs.sh || status=${PIPESTATUS[0]}
exit "$status"
