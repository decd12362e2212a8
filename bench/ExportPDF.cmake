if(TARGET QuillmereApp)
  quill_add_bench(ExportPDF ${CMAKE_CURRENT_SOURCE_DIR}/ExportPDF.cpp QuillmereApp)
endif()
