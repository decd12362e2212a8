if(TARGET QuillApp)
  quill_add_bench(TextLayout ${CMAKE_CURRENT_SOURCE_DIR}/TextLayout.cpp QuillApp Qt6::Gui)
endif()
