quill_add_fuzzer(ImageFileReader ${CMAKE_CURRENT_SOURCE_DIR}/ImageFileReader.cpp)
