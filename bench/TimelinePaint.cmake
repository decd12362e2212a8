if(TARGET QuillApp AND TARGET QuillAppTestSupport)
  quill_add_bench(TimelinePaint ${CMAKE_CURRENT_SOURCE_DIR}/TimelinePaint.cpp QuillApp QuillAppTestSupport Qt6::Gui)
endif()
