if(TARGET QuillmereApp AND TARGET QuillAppTestSupport)
  quill_add_bench(PlaybackFrame ${CMAKE_CURRENT_SOURCE_DIR}/PlaybackFrame.cpp QuillmereApp QuillAppTestSupport
    Qt6::Widgets Qt6::Test)
endif()
