if(TARGET QuillmereApp AND TARGET QuillAppTestSupport)
  quill_add_bench(SaveAll ${CMAKE_CURRENT_SOURCE_DIR}/SaveAll.cpp QuillmereApp QuillAppTestSupport)
endif()
