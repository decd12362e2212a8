# A picture file in an asset library, read and shrunk to its thumbnail as
# the asset palette's picture reader does (the JPEG reader at a reduced
# size, the other formats through FreeImage).
if(TARGET QuillApp)
  quill_add_fuzzer(AssetThumbnailFuzz ${CMAKE_CURRENT_SOURCE_DIR}/AssetThumbnailFuzz.cpp)
  target_sources(AssetThumbnailFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app/PictureThumbnail.cpp
    ${CMAKE_SOURCE_DIR}/app/UI/AssetLibraryRules.cpp)
  target_include_directories(AssetThumbnailFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app)
  target_link_libraries(AssetThumbnailFuzz PRIVATE Qt6::Core)
endif()
