# The timeline's clip drag payload reader needs only the base library's
# streams.
quill_add_fuzzer(ClipsDragPayloadFuzz ${CMAKE_CURRENT_SOURCE_DIR}/ClipsDragPayloadFuzz.cpp)
target_sources(ClipsDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app/UI/Palettes/TimelineDragPayloads.cpp)
target_include_directories(ClipsDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app)
