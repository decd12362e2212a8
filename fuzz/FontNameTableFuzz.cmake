if(TARGET QuillApp)
  quill_add_fuzzer(FontNameTableFuzz ${CMAKE_CURRENT_SOURCE_DIR}/FontNameTableFuzz.cpp QuillApp)
endif()
