# The outliner's drag payload reader needs only the base library's streams.
quill_add_fuzzer(StageEntriesDragPayloadFuzz ${CMAKE_CURRENT_SOURCE_DIR}/StageEntriesDragPayloadFuzz.cpp)
target_sources(StageEntriesDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app/UI/Palettes/Stage/StageEntriesDragPayload.cpp)
target_include_directories(StageEntriesDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app)
