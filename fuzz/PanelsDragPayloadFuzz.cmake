# The panel drag payload reader needs only the base library's streams.
quill_add_fuzzer(PanelsDragPayloadFuzz ${CMAKE_CURRENT_SOURCE_DIR}/PanelsDragPayloadFuzz.cpp)
target_sources(PanelsDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app/UI/Palettes/PanelsDragPayload.cpp)
target_include_directories(PanelsDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app)
