if(TARGET QuillmereApp)
  quill_add_bench(CanvasTools ${CMAKE_CURRENT_SOURCE_DIR}/CanvasTools.cpp QuillmereApp)
endif()
