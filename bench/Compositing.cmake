pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
find_path(OPENCV_INCLUDE_DIR opencv2/imgproc.hpp PATH_SUFFIXES opencv4 REQUIRED)
find_library(OPENCV_IMGPROC_LIBRARY opencv_imgproc REQUIRED)
find_library(OPENCV_CORE_LIBRARY opencv_core REQUIRED)
quill_add_bench(Compositing ${CMAKE_CURRENT_SOURCE_DIR}/Compositing.cpp PkgConfig::PIXMAN TBB::tbb
                ${OPENCV_IMGPROC_LIBRARY} ${OPENCV_CORE_LIBRARY})
target_include_directories(Compositing SYSTEM PRIVATE ${OPENCV_INCLUDE_DIR})
