quill_add_bench(BrushLibrary ${CMAKE_CURRENT_SOURCE_DIR}/BrushLibrary.cpp)
