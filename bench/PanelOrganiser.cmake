if(TARGET QuillmereApp AND TARGET QuillAppTestSupport)
  quill_add_bench(PanelOrganiser ${CMAKE_CURRENT_SOURCE_DIR}/PanelOrganiser.cpp QuillmereApp QuillAppTestSupport
    Qt6::Widgets)
endif()
