# One stage frame at 1920 x 1080 in each render mode beside a plain GL 2.1
# draw of the same triangles, on an EGL surfaceless context (no display).
if(TARGET QuillmereApp)
  find_package(OpenGL REQUIRED COMPONENTS EGL)
  quill_add_bench(StageFrame ${CMAKE_CURRENT_SOURCE_DIR}/StageFrame.cpp QuillmereApp OpenGL::EGL)
  target_sources(StageFrame PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/HeadlessEGL.cpp)
  target_include_directories(StageFrame PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(StageFrame PRIVATE QUILL_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources")
endif()
