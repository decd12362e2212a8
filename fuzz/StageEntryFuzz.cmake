quill_add_fuzzer(StageEntryFuzz ${CMAKE_CURRENT_SOURCE_DIR}/StageEntryFuzz.cpp)
