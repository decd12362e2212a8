if(TARGET QuillmereApp AND TARGET QuillAppTestSupport)
  quill_add_bench(PanelCommands ${CMAKE_CURRENT_SOURCE_DIR}/PanelCommands.cpp QuillmereApp QuillAppTestSupport)
endif()
