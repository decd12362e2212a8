# The timeline's clip and track drag payload readers need only the base
# library's streams.
quill_add_fuzzer(ClipsDragPayloadFuzz ${CMAKE_CURRENT_SOURCE_DIR}/ClipsDragPayloadFuzz.cpp)
target_sources(ClipsDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app/UI/Palettes/TimelineDragPayloads.cpp)
target_include_directories(ClipsDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app)
quill_add_fuzzer(TrackDragPayloadFuzz ${CMAKE_CURRENT_SOURCE_DIR}/TrackDragPayloadFuzz.cpp)
target_sources(TrackDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app/UI/Palettes/TimelineDragPayloads.cpp)
target_include_directories(TrackDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app)
