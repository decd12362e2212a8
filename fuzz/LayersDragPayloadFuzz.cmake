# The layers drag payload reader needs only the base library's streams.
quill_add_fuzzer(LayersDragPayloadFuzz ${CMAKE_CURRENT_SOURCE_DIR}/LayersDragPayloadFuzz.cpp)
target_sources(LayersDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app/UI/Palettes/LayersDragPayload.cpp)
target_include_directories(LayersDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app)
