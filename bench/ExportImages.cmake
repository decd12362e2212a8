pkg_check_modules(MAGICKPP IMPORTED_TARGET Magick++)
if(TARGET QuillmereApp AND MAGICKPP_FOUND)
  quill_add_bench(ExportImages ${CMAKE_CURRENT_SOURCE_DIR}/ExportImages.cpp QuillmereApp PkgConfig::MAGICKPP TBB::tbb)
endif()
