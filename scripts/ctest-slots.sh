#!/usr/bin/env bash
# Writes ctest-resources.json in the current folder and prints the -j value
# that goes with it. Tests take a "cores" slot (one per core the run may use)
# or a "waits" slot (programs driven through X and real-time sound, which
# mostly wait: QUILL_TEST_WAITS of them, 4 unless told, run beside the cores'
# work). `ctest -j` is the sum, so neither kind waits for the other.
set -euo pipefail
cores=${QUILL_TEST_CORES:-$(nproc)}
waits=${QUILL_TEST_WAITS:-4}
cat > ctest-resources.json <<JSON
{
  "version": {"major": 1, "minor": 0},
  "local": [{"cores": [{"id": "0", "slots": $cores}], "waits": [{"id": "0", "slots": $waits}]}]
}
JSON
echo $((cores + waits))
