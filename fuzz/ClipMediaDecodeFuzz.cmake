if(TARGET QuillPluginLibAV)
  quill_add_fuzzer(ClipMediaDecodeFuzz ${CMAKE_CURRENT_SOURCE_DIR}/ClipMediaDecodeFuzz.cpp PkgConfig::LIBAV)
  target_sources(ClipMediaDecodeFuzz PRIVATE ${CMAKE_SOURCE_DIR}/plugins/libav/ClipDataLibAV.cpp
    ${CMAKE_SOURCE_DIR}/plugins/libav/SoundFileRules.cpp)
  target_include_directories(ClipMediaDecodeFuzz PRIVATE ${CMAKE_SOURCE_DIR}/plugins/libav)
endif()
