# Warnings are errors for our own code, never for JUCE's (its headers come in as SYSTEM).
function(sorvanta_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Werror)
endfunction()
