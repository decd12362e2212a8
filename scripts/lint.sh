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
db=$(mktemp -d)
trap 'rm -rf "$log" "$db"' EXIT
# The compile commands force-include precompiled headers (GCC's, which clang
# cannot read, or clang's, which must match the compiler's exact build):
# point them at copies of the headers with no precompiled form beside them.
# A library file compiled inside a unit (cmake/unity_batches.py) is checked
# on its own, with its unit's command.
python3 - "$BUILD_DIR/compile_commands.json" "$db" <<'PY'
import json, os, re, shutil, sys
source, out = sys.argv[1], sys.argv[2]
entries, copies = json.load(open(source)), {}
members = []
for entry in entries:
    unit = entry["file"]
    if not re.search(r"_units/unit_\d+\.cpp$", unit):
        continue
    if not os.path.exists(unit):
        sys.exit("lint: %s is not written yet; build first" % unit)
    for path in re.findall(r'^#include "([^"]+)"', open(unit).read(), re.M):
        path = os.path.normpath(os.path.join(os.path.dirname(unit), path))
        members.append(dict(entry, file=path, command=entry["command"].replace(unit, path)))
entries += members
def copy(match):
    header = match.group(1)
    if header not in copies:
        copies[header] = os.path.join(out, "pch%d" % len(copies), "cmake_pch.hxx")
        os.makedirs(os.path.dirname(copies[header]))
        shutil.copy(header, copies[header])
    return "-include " + copies[header]
for entry in entries:
    command = re.sub(r"-Xclang -include-pch -Xclang \S+ -Xclang -include -Xclang (\S+cmake_pch\.hxx)", r"-include \1",
                     entry["command"])
    entry["command"] = re.sub(r"-include (\S+cmake_pch\.hxx)", copy, command).replace(" -Winvalid-pch", "")
json.dump(entries, open(os.path.join(out, "compile_commands.json"), "w"))
PY
printf '%s\n' "${files[@]}" |
  xargs -P "${QUILL_JOBS:-$(nproc)}" -n 4 clang-tidy -p "$db" --quiet >"$log" 2>&1 || true
# One report per finding, however many files included the header it is in;
# an error without a place (a file clang could not compile) counts too.
findings=$(grep -E '^([^ ]+:[0-9]+:[0-9]+: )?(warning|error): ' "$log" | grep -v 'warnings\? generated' | sort -u || true)
if [[ -n "$findings" ]]; then
  echo "$findings"
  echo "lint: $(wc -l <<<"$findings") finding(s)" >&2
  exit 1
fi
echo "lint: clean (${#files[@]} files)"
