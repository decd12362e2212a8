# The canvas renderers draw through the canvas GL layer.
if(TARGET GLG3DCORE)
  target_link_libraries(QuillApp PUBLIC GLG3DCORE)
endif()
