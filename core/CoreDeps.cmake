# RapidJSON (header-only) writes and reads the text-engine JSON.
find_package(RapidJSON REQUIRED)
target_include_directories(QuillCore PUBLIC ${RAPIDJSON_INCLUDE_DIRS})
# FreeImage and its C++ wrapper: image files for SimpleImage.
find_path(FREEIMAGE_INCLUDE_DIR FreeImagePlus.h REQUIRED)
find_library(FREEIMAGE_LIBRARY freeimage REQUIRED)
find_library(FREEIMAGEPLUS_LIBRARY freeimageplus REQUIRED)
target_include_directories(QuillCore PRIVATE ${FREEIMAGE_INCLUDE_DIR})
target_link_libraries(QuillCore PUBLIC ${FREEIMAGEPLUS_LIBRARY} ${FREEIMAGE_LIBRARY})
# The compositing tile loops are written to vectorise: give them the full
# vectoriser, and let it if-convert float code (nothing here reads the
# floating-point exception flags).
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/LayerCompositing.cpp
                            PROPERTIES COMPILE_OPTIONS "-O3;-fno-trapping-math")
# The transform's samplers likewise. No fused multiply-adds: the AVX-512 clone
# would otherwise round differently from the others, and a picture must come
# out the same on every machine.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/LayerTransform.cpp
                            PROPERTIES COMPILE_OPTIONS "-O3;-fno-trapping-math;-ffp-contract=off")
# The dab coverage loop likewise (its clones vectorise at -O3 only), and
# without fused multiply-adds for the same reason.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/BrushRendering.cpp
                            PROPERTIES COMPILE_OPTIONS "-O3;-fno-trapping-math;-ffp-contract=off")
# zlib: ZIP-compressed channels of PSD layers, and the block walk that joins
# panel sections compressed in parallel pieces.
find_package(ZLIB REQUIRED)
target_link_libraries(QuillCore PRIVATE ZLIB::ZLIB)
