quill_add_fuzzer(CBORReaderFuzz ${CMAKE_CURRENT_SOURCE_DIR}/CBORReaderFuzz.cpp)
