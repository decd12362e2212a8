# Canvas tile uploads through the canvas GL layer beside plain GL, on an EGL
# surfaceless context (no display needed).
if(TARGET GLG3DCORE)
  find_package(OpenGL REQUIRED COMPONENTS EGL)
  quill_add_bench(CanvasTiles ${CMAKE_CURRENT_SOURCE_DIR}/CanvasTiles.cpp GLG3DCORE OpenGL::EGL)
  target_sources(CanvasTiles PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/HeadlessGL.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/HeadlessEGL.cpp)
  target_include_directories(CanvasTiles PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
endif()
