pkg_check_modules(MYPAINT REQUIRED IMPORTED_TARGET libmypaint)
quill_add_bench(Dabs ${CMAKE_CURRENT_SOURCE_DIR}/Dabs.cpp PkgConfig::MYPAINT TBB::tbb)
