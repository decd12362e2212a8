# Argument sets, programs and draws of the canvas GL layer beside plain GL, on an EGL
# surfaceless context (no display needed).
if(TARGET GLG3DCORE)
  find_package(OpenGL REQUIRED COMPONENTS EGL)
  quill_add_bench(ShaderDraws ${CMAKE_CURRENT_SOURCE_DIR}/ShaderDraws.cpp GLG3DCORE OpenGL::EGL)
  target_sources(ShaderDraws PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/HeadlessGL.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/HeadlessEGL.cpp)
  target_include_directories(ShaderDraws PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
endif()
