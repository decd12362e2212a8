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
# full debug information, which made up most of a clean build's time; the
# libraries it tests keep theirs.
function(quill_test_build target)
  target_compile_options(${target} PRIVATE -O0 -g1)
  target_compile_definitions(${target} PRIVATE QUILL_SYSTEM_PYTHON="/usr/bin/python3")
  quill_test_paths(${target} QUILL_TEST_DATA_DIR=${CMAKE_SOURCE_DIR}/tests/data
    QUILL_TEST_SCRIPTS_DIR=${CMAKE_SOURCE_DIR}/tests/scripts)
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths)
  file(GENERATE OUTPUT ${_dir}/QuillTestPaths.h
    CONTENT "// Where this build's test data, helpers and plug-ins are.\n#pragma once\n$<JOIN:$<TARGET_GENEX_EVAL:${target},$<TARGET_PROPERTY:${target},QUILL_TEST_PATHS>>,\n>\n")
  target_include_directories(${target} PRIVATE ${_dir})
endfunction()

# quill_test_pch(TARGET KEY HEADER): the first test executable of KEY
# compiles HEADER, the later ones reuse it: test code has one set of compile
# settings, and the header holds installed headers only. (Should a setting
# differ, GCC says the header was "not used" and parses it instead.) An
# executable that exports its symbols compiles as a library does (-fPIC),
# so the choice waits for the end of the folder's list file.
function(quill_test_pch target key header)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _quill_test_pch [[${target}]] [[${key}]] [[${header}]])")
endfunction()

function(_quill_test_pch target key header)
  get_target_property(_exports ${target} ENABLE_EXPORTS)
  if(_exports)
    string(APPEND key _EXPORTS)
  endif()
  get_property(_owner GLOBAL PROPERTY ${key})
  if(_owner)
    target_precompile_headers(${target} REUSE_FROM ${_owner})
  else()
    set_property(GLOBAL PROPERTY ${key} ${target})
    target_precompile_headers(${target} PRIVATE ${header})
  endif()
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
    quill_test_pch(${name} QUILL_TEST_PCH ${CMAKE_SOURCE_DIR}/cmake/TestPrecompiled.h)
  endif()
  quill_discover_suites(${name})
  quill_test_units(${name})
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
    # The executables on one library share their compile settings.
    list(GET ARGN 0 _library)
    quill_test_pch(${name} QUILL_QT_TEST_PCH_${_library} ${CMAKE_SOURCE_DIR}/cmake/QtTestPrecompiled.h)
  endif()
  quill_test_build(${name})
  quill_discover_suites(${name} DISCOVERY_TIMEOUT 120)
  quill_test_units(${name})
endfunction()

# Test files compile in units of up to QUILL_TEST_UNIT_FILES files: a test
# file alone spends most of its time on the headers and templates every test
# file shares. cmake/unity_batches.py keeps files that define the same
# file-scope name in different units, and writes the units at build time, so
# an edit that brings a clash moves the file. The units include the files by
# paths relative to themselves, which keeps ccache's objects good for clones
# in other folders.
set(QUILL_TEST_UNIT_FILES 8 CACHE STRING "Test files compiled as one unit (1: each on its own)")
find_program(QUILL_PYTHON3 python3)
set(QUILL_UNITY_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/unity_batches.py)

# quill_test_units(TARGET): at the end of the folder's list file, once every
# source is added, TARGET's own test files go into units.
function(quill_test_units target)
  if(QUILL_TEST_UNIT_FILES GREATER 1 AND QUILL_PYTHON3)
    # A deferred call reads its arguments' variables when it runs.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL quill_make_units [[${target}]] TEST)")
  endif()
endfunction()

# The libraries' files compile in units of up to QUILL_LIBRARY_UNIT_FILES
# files the same way: at -O2 a unit of eight took about two thirds of the
# CPU time of its files compiled one by one, the headers and the inline code
# they share being parsed and optimised once. Same checks, with every header
# of the tree counted.
set(QUILL_LIBRARY_UNIT_FILES 8 CACHE STRING "Library files compiled as one unit (1: each on its own)")

# quill_library_units(TARGET): TARGET's own files (those under its folder)
# go into units at the end of the folder's list file.
function(quill_library_units target)
  if(QUILL_LIBRARY_UNIT_FILES GREATER 1 AND QUILL_PYTHON3)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL quill_make_units [[${target}]] LIBRARY)")
  endif()
endfunction()

