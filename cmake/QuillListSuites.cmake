# Run at build time by quill_discover_suites(): lists a GoogleTest
# executable's tests and writes one ctest test per suite into OUT. A suite
# runs in one process, which spares every case its own start (a display, Qt,
# the GL driver) and is most of what the suite's run costs.
#
# Inputs: EXE, EMULATOR (may be empty), OUT, WORKDIR, TIMEOUT,
# DISCOVERY_TIMEOUT, CASE_BY_CASE (suites whose cases each run in a process
# and on an X server of their own, as ctest tests "Suite.Case").
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${EMULATOR} "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  TIMEOUT ${DISCOVERY_TIMEOUT}
  RESULT_VARIABLE rc OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXE} failed (${rc}):\n${listing}\n${errors}")
endif()

# One line per suite ("Suite." or "Prefix/Suite/0.  # TypeParam = ..."),
# its cases indented below it.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(current "")
set(split FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(current "${CMAKE_MATCH_1}")
    if(current IN_LIST CASE_BY_CASE)
      set(split TRUE)
    else()
      set(split FALSE)
      list(APPEND suites "${current}")
    endif()
  elseif(split AND line MATCHES "^  ([^ ]+)")
    list(APPEND suites "${current}.${CMAKE_MATCH_1}")
  endif()
endforeach()

# Brackets that no test name can close. A name with a dot is one case.
set(script "")
foreach(suite IN LISTS suites)
  set(cmd "")
  if(EMULATOR)
    string(APPEND cmd "[==[${EMULATOR}]==] ")
  endif()
  if(suite MATCHES "\\.")
    set(filter "${suite}")
  else()
    set(filter "${suite}.*")
  endif()
  string(APPEND cmd "[==[${EXE}]==] [==[--gtest_filter=${filter}]==] --gtest_also_run_disabled_tests")
  string(APPEND script "add_test([==[${suite}]==] ${cmd})\n")
  string(APPEND script "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " TIMEOUT ${TIMEOUT} RESOURCE_GROUPS cores:1)\n")
endforeach()
file(WRITE "${OUT}" "${script}")
