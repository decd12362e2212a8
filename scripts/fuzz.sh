#!/usr/bin/env bash
# Builds every libFuzzer target in ./build-fuzz (clang, -DQUILL_FUZZ=ON) and
# runs each for SECONDS (default 30). Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
# Finds land in build-fuzz/artifacts/<target>/; the exit status is non-zero
# when any target failed. QUILL_FUZZ_RSS_MB sets the memory limit (4096).
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-30}
shift || true
BUILD_DIR=${QUILL_FUZZ_BUILD_DIR:-build-fuzz}

if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILL_FUZZ=ON -DQUILL_TESTS=OFF -DQUILL_BENCH=OFF
fi

targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in fuzz/*.cmake; do
    [[ -e "$f" ]] && targets+=("$(basename "$f" .cmake)")
  done
fi
if ((${#targets[@]} == 0)); then
  echo "fuzz: no targets under fuzz/"
  exit 0
fi

cmake --build "$BUILD_DIR" -j"$(nproc)" --target "${targets[@]}"

failed=()
for t in "${targets[@]}"; do
  corpus="$BUILD_DIR/corpus/$t"
  artifacts="$BUILD_DIR/artifacts/$t"
  mkdir -p "$corpus" "$artifacts"
  # Seeds in fuzz/corpus/<target> start the run; the grown corpus stays in
  # the build folder.
  seeds=()
  [[ -d "fuzz/corpus/$t" ]] && seeds+=("fuzz/corpus/$t")
  echo "fuzz: running $t for ${SECONDS_EACH}s"
  if ! "$BUILD_DIR/bin/$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb="${QUILL_FUZZ_RSS_MB:-4096}" \
      -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" "${seeds[@]}" \
      >"$BUILD_DIR/$t.log" 2>&1; then
    echo "fuzz: $t FAILED, see $BUILD_DIR/$t.log and $artifacts/"
    tail -n 30 "$BUILD_DIR/$t.log"
    failed+=("$t")
  else
    grep -E "^Done|stat::number_of_executed_units" "$BUILD_DIR/$t.log" || true
  fi
done

if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: all ${#targets[@]} target(s) ran clean"
