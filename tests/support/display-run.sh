#!/usr/bin/env bash
# Runs a Qt test executable with a display of its own: a private Xvfb that
# picks a free display number itself, so parallel tests never share a
# clipboard, focus or window placement. QUILL_TEST_DISPLAY names a server to
# use instead (to watch tests on a real display).
# Every run gets its own runtime and settings folders, so tests never touch
# the person's own and can run side by side. Listing the tests needs no X.
set -uo pipefail
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quill-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime" "$scratch/config" "$scratch/data" "$scratch/cache" "$scratch/home"
# Qt's test mode keeps settings under $HOME/.qttest: a home of its own keeps
# parallel tests from reading each other's settings.
export HOME="$scratch/home"
export XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config"
export XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache"
export LIBGL_ALWAYS_SOFTWARE=1
# Sanitizer builds: leaks of outside libraries are not reported.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/../../scripts" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
for a in "$@"; do
  if [[ "$a" == --gtest_list_tests ]]; then
    QT_QPA_PLATFORM=offscreen "$@"
    exit $?
  fi
done
if [[ -n "${QUILL_TEST_DISPLAY:-}" ]]; then
  DISPLAY="$QUILL_TEST_DISPLAY" "$@"
  exit $?
fi
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp -noreset 3>"$scratch/display" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null; rm -rf "$scratch"' EXIT
for _ in $(seq 200); do [[ -s "$scratch/display" ]] && break; sleep 0.05; done
if [[ ! -s "$scratch/display" ]]; then
  echo "display-run: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$(head -1 "$scratch/display")" "$@"
rc=$?
exit $rc
