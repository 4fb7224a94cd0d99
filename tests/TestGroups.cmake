# Registers the test program's cases with CTest. The cases of the files in the shared folders go to
# a few shards: each shard is one process that runs every SHARDS-th of them (GoogleTest's own
# sharding), so a case meets cases of other files before and after it; GTEST_SHUFFLE and
# GTEST_RANDOM_SEED shuffle each shard's order, and a failure's report names its case. The cases of
# every other file run in one process per file, in the order of the file (or shuffled). The cases
# that need a process of their own are registered one by one under their GoogleTest names.
#
# CTest includes this file when it starts, with these set by tests/CMakeLists.txt:
#   TEST_PROGRAM   the test program
#   TEST_LISTING   where its list of cases is kept (made again whenever the program is newer)
#   TESTS_DIR      the folder of the test sources, BUILD_DIR the folder the compiler ran in
#   OWN_PROCESS    cases that run alone: "Suite.Case", "Suite.*" or a test file ("Dir/FileTest.cpp")
#   REGISTERED     cases tests/CMakeLists.txt registers itself (with settings of their own)
#   SHARED_FOLDERS test folders ("Dir/Sub") whose files' cases are dealt out to the shards; the cases of
#                  every other file run in a process of their own, together
#   APART_FILES    files of those folders ("Dir/FileTest.cpp") whose cases run in a process of their own
#   SHARDS         how many processes share the shared folders' cases
#   SHARD_TIMEOUT, FILE_TIMEOUT, CASE_TIMEOUT   seconds a shard, a file apart or a case alone may take

cmake_policy(VERSION 3.25)

get_filename_component(program "${TEST_PROGRAM}" NAME)
if(NOT EXISTS "${TEST_PROGRAM}")
  add_test("${program}_NOT_BUILT" "${program}_NOT_BUILT")
  return()
endif()
if(NOT EXISTS "${TEST_LISTING}" OR "${TEST_PROGRAM}" IS_NEWER_THAN "${TEST_LISTING}")
  execute_process(COMMAND "${TEST_PROGRAM}" --gtest_list_tests "--gtest_output=json:${TEST_LISTING}"
                  OUTPUT_QUIET ERROR_VARIABLE listing_error RESULT_VARIABLE listing_result TIMEOUT 60)
  if(NOT listing_result EQUAL 0)
    file(REMOVE "${TEST_LISTING}")
    add_test("${program}_NOT_LISTED" "${TEST_PROGRAM}" --gtest_list_tests)
    message(WARNING "${TEST_PROGRAM} could not list its tests (${listing_result}): ${listing_error}")
    return()
  endif()
endif()

# With a pass pattern CTest ignores the exit code: these fail a test whatever it printed before.
set(failed "\\[  FAILED  \\]|ERROR: AddressSanitizer|runtime error:|WARNING: ThreadSanitizer")
set(own_files)
set(own_names)
foreach(pattern IN LISTS OWN_PROCESS)
  if(pattern MATCHES "\\.cpp$")
    list(APPEND own_files "${pattern}")
  else()
    string(REPLACE "." "\\." regex "${pattern}")
    string(REPLACE "*" ".*" regex "${regex}")
    list(APPEND own_names "^${regex}$")
  endif()
endforeach()

