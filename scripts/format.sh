#!/usr/bin/env bash
# Formats the tracked C++ sources with .clang-format; --check only reports
# files that differ (non-zero exit), without changing them.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
((${#files[@]})) || exit 0
if [[ "${1:-}" == "--check" ]]; then
  # clang-format names each differing file in a warning; run batches in parallel.
  bad=$(printf '%s\0' "${files[@]}" |
    xargs -0 -n 40 -P "$(nproc)" clang-format --dry-run -Werror 2>&1 |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u) || true
  if [[ -n "$bad" ]]; then
    echo "format: these files differ from .clang-format (run scripts/format.sh):" >&2
    sed 's/^/  /' <<<"$bad" >&2
    exit 1
  fi
  exit 0
fi
printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" clang-format -i
