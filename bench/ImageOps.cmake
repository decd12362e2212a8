find_path(OPENCV_INCLUDE_DIR opencv2/imgproc.hpp PATH_SUFFIXES opencv4 REQUIRED)
find_library(OPENCV_IMGPROC_LIBRARY opencv_imgproc REQUIRED)
find_library(OPENCV_CORE_LIBRARY opencv_core REQUIRED)
quill_add_bench(ImageOps ${CMAKE_CURRENT_SOURCE_DIR}/ImageOps.cpp ${OPENCV_IMGPROC_LIBRARY} ${OPENCV_CORE_LIBRARY})
target_include_directories(ImageOps SYSTEM PRIVATE ${OPENCV_INCLUDE_DIR})
# The import's decode runs in the picture reader beside the benchmark.
if(TARGET QuillmerePictureReader)
  add_dependencies(ImageOps QuillmerePictureReader)
endif()
