quill_add_bench(ProjectOpen ${CMAKE_CURRENT_SOURCE_DIR}/ProjectOpen.cpp)
