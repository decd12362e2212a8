quill_add_fuzzer(StageRecordFuzz ${CMAKE_CURRENT_SOURCE_DIR}/StageRecordFuzz.cpp)
