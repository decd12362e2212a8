# The assets drag payload reader needs only the base library's streams.
quill_add_fuzzer(AssetsDragPayloadFuzz ${CMAKE_CURRENT_SOURCE_DIR}/AssetsDragPayloadFuzz.cpp)
target_sources(AssetsDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app/UI/Workspaces/AssetsDragPayload.cpp)
target_include_directories(AssetsDragPayloadFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app)
