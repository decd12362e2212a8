if(TARGET QuillApp)
  quill_add_fuzzer(TextLayoutFuzz ${CMAKE_CURRENT_SOURCE_DIR}/TextLayoutFuzz.cpp QuillApp Qt6::Gui)
endif()
