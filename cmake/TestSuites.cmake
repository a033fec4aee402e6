# Registers a GoogleTest executable with CTest as one test per test suite, each run in a
# process of its own with --gtest_filter=<Suite>.*, instead of one process per test.
#
# A process per test started JUCE, the test fixture's environment and, in the sanitiser
# builds, the sanitiser runtime for every one of some 900 tests; under AddressSanitizer
# that start cost more than twice the tests themselves. Suites still run apart, and in
# parallel, and a failing suite's output names the test that failed. One test is run with
# `<executable> --gtest_filter=<Suite>.<Test>`.
#
# sorvanta_add_test_suites(<target> LABELS <label>...
#                          [FIRST <suite>...]
#                          [OWN_DISPLAY <script> <suite>...]
#                          [SUITE_LABELS <suite> <label> [<suite> <label>...]])
#   FIRST: suites that take much longer than the rest; CTest starts them first so that
#          they do not run alone at the end.
#   OWN_DISPLAY: the script given runs each suite listed on a virtual display of its own:
#          suites that need the keyboard focus or move the pointer, which another suite's
#          window opening on a shared display would take from them.
#   SUITE_LABELS: an extra label for a suite, e.g. one a sanitiser run leaves out.
#
# The executable lists its suites after each build (as gtest_discover_tests does); the
# list is read by CTest through the directory's TEST_INCLUDE_FILES.
set(SORVANTA_LIST_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ListTestSuites.cmake)

function(sorvanta_add_test_suites target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LABELS;FIRST;OWN_DISPLAY;SUITE_LABELS")
    set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
    set(display_script "")
    if(arg_OWN_DISPLAY)
        list(POP_FRONT arg_OWN_DISPLAY display_script)
    endif()
    # The script takes its lists as -D values, separated by commas.
    foreach(list LABELS FIRST OWN_DISPLAY SUITE_LABELS)
        string(REPLACE ";" "," ${list} "${arg_${list}}")
    endforeach()
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND}
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}"
            -D "OUTPUT=${suites_file}"
            -D "LABELS=${LABELS}"
            -D "FIRST=${FIRST}"
            -D "OWN_DISPLAY=${OWN_DISPLAY}"
            -D "DISPLAY_SCRIPT=${display_script}"
            -D "SUITE_LABELS=${SUITE_LABELS}"
            -P "${SORVANTA_LIST_TEST_SUITES_SCRIPT}"
        BYPRODUCTS "${suites_file}"
        VERBATIM)
    file(WRITE "${include_file}"
        "if(EXISTS \"${suites_file}\")\n"
        "    include(\"${suites_file}\")\n"
        "else()\n"
        "    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
