# The clipboard image of another program, decoded and turned into layer
# pixels as a paste does.
if(TARGET QuillApp)
  quill_add_fuzzer(ClipboardImageFuzz ${CMAKE_CURRENT_SOURCE_DIR}/ClipboardImageFuzz.cpp QuillApp Qt6::Gui)
  target_sources(ClipboardImageFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app/ClipboardImage.cpp ${CMAKE_SOURCE_DIR}/app/CheckedImage.cpp)
  target_include_directories(ClipboardImageFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app)
endif()
