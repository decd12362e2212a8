# Brush textures and the PDF logo: picture files decoded by Qt's readers
# after our header checks.
if(TARGET QuillmereApp)
  quill_add_fuzzer(OutsideImageFuzz ${CMAKE_CURRENT_SOURCE_DIR}/OutsideImageFuzz.cpp QuillmereApp)
  target_include_directories(OutsideImageFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app)
endif()
