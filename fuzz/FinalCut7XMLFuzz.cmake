# The edit XML reader of the imports needs only Qt Core beside the core
# library.
quill_add_fuzzer(FinalCut7XMLFuzz ${CMAKE_CURRENT_SOURCE_DIR}/FinalCut7XMLFuzz.cpp Qt6::Core)
target_sources(FinalCut7XMLFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app/UI/FinalCutPro7Import/FinalCut7XML.cpp
  ${CMAKE_SOURCE_DIR}/app/FinalCut7XMLRules.cpp ${CMAKE_SOURCE_DIR}/app/FinalCut7XMLTimingRules.cpp)
target_include_directories(FinalCut7XMLFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app)
