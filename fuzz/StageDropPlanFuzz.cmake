# What a stage pane imports from dropped asset payloads.
if(TARGET QuillmereApp)
  quill_add_fuzzer(StageDropPlanFuzz ${CMAKE_CURRENT_SOURCE_DIR}/StageDropPlanFuzz.cpp QuillmereApp QuillApp)
endif()
