if(TARGET QuillmereApp)
  quill_add_fuzzer(SystemReportFilesFuzz ${CMAKE_CURRENT_SOURCE_DIR}/SystemReportFilesFuzz.cpp QuillmereApp)
endif()
