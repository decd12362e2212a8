# The payload reader lives with the program; it needs only the core library.
quill_add_fuzzer(LayersClipboardFuzz ${CMAKE_CURRENT_SOURCE_DIR}/LayersClipboardFuzz.cpp)
target_sources(LayersClipboardFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app/LayersClipboardData.cpp)
target_include_directories(LayersClipboardFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app)
