# Warnings for our own code, never for JUCE's (its headers come in as SYSTEM). They are
# errors only with SORVANTA_WARNINGS_AS_ERRORS, which scripts/test and CI switch on: a
# user's build with another compiler must not stop on a warning that compiler added.
# It also gives the target the shared precompiled header (cmake/BuildSpeed.cmake).
function(sorvanta_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    sorvanta_use_pch(${target})
    # GCC 12 looks for dangling pointers only when it optimises, and there it reports a
    # false positive inside JUCE's ListenerList wherever our code calls listeners: the
    # optimised builds (the application scripts/run starts, the benchmarks) leave that
    # check out, so what they print are real warnings.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Wno-dangling-pointer>)
    endif()
    if(SORVANTA_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
        # GCC 12 at -O2 reports a dangling pointer inside JUCE's ListenerList once it is
        # inlined into our code (a known false positive of that compiler); keep it a warning.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-error=dangling-pointer)
        endif()
    endif()
endfunction()
