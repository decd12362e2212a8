quill_add_bench(BlendKernels ${CMAKE_CURRENT_SOURCE_DIR}/BlendKernels.cpp)
