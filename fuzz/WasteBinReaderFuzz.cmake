quill_add_fuzzer(WasteBinReaderFuzz ${CMAKE_CURRENT_SOURCE_DIR}/WasteBinReaderFuzz.cpp)
