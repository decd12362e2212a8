if(TARGET QuillmereApp AND TARGET QuillAppTestSupport)
  quill_add_bench(StageOutliner ${CMAKE_CURRENT_SOURCE_DIR}/StageOutliner.cpp QuillmereApp QuillAppTestSupport
    Qt6::Widgets)
endif()
