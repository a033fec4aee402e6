# What keeps a first build short: every one of our source files would otherwise read
# 3-4 MB of JUCE's headers on its own, and every executable links all of JUCE.
#
# - Precompiled headers: JUCE's module headers are compiled once per build folder, in
#   sorvanta_pch, and every target that calls sorvanta_warnings() uses that one header
#   (REUSE_FROM). GCC takes a precompiled header only when the flags it was made with
#   match; CMake adds -Winvalid-pch, so a mismatch is a warning (an error in CI), not a silent
#   slow build. A target whose flags must differ gets none: sorvanta_no_pch(<target>).
#   SORVANTA_PRECOMPILED_HEADERS=OFF builds without them.
# - Unity builds: each target compiles its sources in batches of SORVANTA_UNITY_BATCH_SIZE
#   files, so a batch pays the per-file cost that the precompiled header leaves (JUCE's
#   pending template work, each file's copies of JUCE's inline code) once. A file-local
#   name that another file of the target defines too gets a name of the file's own, or a
#   namespace named after the file; only a file that needs a definition before JUCE's
#   headers is compiled on its own (cmake/CompiledAlone.cmake). A batch would hide a file that forgets an
#   include or calls a helper only an earlier file defines: scripts/check-files-alone
#   compiles every batched file on its own (front end only), and scripts/test runs it.
#   SORVANTA_UNITY_BUILD=OFF builds every file on its own.
# - The embedded pictures are always built in batches: JUCE writes one source file per
#   picture, hundreds of them, each mostly compiler start-up; their names never clash.
# - The linker: mold when it is installed (scripts/setup installs it), else lld or gold;
#   GNU ld links all of JUCE into each of our executables several times slower.

option(SORVANTA_PRECOMPILED_HEADERS "Precompile JUCE's headers once per build folder" ON)
option(SORVANTA_UNITY_BUILD "Compile our sources in batches of a few files" ON)
set(SORVANTA_UNITY_BATCH_SIZE 8 CACHE STRING "Files of one target compiled together in a unity build")

# Files that a batch cannot take: they need a definition before JUCE's headers.
include(${CMAKE_CURRENT_LIST_DIR}/CompiledAlone.cmake)

# ---------------------------------------------------------------- the compiler cache
# ccache serves precompiled headers and the files that use them only with these settings;
# they go with every call so that a build started by hand is cached too. The inode cache
# keeps the hash of each file it has read, so the precompiled header (hundreds of MB) is not
# hashed again for every file that uses it.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(_sorvanta_ccache ${CMAKE_COMMAND} -E env
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        "CCACHE_INODECACHE=true"
        ${CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER   ${_sorvanta_ccache})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_sorvanta_ccache})
    # A batch includes its files by absolute path, so __FILE__ would name the checkout and
    # no other checkout could use the cached object; written from the project's root, it
    # is the same everywhere.
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
    endif()
    # Without it ccache's preprocessor mode cannot see which precompiled header a file used.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-fpch-preprocess)
    endif()
endif()

# ---------------------------------------------------------------- the linker
if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(SORVANTA_LINKER "" CACHE STRING "Linker for -fuse-ld= (empty: the fastest one installed)")
    if(NOT SORVANTA_LINKER)
        include(CheckCXXSourceCompiles)
        foreach(_candidate mold lld gold)
            set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=${_candidate})
            check_cxx_source_compiles("int main() { return 0; }" SORVANTA_HAS_LINKER_${_candidate})
            unset(CMAKE_REQUIRED_LINK_OPTIONS)
            if(SORVANTA_HAS_LINKER_${_candidate})
                set(SORVANTA_LINKER ${_candidate} CACHE STRING "" FORCE)
                break()
            endif()
        endforeach()
    endif()
    if(SORVANTA_LINKER)
        add_link_options(-fuse-ld=${SORVANTA_LINKER})
    endif()
endif()

# ---------------------------------------------------------------- precompiled headers
# Called by sorvanta_warnings(): the target reuses the precompiled header named by
# SORVANTA_PCH_TARGET where the target is made (sorvanta_pch; tests/ sets its own, with
# GoogleTest in it). A file that forgets its own JUCE include still builds here. That
# hides little: every file of ours that uses JUCE includes a module header, and the
# modules pull each other in (gui_basics brings graphics, events, data_structures, core);
# a build with SORVANTA_PRECOMPILED_HEADERS=OFF shows such a file.
set(SORVANTA_PCH_TARGET sorvanta_pch)

function(sorvanta_use_pch target)
    if(SORVANTA_UNITY_BUILD)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SORVANTA_UNITY_BATCH_SIZE})
        # A test fixture in an anonymous namespace is right in its own file; GCC warns about
        # it only because a batch includes that file.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
    if(NOT SORVANTA_PRECOMPILED_HEADERS)
        return()
    endif()
    get_target_property(_no ${target} SORVANTA_NO_PCH)
    if(_no)
        return()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${SORVANTA_PCH_TARGET})
endfunction()

function(sorvanta_no_pch target)
    set_target_properties(${target} PROPERTIES SORVANTA_NO_PCH ON DISABLE_PRECOMPILE_HEADERS ON)
endfunction()

# sorvanta_add_pch_target(<name> [<library> <header>...]): the target that owns a
# precompiled header of JUCE's modules (and the headers given, from the library given),
# with our warning flags and JUCE's definitions, as every target that reuses it has them.
function(sorvanta_add_pch_target name)
    if(NOT SORVANTA_PRECOMPILED_HEADERS)
        return()
    endif()
    add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/PchAnchor.cpp)
    target_link_libraries(${name} PUBLIC juce_static)
    set(_extra)
    if(ARGC GREATER 2)
        target_link_libraries(${name} PUBLIC ${ARGV1})
        list(SUBLIST ARGV 2 -1 _extra)
    endif()
    set_target_properties(${name} PROPERTIES SORVANTA_NO_PCH ON)
    sorvanta_warnings(${name})
    target_precompile_headers(${name} PRIVATE
        <juce_core/juce_core.h>
        <juce_events/juce_events.h>
        <juce_data_structures/juce_data_structures.h>
        <juce_graphics/juce_graphics.h>
        <juce_gui_basics/juce_gui_basics.h>
        <juce_audio_basics/juce_audio_basics.h>
        <juce_audio_devices/juce_audio_devices.h>
        <juce_cryptography/juce_cryptography.h>
        ${_extra})
endfunction()
