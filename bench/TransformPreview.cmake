quill_add_bench(TransformPreview ${CMAKE_CURRENT_SOURCE_DIR}/TransformPreview.cpp TBB::tbb)
target_sources(TransformPreview PRIVATE ${CMAKE_SOURCE_DIR}/app/TransformPreviewTiles.cpp)
target_include_directories(TransformPreview PRIVATE ${CMAKE_SOURCE_DIR}/app)
