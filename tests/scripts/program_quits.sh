#!/usr/bin/env bash
# Starts the program on an X server of its own, finds its main window by its
# title and quits it twice: once from the keyboard (Ctrl+Q on the focused
# window), once with SIGTERM. Each run must end by itself with status 0.
set -uo pipefail
program=${1:?usage: program_quits.sh PATH-TO-Quillmere}
if [[ -z "${QUILL_OWN_DISPLAY:-}" ]]; then
  exec env QUILL_OWN_DISPLAY=1 xvfb-run -a -s "-screen 0 1600x900x24 -nolisten tcp" "$0" "$@"
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quill-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime" "$scratch/config"
export XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config" LIBGL_ALWAYS_SOFTWARE=1
# The first start's welcome wizard answers itself; the test is the window.
export QUILLMERE_AUTO_NOTICES=1

fail() {
  echo "program_quits: $*" >&2
  cat "$scratch"/*.log >&2 2>/dev/null
  exit 1
}

run() {
  local how=$1
  "$program" >"$scratch/$how.log" 2>&1 &
  local pid=$!
  local window
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^(Welcome - )?Quillmere$' | head -1)
  [[ -n "$window" ]] || fail "$how: no window titled Quillmere appeared"
  # The welcome screen names itself in the title.
  [[ "$(xdotool getwindowname "$window")" == "Welcome - Quillmere" ]] || fail "$how: wrong window title"
  case $how in
    keyboard)
      xdotool windowfocus "$window"
      sleep 0.3
      xdotool key --clearmodifiers ctrl+q
      ;;
    signal)
      kill -TERM "$pid"
      ;;
  esac
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "$how: the program did not quit"
  fi
  wait "$pid"
  local status=$?
  [[ $status -eq 0 ]] || fail "$how: exit status $status"
  echo "program_quits: $how: window $window found, quit with status 0"
}

run keyboard
run signal
