quill_add_fuzzer(ZipArchiveFuzz ${CMAKE_CURRENT_SOURCE_DIR}/ZipArchiveFuzz.cpp)
