quill_add_fuzzer(BrushFileV1Fuzz ${CMAKE_CURRENT_SOURCE_DIR}/BrushFileV1Fuzz.cpp)
