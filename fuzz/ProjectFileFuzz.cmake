quill_add_fuzzer(ProjectFileFuzz ${CMAKE_CURRENT_SOURCE_DIR}/ProjectFileFuzz.cpp)
