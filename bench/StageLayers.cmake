# Stage layers of 100 panels at 1920 x 1080: the CPU half on its own (the
# coverage smoothed into the alpha and written into the layers) on one
# thread and across all cores, and the whole batch (High Quality render on
# an EGL surfaceless Mesa context, read-back, layer and JPEG preview) one
# panel after another and overlapped, beside a plain GL draw and read-back
# of the same triangles.
if(TARGET QuillmereApp)
  find_package(OpenGL REQUIRED COMPONENTS EGL)
  quill_add_bench(StageLayers ${CMAKE_CURRENT_SOURCE_DIR}/StageLayers.cpp QuillmereApp TBB::tbb OpenGL::EGL)
  target_sources(StageLayers PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/HeadlessEGL.cpp)
  target_include_directories(StageLayers PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(StageLayers PRIVATE QUILL_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources")
endif()
