# The CPU half of stage-layer renders: 100 panels at 1920 x 1080, the
# coverage smoothed into the alpha and written into the layers, on one
# thread and across all cores.
if(TARGET QuillmereApp)
  quill_add_bench(StageLayers ${CMAKE_CURRENT_SOURCE_DIR}/StageLayers.cpp QuillmereApp TBB::tbb)
endif()
