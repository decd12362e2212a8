#!/usr/bin/env bash
# Builds the core tests, the command mutex's, the effect preview's, the
# transform preview's, the stage-layer batch's and the timeline playback's
# tests, and the program's libraries with its workers' tests, with
# ThreadSanitizer in build-tsan (or $QUILL_TSAN_BUILD_DIR) and runs them
# there: every core case, or those of the pattern given as the argument.
# oneTBB is not instrumented: in the core, the previews' and the workers'
# tests its loops run on the thread that starts them (tests/support/
# TsanSerialTbb.cpp), so what is checked there is the threads of our own
# between them; the stage-layer batch's tests keep oneTBB's workers, under
# the suppressions.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QUILL_TSAN_BUILD_DIR:-build-tsan}
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
# The program's libraries and its workers' tests (run under Xvfb below) are
# most of the build: QUILL_TSAN_WORKERS=0 leaves them out. Only the test
# executables named are built.
workers=${QUILL_TSAN_WORKERS:-1}
app=OFF
worker_targets=()
if [[ "$workers" != 0 ]]; then
  app=ON
  worker_targets=(QuillWorkerTests QuillAppTests QuillScriptEditorTests QuillPluginPython)
fi
if [[ ! -f "$BUILD_DIR/build.ninja" ]] || { [[ "$app" == ON ]] && ! grep -qs '^QUILL_APP:BOOL=ON' "$BUILD_DIR/CMakeCache.txt"; }; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_TSAN=ON \
    -DQUILL_APP=$app -DQUILL_BENCH=OFF
fi
cmake --build "$BUILD_DIR" -j"${QUILL_JOBS:-$(nproc)}" --target QuillCoreTests QuillMutexTests QuillEffectPreviewTests \
  QuillTransformPreviewTests QuillPlaybackTests "${worker_targets[@]}"
filter=${1:-'*'}
# A filter that matches no core case is a mistake, not a clean run.
cases=$("$BUILD_DIR/bin/QuillCoreTests" --gtest_filter="$filter" --gtest_list_tests | grep -c '^  ' || true)
if ((cases == 0)); then
  echo "tsan: no core case matches the filter '$filter' (QuillCoreTests --gtest_list_tests lists them)" >&2
  exit 1
fi
# halt_on_error: the first report fails the run; the suppressions cover only
# uninstrumented libraries (scripts/tsan.supp says which and why); a longer
# history keeps the stacks of accesses made inside oneTBB's workers, which
# the suppressions need to match.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 history_size=7 suppressions=$PWD/scripts/tsan.supp ${TSAN_OPTIONS:-}"
export QUILL_STRESS_SECONDS=${QUILL_STRESS_SECONDS:-5}
# The core cases in shards side by side (QUILL_JOBS of them): under the
# sanitizer every case in one process would take most of an hour.
shards=${QUILL_JOBS:-$(nproc)}
pids=()
for ((i = 0; i < shards; i++)); do
  GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i "$BUILD_DIR/bin/QuillCoreTests" --gtest_filter="$filter" \
    >"$BUILD_DIR/tsan-core-$i.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "tsan: core shard $i of $shards failed ($BUILD_DIR/tsan-core-$i.log):" >&2
    tail -60 "$BUILD_DIR/tsan-core-$i.log" >&2
    failed=1
  fi
done
((failed == 0)) || exit 1
"$BUILD_DIR/bin/QuillMutexTests"
"$BUILD_DIR/bin/QuillEffectPreviewTests"
"$BUILD_DIR/bin/QuillTransformPreviewTests"
# The real sound server's test runs cubeb and PulseAudio, which are not
# instrumented; the simulated device runs the same threads.
"$BUILD_DIR/bin/QuillPlaybackTests" --gtest_filter='-PlaybackSoundEndToEnd.*'
if [[ "$workers" == 0 ]]; then
  echo "tsan: clean: $cases core cases ('$filter') in $shards shards, QuillMutexTests, QuillEffectPreviewTests," \
    "QuillTransformPreviewTests, QuillPlaybackTests (but the real sound server's);" \
    "not the program's workers (left out by QUILL_TSAN_WORKERS=0)"
  exit 0
fi
# The program's workers under Xvfb, each executable with a display of its
# own: every case of the workers' tests, the panel thumbnail loader's and
# the timeline drawer's, and the script editor's script runs. Hand-offs
# through Qt (its queues, semaphores, thread waits) are shown to the
# sanitizer where our code makes them (app/ThreadHandOff.h); what Qt, xcb
# and glib order among themselves is left to the suppressions.
display=tests/support/display-run.sh
# The save-all kill test starts its helpers (this executable again) from a
# threaded process: only exec follows the fork, so the sanitizer may let it
# (die_after_fork=0). Each process logs to a file of its own, the helpers'
# output going nowhere else: every helper must have run under the sanitizer
# and none may have reported.
kill_logs="$BUILD_DIR/tsan-save-all-kill"
rm -rf "$kill_logs" && mkdir -p "$kill_logs"
TSAN_OPTIONS="$TSAN_OPTIONS die_after_fork=0 verbosity=1 log_path=$kill_logs/tsan" \
  "$display" "$BUILD_DIR/bin/QuillWorkerTests" --gtest_filter='SaveAllKill.*' >"$BUILD_DIR/tsan-save-all-kill.log" 2>&1 &
kill_pid=$!
"$display" "$BUILD_DIR/bin/QuillAppTests" --gtest_filter='PanelThumbnailLoader.*:DrawSkiaTimeline.*:DrawSkiaThumbnails.*'
"$display" "$BUILD_DIR/bin/QuillScriptEditorTests" --gtest_filter='ScriptEditorPaletteTest.*'
# Every other case of the workers' tests, the asset palette's and its drops'
# among them (their thumbnail runs). Export tests start outside tools that
# check their files, from threaded processes too.
TSAN_OPTIONS="$TSAN_OPTIONS die_after_fork=0" "$display" "$BUILD_DIR/bin/QuillWorkerTests" --gtest_filter='-SaveAllKill.*'
kill_status=0
wait "$kill_pid" || kill_status=$?
sanitized=$(grep -l 'Running under ThreadSanitizer' "$kill_logs"/tsan.* 2>/dev/null | wc -l)
reported=$(grep -l 'WARNING: ThreadSanitizer' "$kill_logs"/tsan.* 2>/dev/null || true)
if ((kill_status != 0)) || [[ -n "$reported" ]] || ((sanitized < 2)); then
  echo "tsan: the save-all kill test failed (status $kill_status, $sanitized processes under the sanitizer):" >&2
  tail -30 "$BUILD_DIR/tsan-save-all-kill.log" >&2
  for f in $reported; do cat "$f" >&2; done
  exit 1
fi
echo "tsan: clean: $cases core cases ('$filter') in $shards shards, QuillMutexTests, QuillEffectPreviewTests," \
  "QuillTransformPreviewTests, QuillPlaybackTests (but the real sound server's)," \
  "QuillAppTests' thumbnail loader and timeline drawer, QuillScriptEditorTests' script runs, QuillWorkerTests" \
  "(the asset palette's cases among them; the save-all kill test and its $((sanitized - 1)) helpers each under" \
  "the sanitizer)"
