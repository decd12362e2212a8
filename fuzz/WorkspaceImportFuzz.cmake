# The Workspace Manager's Import of a settings file, and the layout values
# read back from settings.
if(TARGET QuillmereApp)
  quill_add_fuzzer(WorkspaceImportFuzz ${CMAKE_CURRENT_SOURCE_DIR}/WorkspaceImportFuzz.cpp QuillmereApp)
  target_include_directories(WorkspaceImportFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app)
endif()
