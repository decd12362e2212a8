if(TARGET QuillmereApp)
  quill_add_bench(FinalCut7XML ${CMAKE_CURRENT_SOURCE_DIR}/FinalCut7XML.cpp QuillmereApp)
endif()
