# quill_glob_sources(VAR DIR): every .cpp directly in DIR. New classes are new
# files, so nobody has to touch a shared source list to add one.
function(quill_glob_sources var dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${var} ${_srcs} PARENT_SCOPE)
endfunction()

# quill_add_test(NAME SOURCE_DIR LIBS...): one GoogleTest executable per library.
function(quill_add_test name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    QUILL_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    QUILL_TEST_SCRIPTS_DIR="${CMAKE_SOURCE_DIR}/tests/scripts"
    QUILL_SYSTEM_PYTHON="/usr/bin/python3")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
