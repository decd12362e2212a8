if(TARGET QuillmereApp)
  quill_add_fuzzer(TextToolEditFuzz ${CMAKE_CURRENT_SOURCE_DIR}/TextToolEditFuzz.cpp QuillmereApp QuillApp)
endif()
