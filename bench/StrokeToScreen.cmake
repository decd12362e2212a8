# A pen stroke from samples to the screen: interpolation, dabs, tile
# compositing and upload, and the canvas draw, on an EGL surfaceless context.
if(TARGET QuillApp AND TARGET GLG3DCORE)
  find_package(OpenGL REQUIRED COMPONENTS EGL)
  find_package(TBB REQUIRED)
  quill_add_bench(StrokeToScreen ${CMAKE_CURRENT_SOURCE_DIR}/StrokeToScreen.cpp QuillApp OpenGL::EGL TBB::tbb)
  target_sources(StrokeToScreen PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/HeadlessGL.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/HeadlessEGL.cpp)
  target_include_directories(StrokeToScreen PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
endif()
