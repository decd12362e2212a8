#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
# Documents named relative to where the user stands still open after the cd.
args=()
for a in "$@"; do
  if [[ -e "$a" ]]; then args+=("$(realpath -- "$a")"); else args+=("$a"); fi
done
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
if [[ -x build/bin/Quillmere ]]; then
  exec build/bin/Quillmere "${args[@]}"
fi
echo "Quillmere: the build did not produce build/bin/Quillmere; see the build output above." >&2
exit 1
