if(TARGET QuillmereApp)
  quill_add_bench(DebugLog ${CMAKE_CURRENT_SOURCE_DIR}/DebugLog.cpp QuillmereApp)
endif()
