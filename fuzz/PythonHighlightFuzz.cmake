# The script editor colours whatever text a loaded or sourced .py file or a
# tab file holds; only the rules and Qt Core are needed, and Qt 5's QRegExp
# to compare against.
find_package(Qt6 COMPONENTS Core Core5Compat QUIET)
if(TARGET Qt6::Core5Compat)
  quill_add_fuzzer(PythonHighlightFuzz ${CMAKE_CURRENT_SOURCE_DIR}/PythonHighlightFuzz.cpp Qt6::Core Qt6::Core5Compat)
  target_sources(PythonHighlightFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app/UI/ScriptEditor/PythonHighlightRules.cpp)
  target_include_directories(PythonHighlightFuzz PRIVATE ${CMAKE_SOURCE_DIR}/app ${CMAKE_SOURCE_DIR}/tests/support)
endif()
