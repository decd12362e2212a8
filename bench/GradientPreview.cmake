if(TARGET QuillmereApp)
  quill_add_bench(GradientPreview ${CMAKE_CURRENT_SOURCE_DIR}/GradientPreview.cpp QuillmereApp Qt6::Gui TBB::tbb)
endif()
