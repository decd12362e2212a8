if(TARGET QuillmereApp)
  quill_add_fuzzer(AnalyticsReplyFuzz ${CMAKE_CURRENT_SOURCE_DIR}/AnalyticsReplyFuzz.cpp QuillmereApp)
endif()
