if(TARGET QuillmereApp)
  quill_add_fuzzer(PreferencesFileFuzz ${CMAKE_CURRENT_SOURCE_DIR}/PreferencesFileFuzz.cpp QuillmereApp)
endif()
