find_path(QUILL_CUBEB_INCLUDE_DIR cubeb/cubeb.h)
if(QUILL_CUBEB_INCLUDE_DIR)
  # cubeb opens on the first sound, as in the program.
  quill_add_bench(AudioMix ${CMAKE_CURRENT_SOURCE_DIR}/AudioMix.cpp)
  target_sources(AudioMix PRIVATE ${CMAKE_SOURCE_DIR}/app/audio/TimeLinePlayback.cpp
    ${CMAKE_SOURCE_DIR}/app/audio/CubebAudioContext.cpp)
  target_include_directories(AudioMix PRIVATE ${CMAKE_SOURCE_DIR}/app/audio ${QUILL_CUBEB_INCLUDE_DIR})
endif()
