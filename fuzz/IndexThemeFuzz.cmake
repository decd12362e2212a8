# The icon theme's index.theme reader.
if(TARGET QuillmereApp)
  quill_add_fuzzer(IndexThemeFuzz ${CMAKE_CURRENT_SOURCE_DIR}/IndexThemeFuzz.cpp QuillmereApp)
  target_include_directories(IndexThemeFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app)
endif()
