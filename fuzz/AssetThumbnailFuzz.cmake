# A picture file in an asset library, read and shrunk to its thumbnail as
# the asset palette's worker does (the JPEG reader at a reduced size, the
# other formats through FreeImage).
if(TARGET QuillApp)
  quill_add_fuzzer(AssetThumbnailFuzz ${CMAKE_CURRENT_SOURCE_DIR}/AssetThumbnailFuzz.cpp QuillApp)
  target_sources(AssetThumbnailFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app/UI/AssetEntryPreview.cpp
    ${CMAKE_SOURCE_DIR}/app/UI/AssetLibraryRules.cpp ${CMAKE_SOURCE_DIR}/app/ClipMediaSource.cpp
    ${CMAKE_SOURCE_DIR}/app/ChildProcessRun.cpp ${CMAKE_SOURCE_DIR}/app/WriteFully.cpp)
  target_include_directories(AssetThumbnailFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app ${CMAKE_SOURCE_DIR}/app/audio)
  target_link_libraries(AssetThumbnailFuzz PRIVATE Qt6::Core)
endif()
