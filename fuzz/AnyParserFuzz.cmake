quill_add_fuzzer(AnyParserFuzz ${CMAKE_CURRENT_SOURCE_DIR}/AnyParserFuzz.cpp)
