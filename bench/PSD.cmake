quill_add_bench(PSD ${CMAKE_CURRENT_SOURCE_DIR}/PSD.cpp)
