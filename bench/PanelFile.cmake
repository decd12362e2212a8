quill_add_bench(PanelFile ${CMAKE_CURRENT_SOURCE_DIR}/PanelFile.cpp PkgConfig::DEFLATE TBB::tbb)
