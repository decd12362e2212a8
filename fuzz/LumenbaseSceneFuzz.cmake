if(TARGET QuillmereApp)
  quill_add_fuzzer(LumenbaseSceneFuzz ${CMAKE_CURRENT_SOURCE_DIR}/LumenbaseSceneFuzz.cpp QuillmereApp QuillApp)
endif()
