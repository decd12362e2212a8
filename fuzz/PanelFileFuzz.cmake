quill_add_fuzzer(PanelFileFuzz ${CMAKE_CURRENT_SOURCE_DIR}/PanelFileFuzz.cpp)
