quill_add_fuzzer(LbgReaderFuzz ${CMAKE_CURRENT_SOURCE_DIR}/LbgReaderFuzz.cpp)
