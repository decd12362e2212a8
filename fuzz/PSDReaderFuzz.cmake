quill_add_fuzzer(PSDReaderFuzz ${CMAKE_CURRENT_SOURCE_DIR}/PSDReaderFuzz.cpp)
