# The canvas renderers are tested on a headless Mesa context (EGL, no display).
if(TARGET QuillAppTests AND TARGET GLG3DCORE)
  find_package(OpenGL REQUIRED COMPONENTS EGL)
  target_sources(QuillAppTests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/HeadlessGL.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/HeadlessEGL.cpp)
  target_link_libraries(QuillAppTests PRIVATE OpenGL::EGL)
endif()
