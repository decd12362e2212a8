# The colour drag payload reader needs only the base library's streams.
quill_add_fuzzer(ColorDragPayloadFuzz ${CMAKE_CURRENT_SOURCE_DIR}/ColorDragPayloadFuzz.cpp)
target_sources(ColorDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app/UI/Colors/ColorDragPayload.cpp)
target_include_directories(ColorDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app)
