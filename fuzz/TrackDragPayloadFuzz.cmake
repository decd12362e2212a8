# The timeline's track drag payload reader needs only the base library's
# streams.
quill_add_fuzzer(TrackDragPayloadFuzz ${CMAKE_CURRENT_SOURCE_DIR}/TrackDragPayloadFuzz.cpp)
target_sources(TrackDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app/UI/Palettes/TimelineDragPayloads.cpp)
target_include_directories(TrackDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app)
