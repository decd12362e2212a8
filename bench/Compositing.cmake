pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
quill_add_bench(Compositing ${CMAKE_CURRENT_SOURCE_DIR}/Compositing.cpp PkgConfig::PIXMAN TBB::tbb)
