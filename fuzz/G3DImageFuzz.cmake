quill_add_fuzzer(G3DImageFuzz ${CMAKE_CURRENT_SOURCE_DIR}/G3DImageFuzz.cpp)
