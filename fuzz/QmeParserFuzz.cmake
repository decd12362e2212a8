quill_add_fuzzer(QmeParserFuzz ${CMAKE_CURRENT_SOURCE_DIR}/QmeParserFuzz.cpp)
