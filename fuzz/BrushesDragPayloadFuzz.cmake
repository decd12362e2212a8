# The brushes drag payload reader needs only the base library's streams.
quill_add_fuzzer(BrushesDragPayloadFuzz ${CMAKE_CURRENT_SOURCE_DIR}/BrushesDragPayloadFuzz.cpp)
target_sources(BrushesDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app/UI/Palettes/BrushesDragPayload.cpp)
target_include_directories(BrushesDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app)
