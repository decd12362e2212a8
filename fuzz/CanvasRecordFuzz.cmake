quill_add_fuzzer(CanvasRecordFuzz ${CMAKE_CURRENT_SOURCE_DIR}/CanvasRecordFuzz.cpp)
