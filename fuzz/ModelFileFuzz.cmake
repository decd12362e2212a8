quill_add_fuzzer(ModelFileFuzz ${CMAKE_CURRENT_SOURCE_DIR}/ModelFileFuzz.cpp)
