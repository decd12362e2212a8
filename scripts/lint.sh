#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over our sources and fails
# when it finds anything.
#   scripts/lint.sh                 every .cpp of core/, quillapp/, app/, shellkit/
#   scripts/lint.sh --changed [REV] only those changed since REV (default main)
#   scripts/lint.sh FILE...         the files named
# Needs a configured build for its compile commands (build/ or $QUILL_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QUILL_BUILD_DIR:-build}
if [[ ! -f "$BUILD_DIR/compile_commands.json" ]]; then
  echo "lint: no $BUILD_DIR/compile_commands.json; run scripts/build.sh first" >&2
  exit 2
fi
folders=(core quillapp app shellkit)
if [[ "${1:-}" == "--changed" ]]; then
  base=${2:-main}
  mapfile -t files < <(git diff --name-only --diff-filter=d "$base" -- "${folders[@]/%//*.cpp}")
elif (($#)); then
  files=("$@")
else
  mapfile -t files < <(git ls-files "${folders[@]/%//*.cpp}")
fi
((${#files[@]})) || { echo "lint: nothing to check"; exit 0; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
printf '%s\n' "${files[@]}" |
  xargs -P "${QUILL_JOBS:-$(nproc)}" -n 4 clang-tidy -p "$BUILD_DIR" --quiet >"$log" 2>/dev/null || true
# One report per finding, however many files included the header it is in.
findings=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' "$log" | sort -u || true)
if [[ -n "$findings" ]]; then
  echo "$findings"
  echo "lint: $(wc -l <<<"$findings") finding(s)" >&2
  exit 1
fi
echo "lint: clean (${#files[@]} files)"
