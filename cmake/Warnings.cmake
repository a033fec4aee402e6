# Warnings are errors for our own code, never for JUCE's (its headers come in as SYSTEM).
function(sorvanta_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Werror)
    # GCC 12 at -O2 reports a dangling pointer inside JUCE's ListenerList once it is
    # inlined into our code (a known false positive of that compiler); keep it a warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-error=dangling-pointer)
    endif()
endfunction()
