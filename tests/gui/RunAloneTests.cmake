# Included by CTest after the display tests are discovered: tests that need the X keyboard
# focus run alone, so that no window of a concurrent test process takes the focus away; so
# do the smoke tests, which look for the one window named Sorvanta12 on the display.
foreach(test IN LISTS gui_tests_TESTS)
    if(test MATCHES "^(InPlaceEditing|TableRowEditing|ValueBoxEditing|StatusBarEditing|PresetListEditing|MainWindowEndToEnd|WindowInput|ApplicationSmoke|ButtonKeyboardFocus)\\.")
        set_tests_properties("${test}" PROPERTIES RUN_SERIAL TRUE)
    endif()
endforeach()
