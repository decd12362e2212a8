#!/usr/bin/env bash
# Configures and builds the tree in ./build (or $QUILL_BUILD_DIR). Extra
# arguments go to cmake's configure step, e.g. -DQUILL_SANITIZE=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QUILL_BUILD_DIR:-build}
# Let ccache share objects between clones of the tree in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
# The Qt targets build with a precompiled header, which ccache only caches
# when told these differences do not matter.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# clang compiles the test code in about half GCC's time and the rest in
# about the same; CC and CXX choose another compiler for a new build folder
# (a configured one keeps the compiler it has).
if [[ ! -f "$BUILD_DIR/CMakeCache.txt" ]]; then
  export CC=${CC:-clang} CXX=${CXX:-clang++}
fi
if [[ ! -f "$BUILD_DIR/build.ninja" || $# -gt 0 ]]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
# QUILL_JOBS caps the build jobs when the machine is shared; QUILL_TARGET
# builds one target (test.sh's "tested") instead of everything.
cmake --build "$BUILD_DIR" -j"${QUILL_JOBS:-$(nproc)}" ${QUILL_TARGET:+--target "$QUILL_TARGET"}
