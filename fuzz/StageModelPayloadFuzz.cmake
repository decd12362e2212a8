if(TARGET QuillmereApp)
  quill_add_fuzzer(StageModelPayloadFuzz ${CMAKE_CURRENT_SOURCE_DIR}/StageModelPayloadFuzz.cpp QuillmereApp QuillApp)
endif()
