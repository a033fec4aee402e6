# Run after a test executable is built (see TestSuites.cmake): asks it for its tests and
# writes one CTest test per suite into OUTPUT.
# -D TEST_EXECUTABLE, WORKING_DIRECTORY, OUTPUT, LABELS, FIRST, OWN_DISPLAY, SUITE_LABELS (lists
# separated by commas), DISPLAY_SCRIPT.
cmake_minimum_required(VERSION 3.22)

foreach(list LABELS FIRST OWN_DISPLAY SUITE_LABELS)
    string(REPLACE "," ";" ${list} "${${list}}")
endforeach()

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKING_DIRECTORY}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "${TEST_EXECUTABLE} could not list its tests (${result}):\n${listing}\n${errors}")
endif()

# A suite's line starts in the first column and ends in a dot ("Suite." or, for a
# parameterised suite, "Prefix/Suite.  # TypeParam = ..."); its tests are indented.
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
        list(APPEND suites "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(REMOVE_DUPLICATES suites)
if(NOT suites)
    message(FATAL_ERROR "${TEST_EXECUTABLE} listed no tests:\n${listing}")
endif()

set(text "# Written by ListTestSuites.cmake after ${TEST_EXECUTABLE} was built.\n")
foreach(suite IN LISTS suites)
    set(suite_labels ${LABELS})
    set(i 0)
    list(LENGTH SUITE_LABELS count)
    while(i LESS count)
        list(GET SUITE_LABELS ${i} name)
        math(EXPR next "${i} + 1")
        list(GET SUITE_LABELS ${next} label)
        if(name STREQUAL suite)
            list(APPEND suite_labels ${label})
        endif()
        math(EXPR i "${i} + 2")
    endwhile()
    string(REPLACE ";" "\\;" suite_labels "${suite_labels}")
    if(suite IN_LIST FIRST)
        set(cost 1000)
    else()
        set(cost 1)
    endif()
    if(suite IN_LIST OWN_DISPLAY)
        set(command "bash \"${DISPLAY_SCRIPT}\" \"${TEST_EXECUTABLE}\"")
    else()
        set(command "\"${TEST_EXECUTABLE}\"")
    endif()
    string(APPEND text
        "add_test([=[${suite}]=] ${command} [=[--gtest_filter=${suite}.*]=])\n"
        "set_tests_properties([=[${suite}]=] PROPERTIES LABELS \"${suite_labels}\" COST ${cost}"
        " WORKING_DIRECTORY \"${WORKING_DIRECTORY}\")\n")
endforeach()
file(WRITE "${OUTPUT}" "${text}")
