if(TARGET QuillmereApp)
  quill_add_fuzzer(UpdateReplyFuzz ${CMAKE_CURRENT_SOURCE_DIR}/UpdateReplyFuzz.cpp QuillmereApp)
endif()
