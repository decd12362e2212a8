if(TARGET QuillmereApp AND TARGET QuillAppTestSupport)
  quill_add_bench(AssetLibrary ${CMAKE_CURRENT_SOURCE_DIR}/AssetLibrary.cpp QuillmereApp QuillAppTestSupport
    Qt6::Widgets)
endif()

# The fixtures' project folders are gone once the benchmarks end: a run in
# its own temporary folder leaves none of ours there (Qt may leave its
# runtime folder).
if(TARGET AssetLibrary AND QUILL_TESTS)
  set_property(GLOBAL APPEND PROPERTY QUILL_TESTED_BENCHMARKS AssetLibrary)
  add_test(NAME AssetLibraryBenchLeavesNoFolders
    COMMAND /bin/sh -c "d=$(mktemp -d) && TMPDIR=$d QUILL_BENCH_PICTURES=1 \"$1\" --benchmark_filter=BM_StopARunningPass >/dev/null 2>&1; s=$?; left=$(ls -A $d | grep quill); rm -rf $d; echo \"left: $left\"; [ $s -eq 0 ] && [ -z \"$left\" ]"
      sh $<TARGET_FILE:AssetLibrary>)
endif()
