quill_add_fuzzer(LbaReaderFuzz ${CMAKE_CURRENT_SOURCE_DIR}/LbaReaderFuzz.cpp)
