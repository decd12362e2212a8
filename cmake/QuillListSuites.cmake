# Run at build time by quill_discover_suites(): lists a GoogleTest
# executable's tests and writes one ctest test per suite into OUT. A suite
# runs in one process, which spares every case its own start (a display, Qt,
# the GL driver) and is most of what the suite's run costs.
#
# Inputs: EXE, EMULATOR (may be empty), OUT, WORKDIR, TIMEOUT, RESOURCE,
# DISCOVERY_TIMEOUT.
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
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()

# Brackets that no suite name can close.
set(script "")
foreach(suite IN LISTS suites)
  set(cmd "")
  if(EMULATOR)
    string(APPEND cmd "[==[${EMULATOR}]==] ")
  endif()
  string(APPEND cmd "[==[${EXE}]==] [==[--gtest_filter=${suite}.*]==] --gtest_also_run_disabled_tests")
  string(APPEND script "add_test([==[${suite}]==] ${cmd})\n")
  string(APPEND script "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " TIMEOUT ${TIMEOUT}")
  if(RESOURCE)
    string(APPEND script " RESOURCE_GROUPS ${RESOURCE}:1")
  endif()
  string(APPEND script ")\n")
endforeach()
file(WRITE "${OUT}" "${script}")
