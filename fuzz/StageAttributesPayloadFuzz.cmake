if(TARGET QuillmereApp)
  quill_add_fuzzer(StageAttributesPayloadFuzz ${CMAKE_CURRENT_SOURCE_DIR}/StageAttributesPayloadFuzz.cpp QuillmereApp QuillApp)
endif()
