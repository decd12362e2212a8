quill_add_fuzzer(BrushLibraryFuzz ${CMAKE_CURRENT_SOURCE_DIR}/BrushLibraryFuzz.cpp)
