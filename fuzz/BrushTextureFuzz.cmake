# An image file imported as a brush texture, made grey as the brush editor
# makes it.
quill_add_fuzzer(BrushTextureFuzz ${CMAKE_CURRENT_SOURCE_DIR}/BrushTextureFuzz.cpp)
target_sources(BrushTextureFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app/BrushTextureImage.cpp)
target_include_directories(BrushTextureFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app)
