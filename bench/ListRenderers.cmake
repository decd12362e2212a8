if(TARGET QuillApp)
  quill_add_bench(ListRenderers ${CMAKE_CURRENT_SOURCE_DIR}/ListRenderers.cpp QuillApp Qt6::Gui)
endif()
