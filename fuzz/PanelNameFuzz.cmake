# The naming scheme reads panel names from project and panel files; it needs
# none of the rest of the application library.
quill_add_fuzzer(PanelNameFuzz ${CMAKE_CURRENT_SOURCE_DIR}/PanelNameFuzz.cpp)
target_sources(PanelNameFuzz PRIVATE ${CMAKE_SOURCE_DIR}/quillapp/PanelNamingScheme.cpp)
target_include_directories(PanelNameFuzz PRIVATE ${CMAKE_SOURCE_DIR}/quillapp)
