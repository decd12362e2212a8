#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan (or $QUILL_ASAN_BUILD_DIR) and runs every test there; extra
# arguments go to ctest, e.g. scripts/asan.sh -R ModelFile.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QUILL_ASAN_BUILD_DIR:-build-asan}
JOBS=${QUILL_JOBS:-$(nproc)}
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# The first report fails the run. Test discovery runs the test programs
# while building, so the options hold for the build too. The suppressions
# name leaks inside system libraries only (see the file).
export ASAN_OPTIONS="halt_on_error=1 detect_leaks=1 check_initialization_order=1 strict_init_order=1 ${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp print_suppressions=0 ${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 ${UBSAN_OPTIONS:-}"
if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_SANITIZE=ON -DQUILL_BENCH=OFF
fi
cmake --build "$BUILD_DIR" -j"$JOBS"
cd "$BUILD_DIR"
# Mesa unloads its software driver and its GLX vendor library (through
# libglvnd) when a display closes, and what they keep would then be reported
# as leaks of an unknown module; loaded first, both stay to the exit, so
# what they keep is named and matched by the suppressions.
for mesa_library in /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so /usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0; do
  if [[ -e "$mesa_library" ]]; then
    export LD_PRELOAD="$mesa_library${LD_PRELOAD:+:$LD_PRELOAD}"
    export ASAN_OPTIONS="${ASAN_OPTIONS% verify_asan_link_order=0} verify_asan_link_order=0"
  fi
done
# Sanitized tests run several times slower: a longer timeout.
jobs=$(QUILL_TEST_CORES=$JOBS "$OLDPWD/scripts/ctest-slots.sh")
ctest --output-on-failure -j"$jobs" --resource-spec-file ctest-resources.json --timeout 1800 "$@"
