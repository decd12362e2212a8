quill_add_fuzzer(SceneFileFuzz ${CMAKE_CURRENT_SOURCE_DIR}/SceneFileFuzz.cpp)
