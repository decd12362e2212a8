#!/usr/bin/env bash
# Our library beside its peers (OpenCV, libmypaint, libdeflate) in the same
# binaries, and the program beside Pencil2D on one private Xvfb: medians of 5 in random order, the load average printed before
# each run. One-thread runs are pinned to one core (the panel load pair to
# two: the load reads its file on a thread of its own), all-thread runs to
# all of them. Run from the tree after scripts/build.sh; the build folder is
# $QUILL_BUILD_DIR or build.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${QUILL_BUILD_DIR:-build}/bin
ALL=0-$(($(nproc) - 1))
ONE=${QUILL_BENCH_CORE:-2}
COMMON=(--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true)

run() {
  local cores=$1
  shift
  echo "== load average: $(cut -d' ' -f1-3 /proc/loadavg); cores $cores: $*"
  taskset -c "$cores" "$@" "${COMMON[@]}" 2>/dev/null | grep -E '_median'
}

# Transform copy of a turned 2048 x 2048 layer beside cv::warpAffine.
run "$ONE" "$BIN/Compositing" --benchmark_filter='(Transform|Warp)[A-Za-z]*/1/'
run "$ALL" "$BIN/Compositing" --benchmark_filter='(Transform|Warp)[A-Za-z]*/0/'
# Dabs and the 1000-dab stroke beside libmypaint, one thread.
run "$ONE" "$BIN/Dabs" --benchmark_min_time=0.3 \
  --benchmark_filter='Stroke1000/threads:1|MyPaintStroke1000/1|Dab/radius:(3|20|100)/(kind:0/)?threads:1'
# Gaussian r = 5 beside cv::GaussianBlur, one thread and all threads. The
# one-thread repetitions are short (about a dozen blurs each), so that the
# two sides' ten of them fall within a few seconds: this machine's cores
# slow down by a third for tens of seconds at a time, and longer ones put
# one side's repetitions in a slow stretch and the other's outside it.
GAUSS=$(run "$ONE" "$BIN/Effects" --benchmark_filter='GaussianBlurOneThread' --benchmark_min_time=0.2)
echo "$GAUSS"
echo "$GAUSS" | awk '/OpenCVGaussian/ { peer = $2 } /BM_GaussianBlurOneThread/ { ours = $2 }
  END { if (ours > 0 && peer > 0) printf "Gaussian r = 5, one thread, ours / OpenCV: %.2f\n", ours / peer }'
run "$ALL" "$BIN/Effects" --benchmark_filter='GaussianBlur(ExistingTarget)?/5/|OpenCVGaussianBlur(NewImage)?/5/'
# Flood fills over most of a 4096 x 4096 layer beside cv::floodFill.
run "$ONE" "$BIN/Effects" --benchmark_filter='Flood.*scene:1'
# Loading a panel with a 160 MiB canvas beside inflating the file's own
# canvas section (its bytes as saved) into a new buffer, with libdeflate and
# with ISA-L's igzip (the loader's inflater, into the loader's kind of
# memory), all on one worker thread. The load reads its file on a second
# thread of its own while it inflates (the peers inflate from memory), so
# they get two cores: the one-thread core and the next.
TWO="$ONE,$(((ONE + 1) % $(nproc)))"
LOAD_PAIR=$(run "$TWO" "$BIN/PanelFile" --benchmark_filter='LibdeflateDecompress/fresh:1/pieces:1|IsalInflate|PanelLoad/threads:1')
echo "$LOAD_PAIR"
# The pairs' ratios, which are what count (the goal: at most 1.05 over the
# inflate alone).
echo "$LOAD_PAIR" | awk '/PanelLoad\/threads:1/ { ours = $2 } /LibdeflateDecompress/ { peer = $2 } /IsalInflate/ { isal = $2 }
  END { if (ours > 0 && peer > 0) printf "panel load, one thread / libdeflate inflate of the same bytes: %.2f\n", ours / peer
        if (ours > 0 && isal > 0) printf "panel load, one thread / ISA-L inflate of the same bytes: %.2f\n", ours / isal }'
# Asset thumbnails of the same 4000 x 3000 JPEG pictures beside
# vipsthumbnail making the same 180 x 100 boxes, 20 and 200 pictures, alone
# and with a 50,000-entry library scanned into our process; pinned to the
# same cores.
THUMBS=$(run "$ALL" "$BIN/AssetLibrary" --benchmark_filter='ThumbnailsOnTheWorker|Vipsthumbnail')
echo "$THUMBS"
echo "$THUMBS" | awk '!/^BM_/ { next } { n = $1; sub(/.*pictures:/, "", n); sub(/\/.*/, "", n) }
  /big_library:0/ { alone[n] = $2 } /big_library:1/ { big[n] = $2 } /Vipsthumbnail/ { peer[n] = $2 }
  END { for (n in peer) if (peer[n] > 0)
          printf "thumbnails / vipsthumbnail, %s pictures: %.2f alone, %.2f with a 50,000-entry library\n", n, alone[n] / peer[n], big[n] / peer[n] }'
# One playback frame's work (canvas view and the playback palettes) on one
# core, X server and llvmpipe included, against the 41.7 ms frame.
run "$ONE" xvfb-run -a -s "-screen 0 1600x900x24" "$BIN/PlaybackFrame"
# One stage frame at 1920 x 1080 in the Fast mode beside the same triangles
# drawn in plain GL 2.1, 1 and 10 copies of the model, on all cores
# (llvmpipe's own threads).
STAGE=$(run "$ALL" "$BIN/StageFrame" --benchmark_filter='BM_StageFrame/Fast/(1|10)/|BM_PlainGL21/(1|10)/')
echo "$STAGE"
echo "$STAGE" | awk '/PlainGL21\/1\// { p1 = $2 } /PlainGL21\/10\// { p10 = $2 } /Fast\/1\// { f1 = $2 } /Fast\/10\// { f10 = $2 }
  END { if (p1 > 0 && p10 > 0) printf "stage frame, Fast / plain GL 2.1: %.2f at 1 copy, %.2f at 10\n", f1 / p1, f10 / p10 }'
# Saving and loading a panel with a 160 MiB canvas beside one libdeflate stream.
echo "== load average: $(cut -d' ' -f1-3 /proc/loadavg); cores $ALL: PanelFile"
taskset -c "$ALL" "$BIN/PanelFile" --benchmark_filter='LibdeflateCompress/1|PanelSave|PanelLoad' \
  --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  2>/dev/null | grep -E '_median'
# A 1200-frame 1080p movie through the movie plug-in beside ffmpeg from PNGs.
echo "== load average: $(cut -d' ' -f1-3 /proc/loadavg); cores $ALL: MovieExport"
taskset -c "$ALL" "$BIN/MovieExport" 2>/dev/null | grep -E '^BM_'
# The program as a person meets it (tests/e2e/timing.py): start-ups beside
# Pencil2D's, like for like (empty, to the main window with its palettes;
# with a project, to the titled window and to its first canvas frame), a
# press on a 1920 x 1080 panel to the frame that shows it, by stage, and
# Playback > Next Panel to the frame that shows the next panel. Not pinned:
# the program, llvmpipe and the X server run side by side, as for a person.
echo "== load average: $(cut -d' ' -f1-3 /proc/loadavg); all cores: timing.py, 7 start-ups each, 30 presses, 8 panel switches"
/usr/bin/python3 tests/e2e/timing.py "$BIN/Quillmere" "${QUILL_BUILD_DIR:-build}/tests/helpers/QuillE2ETool" 7 30 8
