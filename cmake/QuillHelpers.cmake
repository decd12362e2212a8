# quill_glob_sources(VAR DIR): every .cpp directly in DIR. New classes are new
# files, so nobody has to touch a shared source list to add one.
function(quill_glob_sources var dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${var} ${_srcs} PARENT_SCOPE)
endfunction()

# quill_test_build(TARGET): test code needs line tables for backtraces, not
# the program's optimisation and full debug information, which made up most of
# a clean build's time.
function(quill_test_build target)
  target_compile_options(${target} PRIVATE -O1 -g1)
endfunction()

# quill_add_test(NAME SOURCE_DIR LIBS...): one GoogleTest executable per library.
function(quill_add_test name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    QUILL_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    QUILL_TEST_SCRIPTS_DIR="${CMAKE_SOURCE_DIR}/tests/scripts"
    QUILL_SYSTEM_PYTHON="/usr/bin/python3")
  quill_test_build(${name})
  if(NOT QUILL_FUZZ)
    target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/TestPrecompiled.h)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# quill_qt_pch(TARGET): the Qt headers most program sources include, compiled
# once per target.
function(quill_qt_pch target)
  if(NOT QUILL_FUZZ)
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/QtPrecompiled.h)
  endif()
endfunction()

# quill_add_qt_test(NAME SOURCE_DIR LIBS...): a GoogleTest executable for Qt
# code. Its main makes the QApplication; every run (and the test listing)
# goes through tests/support/display-run.sh, which gives it a display, a
# private runtime folder and a private settings folder.
function(quill_add_qt_test name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs} ${CMAKE_SOURCE_DIR}/tests/support/QtTestMain.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC ON
    CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/tests/support/display-run.sh)
  target_include_directories(${name} PRIVATE ${dir} ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(${name} PRIVATE ${ARGN} Qt6::Test Qt6::Widgets GTest::gtest GTest::gmock Threads::Threads)
  if(TARGET QuillAppTestSupport)
    target_link_libraries(${name} PRIVATE QuillAppTestSupport)
  endif()
  target_compile_definitions(${name} PRIVATE
    QUILL_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    QUILL_TEST_SCRIPTS_DIR="${CMAKE_SOURCE_DIR}/tests/scripts"
    QUILL_SYSTEM_PYTHON="/usr/bin/python3"
    QUILL_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  if(NOT QUILL_FUZZ)
    target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/QtTestPrecompiled.h)
  endif()
  quill_test_build(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300)
endfunction()
