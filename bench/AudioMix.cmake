find_library(QUILL_CUBEB_LIBRARY cubeb)
if(QUILL_CUBEB_LIBRARY)
  quill_add_bench(AudioMix ${CMAKE_CURRENT_SOURCE_DIR}/AudioMix.cpp ${QUILL_CUBEB_LIBRARY})
  target_sources(AudioMix PRIVATE ${CMAKE_SOURCE_DIR}/app/audio/TimeLinePlayback.cpp
    ${CMAKE_SOURCE_DIR}/app/audio/CubebAudioContext.cpp)
  target_include_directories(AudioMix PRIVATE ${CMAKE_SOURCE_DIR}/app/audio)
endif()
