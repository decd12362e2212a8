if(TARGET QuillmereApp AND TARGET QuillAppTestSupport)
  quill_add_bench(PixelCommands ${CMAKE_CURRENT_SOURCE_DIR}/PixelCommands.cpp QuillmereApp QuillAppTestSupport
    Qt6::Gui TBB::tbb)
endif()
