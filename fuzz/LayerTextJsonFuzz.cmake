quill_add_fuzzer(LayerTextJsonFuzz ${CMAKE_CURRENT_SOURCE_DIR}/LayerTextJsonFuzz.cpp)
