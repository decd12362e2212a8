if(TARGET QuillmereApp)
  quill_add_bench(LayerCommands ${CMAKE_CURRENT_SOURCE_DIR}/LayerCommands.cpp QuillmereApp)
endif()
