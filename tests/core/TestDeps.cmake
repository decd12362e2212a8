# Imath: reference decomposition for Matrix2D's scale and shear extraction
# (its CMake package drags in Python bindings, so go through pkg-config).
pkg_check_modules(IMATH REQUIRED IMPORTED_TARGET Imath)
target_link_libraries(QuillCoreTests PRIVATE PkgConfig::IMATH)
# OpenCV's resize: reference for SimpleImage's linear resampling (tests only).
find_path(OPENCV_INCLUDE_DIR opencv2/imgproc.hpp PATH_SUFFIXES opencv4 REQUIRED)
find_library(OPENCV_IMGPROC_LIBRARY opencv_imgproc REQUIRED)
find_library(OPENCV_CORE_LIBRARY opencv_core REQUIRED)
target_include_directories(QuillCoreTests SYSTEM PRIVATE ${OPENCV_INCLUDE_DIR})
target_link_libraries(QuillCoreTests PRIVATE ${OPENCV_IMGPROC_LIBRARY} ${OPENCV_CORE_LIBRARY})
# A model-parser plug-in for the plug-in loader's tests, kept out of the
# executables' folder so no program ever finds it there.
add_library(QuillTestParserPlugin MODULE ${CMAKE_CURRENT_SOURCE_DIR}/plugin/TestParserPlugin.cpp)
set_target_properties(QuillTestParserPlugin PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/plugins)
target_link_libraries(QuillTestParserPlugin PRIVATE QuillCore)
add_dependencies(QuillCoreTests QuillTestParserPlugin)
quill_test_paths(QuillCoreTests QUILL_TEST_PARSER_PLUGIN=${CMAKE_BINARY_DIR}/tests/plugins/QuillTestParserPlugin.so)
target_link_libraries(QuillCoreTests PRIVATE ZLIB::ZLIB ${CMAKE_DL_LIBS})
quill_test_paths(QuillCoreTests QUILL_TEST_TEXT_PSD=${CMAKE_CURRENT_SOURCE_DIR}/data/text-layer.psd)
# Image files are decoded in the picture reader, beside the tests.
if(TARGET QuillmerePictureReader)
  add_dependencies(QuillCoreTests QuillmerePictureReader)
endif()
