# The stage GL layer on a real context: OpenGL 2.1 compatibility on EGL
# surfaceless Mesa, no display. The executable exports its own GL 1.1
# entry points, which the engine binds to, so the thread guard sees them.
find_package(OpenGL REQUIRED COMPONENTS EGL)
quill_add_test(StageGLTests ${CMAKE_CURRENT_LIST_DIR} GLG3D OpenGL::EGL ${CMAKE_DL_LIBS})
target_include_directories(StageGLTests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_sources(StageGLTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../support/HeadlessEGL.cpp)
set_target_properties(StageGLTests PROPERTIES ENABLE_EXPORTS ON)
quill_test_paths(StageGLTests QUILL_RESOURCES_DIR=${CMAKE_SOURCE_DIR}/resources)
if(TARGET QuillApp)
  # The application library's stage drawing helpers and offscreen buffers.
  file(GLOB _stagegl_quillapp CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/quillapp/*.cpp)
  target_sources(StageGLTests PRIVATE ${_stagegl_quillapp})
  target_link_libraries(StageGLTests PRIVATE QuillApp Qt6::Gui)
  if(TARGET QuillAppTestSupport)
    target_link_libraries(StageGLTests PRIVATE QuillAppTestSupport)
  endif()
endif()
