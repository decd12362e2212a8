# The icon theme's icon-theme.cache reader.
if(TARGET QuillmereApp)
  quill_add_fuzzer(IconThemeCacheFuzz ${CMAKE_CURRENT_SOURCE_DIR}/IconThemeCacheFuzz.cpp QuillmereApp)
  target_include_directories(IconThemeCacheFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app)
endif()