function(_quill_absolute_sources target out)
  get_target_property(_srcs ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  set(_abs)
  foreach(_src IN LISTS _srcs)
    if(_src MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH _src BASE_DIRECTORY ${_dir} NORMALIZE)
    list(APPEND _abs ${_src})
  endforeach()
  set(${out} ${_abs} PARENT_SCOPE)
endfunction()

# quill_make_units(TARGET TEST|LIBRARY)
function(quill_make_units target kind)
  if(kind STREQUAL "TEST")
    set(_size ${QUILL_TEST_UNIT_FILES})
    set(_mode)
  else()
    set(_size ${QUILL_LIBRARY_UNIT_FILES})
    set(_mode --library)
  endif()
  # A file another target of the folder also compiles keeps its own object:
  # source properties are the folder's, not the target's.
  get_directory_property(_targets BUILDSYSTEM_TARGETS)
  set(_elsewhere)
  foreach(_other IN LISTS _targets)
    get_target_property(_type ${_other} TYPE)
    if(NOT _other STREQUAL target AND _type MATCHES "EXECUTABLE|LIBRARY")
      _quill_absolute_sources(${_other} _other_srcs)
      list(APPEND _elsewhere ${_other_srcs})
    endif()
  endforeach()
  _quill_absolute_sources(${target} _srcs)
  get_target_property(_target_dir ${target} SOURCE_DIR)
  set(_files)
  foreach(_src IN LISTS _srcs)
    if(NOT _src MATCHES "\\.cpp$" OR _src IN_LIST _elsewhere)
      continue()
    endif()
    if(kind STREQUAL "TEST")
      if(NOT _src MATCHES "^${CMAKE_SOURCE_DIR}/tests/" OR _src MATCHES "/tests/support/")
        continue()
      endif()
    else()
      string(FIND "${_src}" "${_target_dir}/" _at)
      if(NOT _at EQUAL 0)
        continue()
      endif()
    endif()
    # Files with their own compile settings, and files that include their
    # own moc output (which AUTOMOC finds only in compiled sources), stay
    # units of their own.
    set(_own)
    foreach(_prop COMPILE_OPTIONS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES SKIP_PRECOMPILE_HEADERS HEADER_FILE_ONLY
                  SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(_value ${_src} ${_prop})
      if(_value)
        set(_own ON)
      endif()
    endforeach()
    file(STRINGS ${_src} _moc REGEX "#include \"[^\"]*\\.moc\"|#include \"moc_[^\"]*\"")
    if(NOT _own AND NOT _moc)
      list(APPEND _files ${_src})
    endif()
  endforeach()
  list(LENGTH _files _count)
  if(_count LESS 2)
    return()
  endif()
  list(SORT _files)
  set(_unit_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_units)
  string(REPLACE ";" "\n" _list "${_files}")
  file(CONFIGURE OUTPUT ${_unit_dir}/files.txt CONTENT "${_list}\n")
  execute_process(COMMAND ${QUILL_PYTHON3} ${QUILL_UNITY_SCRIPT} ${_mode} --count ${_size} ${_unit_dir}/files.txt
    OUTPUT_VARIABLE _units OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0 OR NOT _units MATCHES "^[0-9]+$")
    message(WARNING "${target}: the files could not be grouped (${_status}); each compiles on its own")
    return()
  endif()
  # Room for edits that bring a clash before the next configure.
  math(EXPR _units "${_units} + ${_units} / 4 + 2")
  set(_outputs)
  math(EXPR _last "${_units} - 1")
  foreach(_i RANGE ${_last})
    list(APPEND _outputs ${_unit_dir}/unit_${_i}.cpp)
  endforeach()
  add_custom_command(OUTPUT ${_outputs}
    COMMAND ${QUILL_PYTHON3} ${QUILL_UNITY_SCRIPT} ${_mode} ${_unit_dir} ${_units} ${_size} ${_unit_dir}/files.txt
    DEPENDS ${_files} ${QUILL_UNITY_SCRIPT} ${_unit_dir}/files.txt
    COMMENT "Grouping ${target}'s files into units" VERBATIM)
  set_source_files_properties(${_files} PROPERTIES HEADER_FILE_ONLY ON)
  # In a unit every file but the first is "included", where GCC warns of
  # a class with a member or base in an anonymous namespace.
  set_source_files_properties(${_outputs} PROPERTIES COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  target_sources(${target} PRIVATE ${_outputs})
endfunction()
