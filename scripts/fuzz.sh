#!/usr/bin/env bash
# Builds every libFuzzer target in ./build-fuzz (clang, -DQUILL_FUZZ=ON) and
# runs each for SECONDS (default 30). Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
# Finds land in build-fuzz/artifacts/<target>/; the exit status is non-zero
# when any target failed. QUILL_FUZZ_RSS_MB sets the memory limit (4096),
# QUILL_JOBS the build jobs and QUILL_FUZZ_PARALLEL how many targets run at
# once (1).
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-30}
shift || true
BUILD_DIR=${QUILL_FUZZ_BUILD_DIR:-build-fuzz}
# Let ccache share objects between clones of the tree in other folders.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true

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

cmake --build "$BUILD_DIR" -j"${QUILL_JOBS:-$(nproc)}" --target "${targets[@]}"

# One target's run; its status is the fuzzer's.
run_target() {
  local t=$1
  local corpus="$BUILD_DIR/corpus/$t" artifacts="$BUILD_DIR/artifacts/$t"
  mkdir -p "$corpus" "$artifacts"
  # Seeds in fuzz/corpus/<target> start the run; the grown corpus stays in
  # the build folder.
  local seeds=()
  [[ -d "fuzz/corpus/$t" ]] && seeds+=("fuzz/corpus/$t")
  "$BUILD_DIR/bin/$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb="${QUILL_FUZZ_RSS_MB:-4096}" \
    -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" "${seeds[@]}" >"$BUILD_DIR/$t.log" 2>&1
}

report() {
  local t=$1 status=$2
  if ((status != 0)); then
    echo "fuzz: $t FAILED, see $BUILD_DIR/$t.log and $BUILD_DIR/artifacts/$t/"
    tail -n 30 "$BUILD_DIR/$t.log"
    failed+=("$t")
  else
    grep -E "^Done|stat::number_of_executed_units" "$BUILD_DIR/$t.log" | sed "s/^/fuzz: $t: /" || true
  fi
}

failed=()
parallel=${QUILL_FUZZ_PARALLEL:-1}
declare -A running=()
# Waits for one running target and reports it.
reap_one() {
  local status=0 pid=
  wait -n -p pid "${!running[@]}" || status=$?
  report "${running[$pid]}" "$status"
  unset "running[$pid]"
}
for t in "${targets[@]}"; do
  while ((${#running[@]} >= parallel)); do reap_one; done
  echo "fuzz: running $t for ${SECONDS_EACH}s"
  run_target "$t" &
  running[$!]=$t
done
while ((${#running[@]} > 0)); do reap_one; done

if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: all ${#targets[@]} target(s) ran clean"
