if(TARGET QuillApp)
  quill_add_bench(PanelImage ${CMAKE_CURRENT_SOURCE_DIR}/PanelImage.cpp QuillApp Qt6::Gui)
endif()
