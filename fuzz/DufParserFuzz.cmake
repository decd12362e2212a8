quill_add_fuzzer(DufParserFuzz ${CMAKE_CURRENT_SOURCE_DIR}/DufParserFuzz.cpp ZLIB::ZLIB)
