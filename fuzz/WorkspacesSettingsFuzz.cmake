if(TARGET QuillmereApp)
  quill_add_fuzzer(WorkspacesSettingsFuzz ${CMAKE_CURRENT_SOURCE_DIR}/WorkspacesSettingsFuzz.cpp QuillmereApp)
endif()
