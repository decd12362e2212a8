quill_add_fuzzer(TileRecord ${CMAKE_CURRENT_SOURCE_DIR}/TileRecord.cpp)
