# Sources that a unity batch cannot take, compiled on their own in every build. A file
# whose file-local names (a layout constant, a test helper, a `using namespace`) meet another
# file's in a batch, with "redefinition of" or "call of overloaded ... is ambiguous", gives
# them names of its own or puts them in a namespace named after the file; what is left for
# this list is a file that needs a definition before JUCE's headers. Each file here costs
# about a second of compiler start-up in every build. scripts/test builds the sanitiser
# builds in batches of sixteen, so a clash can show there first. Paths are from the
# project's root.
set(SORVANTA_COMPILED_ALONE
)

# The source properties are kept per folder; set them where the targets are made.
function(sorvanta_apply_compiled_alone)
    if(NOT SORVANTA_UNITY_BUILD)
        return()
    endif()
    # Every folder this build went through, from the top down.
    set(_dirs ${PROJECT_SOURCE_DIR})
    set(_next ${PROJECT_SOURCE_DIR})
    while(_next)
        list(POP_FRONT _next _dir)
        get_property(_subdirs DIRECTORY ${_dir} PROPERTY SUBDIRECTORIES)
        list(APPEND _dirs ${_subdirs})
        list(APPEND _next ${_subdirs})
    endwhile()
    foreach(_file ${SORVANTA_COMPILED_ALONE})
        set_source_files_properties(${PROJECT_SOURCE_DIR}/${_file} DIRECTORY ${_dirs}
                                    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
endfunction()
