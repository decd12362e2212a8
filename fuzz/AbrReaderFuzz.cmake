quill_add_fuzzer(AbrReaderFuzz ${CMAKE_CURRENT_SOURCE_DIR}/AbrReaderFuzz.cpp)
