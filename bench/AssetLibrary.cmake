if(TARGET QuillmereApp AND TARGET QuillAppTestSupport)
  quill_add_bench(AssetLibrary ${CMAKE_CURRENT_SOURCE_DIR}/AssetLibrary.cpp QuillmereApp QuillAppTestSupport
    Qt6::Widgets)
endif()
