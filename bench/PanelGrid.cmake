if(TARGET QuillmereApp)
  quill_add_bench(PanelGrid ${CMAKE_CURRENT_SOURCE_DIR}/PanelGrid.cpp QuillmereApp Qt6::Gui)
endif()
