#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
if [[ -x build/bin/Quillmere ]]; then
  exec build/bin/Quillmere "$@"
fi
echo "Quillmere: the build did not produce build/bin/Quillmere; see the build output above." >&2
exit 1