# gtest's JSON listing, one field per line: the suite's name, then each case's name and file.
file(STRINGS "${TEST_LISTING}" listing REGEX "^  \"tests\"|^      \"name\"|^          \"(name|file)\"")
set(listed 0)
set(shared_count 0)
set(alone_names)
set(groups)
foreach(line IN LISTS listing)
  if(line MATCHES "^  \"tests\": ([0-9]+),$")
    set(expected "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^      \"name\": \"(.*)\",$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^          \"name\": \"(.*)\",$")
    set(case "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^          \"file\": \"(.*)\",$")
    math(EXPR listed "${listed} + 1")
    string(REPLACE "\\/" "/" file "${CMAKE_MATCH_1}")
    string(REPLACE "\\/" "/" name "${suite}.${case}")
    # The compiler cache may have named the source relative to the build folder.
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${BUILD_DIR}")
    file(RELATIVE_PATH file "${TESTS_DIR}" "${file}")
    set(alone FALSE)
    if(file IN_LIST own_files)
      set(alone TRUE)
    endif()
    foreach(regex IN LISTS own_names)
      if(name MATCHES "${regex}")
        set(alone TRUE)
      endif()
    endforeach()
    set(apart TRUE)
    foreach(folder IN LISTS SHARED_FOLDERS)
      string(FIND "${file}" "${folder}/" at)
      if(at EQUAL 0)
        set(apart FALSE)
      endif()
    endforeach()
    if(alone)
      set(apart FALSE)
    elseif(file IN_LIST APART_FILES)
      set(apart TRUE)
    endif()
    if(alone OR apart OR name IN_LIST REGISTERED)
      list(APPEND alone_names "${name}")
    endif()
    if(name IN_LIST REGISTERED)
      # Registered by tests/CMakeLists.txt.
    elseif(alone)
      add_test("${name}" "${TEST_PROGRAM}" "--gtest_filter=${name}")
      set_tests_properties("${name}" PROPERTIES TIMEOUT "${CASE_TIMEOUT}"
        PASS_REGULAR_EXPRESSION "\\[==========\\] 1 test from .* ran\\."
        FAIL_REGULAR_EXPRESSION "${failed}" SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\] 1 test,")
    elseif(apart)
      string(REGEX REPLACE "\\.cpp$" "" group "${file}")
      if(NOT DEFINED "cases_${group}")
        list(APPEND groups "${group}")
      endif()
      list(APPEND "cases_${group}" "${name}")
    else()
      math(EXPR shared_count "${shared_count} + 1")
    endif()
  endif()
endforeach()
if(NOT listed EQUAL expected)
  message(FATAL_ERROR "${TEST_LISTING}: read ${listed} of its ${expected} cases")
endif()

# A case that ends the program early leaves the summary out, and the test fails.
foreach(group IN LISTS groups)
  list(LENGTH "cases_${group}" count)
  list(JOIN "cases_${group}" ":" filter)
  add_test("${group}" "${TEST_PROGRAM}" "--gtest_filter=${filter}")
  if(count EQUAL 1)
    set(tests "1 test")
  else()
    set(tests "${count} tests")
  endif()
  set_tests_properties("${group}" PROPERTIES TIMEOUT "${FILE_TIMEOUT}"
    PASS_REGULAR_EXPRESSION "\\[==========\\] ${tests} from .* ran\\."
    FAIL_REGULAR_EXPRESSION "${failed}" SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\] ${tests},")
endforeach()

# GoogleTest deals the cases that pass the filter out in turn, the n-th to shard n modulo SHARDS:
# a shard's summary counts its share, and a case that ends the program early leaves the summary out.
# The filter names thousands of cases, too long for one argument: the shards read it from a file.
list(JOIN alone_names ":" others)
if(others)
  set(others "-${others}")
else()
  set(others "*")
endif()
set(shard_flags "${TEST_LISTING}.shards")
file(WRITE "${shard_flags}" "--gtest_filter=${others}\n")
math(EXPR last "${SHARDS} - 1")
foreach(index RANGE ${last})
  math(EXPR count "(${shared_count} + ${SHARDS} - 1 - ${index}) / ${SHARDS}")
  if(count EQUAL 0)
    continue()
  elseif(count EQUAL 1)
    set(tests "1 test")
  else()
    set(tests "${count} tests")
  endif()
  math(EXPR number "${index} + 1")
  set(shard "${program}.shard${number}of${SHARDS}")
  add_test("${shard}" "${TEST_PROGRAM}" "--gtest_flagfile=${shard_flags}")
  set_tests_properties("${shard}" PROPERTIES TIMEOUT "${SHARD_TIMEOUT}"
    ENVIRONMENT "GTEST_TOTAL_SHARDS=${SHARDS};GTEST_SHARD_INDEX=${index}"
    PASS_REGULAR_EXPRESSION "\\[==========\\] ${tests} from .* ran\\."
    FAIL_REGULAR_EXPRESSION "${failed}")
endforeach()
