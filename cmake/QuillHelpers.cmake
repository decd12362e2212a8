# quill_glob_sources(VAR DIR): every .cpp directly in DIR. New classes are new
# files, so nobody has to touch a shared source list to add one.
function(quill_glob_sources var dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(${var} ${_srcs} PARENT_SCOPE)
endfunction()

# quill_discover_suites(TARGET [TIMEOUT s] [DISCOVERY_TIMEOUT s]): one ctest
# test per GoogleTest suite of TARGET, listed after each build
# (cmake/QuillListSuites.cmake). Each takes a "cores" slot from test.sh's
# resource file. The suites named in QUILL_SUITES_CASE_BY_CASE run a process
# (and an X server) per case.
set(QUILL_LIST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QuillListSuites.cmake)
function(quill_discover_suites target)
  cmake_parse_arguments(A "" "TIMEOUT;DISCOVERY_TIMEOUT" "" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 600)
  endif()
  if(NOT A_DISCOVERY_TIMEOUT)
    set(A_DISCOVERY_TIMEOUT 60)
  endif()
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${_out}
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${target}>
      -D EMULATOR=$<TARGET_PROPERTY:${target},CROSSCOMPILING_EMULATOR>
      -D OUT=${_out} -D WORKDIR=${CMAKE_CURRENT_BINARY_DIR} -D TIMEOUT=${A_TIMEOUT}
      -D DISCOVERY_TIMEOUT=${A_DISCOVERY_TIMEOUT}
      "-DCASE_BY_CASE=${QUILL_SUITES_CASE_BY_CASE}"
      -P ${QUILL_LIST_SUITES_SCRIPT}
    VERBATIM)
  # Before the first build there is nothing to list: say so rather than run
  # no tests.
  file(WRITE ${_include} "if(EXISTS [==[${_out}]==])\n  include([==[${_out}]==])\nelse()\n"
    "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()

# quill_test_paths(TARGET NAME=PATH...): folders and files of this build a
# test names, as macros of the header "QuillTestPaths.h" the test includes
# (written by quill_test_build when the build is generated, so paths added
# later and generator expressions are in it).
# Not compile definitions: those would put the clone's folder into every
# file's compile line, and ccache would then miss every test file of a
# clone in another folder.
function(quill_test_paths target)
  foreach(_def IN LISTS ARGN)
    if(NOT _def MATCHES "^([A-Z0-9_]+)=(.*)$")
      message(FATAL_ERROR "quill_test_paths: ${_def} is not NAME=PATH")
    endif()
    set_property(TARGET ${target} APPEND PROPERTY QUILL_TEST_PATHS "#define ${CMAKE_MATCH_1} \"${CMAKE_MATCH_2}\"")
  endforeach()
endfunction()

# quill_test_build(TARGET): what every test executable is built with. Test
# code needs line tables for backtraces, not the program's optimisation and
# full debug information, which made up most of a clean build's time.
function(quill_test_build target)
  target_compile_options(${target} PRIVATE -O1 -g1)
  target_compile_definitions(${target} PRIVATE QUILL_SYSTEM_PYTHON="/usr/bin/python3")
  quill_test_paths(${target} QUILL_TEST_DATA_DIR=${CMAKE_SOURCE_DIR}/tests/data
    QUILL_TEST_SCRIPTS_DIR=${CMAKE_SOURCE_DIR}/tests/scripts)
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths)
  file(GENERATE OUTPUT ${_dir}/QuillTestPaths.h
    CONTENT "// Where this build's test data, helpers and plug-ins are.\n#pragma once\n$<JOIN:$<TARGET_GENEX_EVAL:${target},$<TARGET_PROPERTY:${target},QUILL_TEST_PATHS>>,\n>\n")
  target_include_directories(${target} PRIVATE ${_dir})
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
  quill_test_build(${name})
  if(NOT QUILL_FUZZ)
    target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/TestPrecompiled.h)
  endif()
  quill_discover_suites(${name})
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
  quill_test_paths(${name} QUILL_BIN_DIR=${CMAKE_BINARY_DIR}/bin)
  if(NOT QUILL_FUZZ)
    target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/QtTestPrecompiled.h)
  endif()
  quill_test_build(${name})
  quill_discover_suites(${name} DISCOVERY_TIMEOUT 120)
endfunction()
