#!/usr/bin/env bash
# Makes the default brush library and colour swatches the program ships
# (resources/DefaultBrushPresets.qmb, resources/DefaultColourSwatches.aco)
# with the program's own formats, through tools/MakeDefaultResources.cpp.
#
#   scripts/make-default-resources.sh            builds the tool, writes resources/
#   scripts/make-default-resources.sh --check T  runs the built tool T into a
#                                               scratch folder and compares
set -euo pipefail
cd "$(dirname "$0")/.."
files=(DefaultBrushPresets.qmb DefaultColourSwatches.aco)
if [[ "${1:-}" == "--check" ]]; then
  tool=$2
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  "$tool" "$scratch" >/dev/null
  status=0
  for f in "${files[@]}"; do
    if ! cmp -s "$scratch/$f" "resources/$f"; then
      echo "resources/$f differs from what tools/MakeDefaultResources.cpp makes:" \
           "run scripts/make-default-resources.sh and commit it" >&2
      status=1
    fi
  done
  exit $status
fi
BUILD_DIR=${QUILL_BUILD_DIR:-build}
[[ -f "$BUILD_DIR/build.ninja" ]] || scripts/build.sh >/dev/null
cmake --build "$BUILD_DIR" --target QuillMakeDefaults -j"${QUILL_JOBS:-$(nproc)}" >/dev/null
"$BUILD_DIR/bin/QuillMakeDefaults" resources >/dev/null
for f in "${files[@]}"; do echo "resources/$f"; done
