quill_add_fuzzer(EngineDataFuzz ${CMAKE_CURRENT_SOURCE_DIR}/EngineDataFuzz.cpp)
