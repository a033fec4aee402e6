# JUCE's modules, compiled once into one static library that the app, the tests,
# the tools and the benchmarks all link. No other target links a juce::juce_* module.
find_package(JUCE 7.0.5 CONFIG REQUIRED)        # "7" alone is refused by its version file
if(NOT WIN32)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
    pkg_check_modules(SYSIMG REQUIRED IMPORTED_TARGET libpng libjpeg zlib)   # Debian's JUCE uses the system copies
    set(SORVANTA_SYSTEM_LIBS PkgConfig::CURL PkgConfig::SYSIMG)
endif()

# JUCE's recommended flags for each configuration (-g -O0 in Debug, -O3 in Release), except
# that the sanitiser builds keep line tables only (-g1): their reports name the file and
# line all the same, and they compile faster without the rest of the debug information.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_library(sorvanta_config_flags INTERFACE)
    if(SORVANTA_SANITIZE OR SORVANTA_SANITIZE_THREAD)
        set(_sorvanta_debug_info -g1)
    else()
        set(_sorvanta_debug_info -g)
    endif()
    target_compile_options(sorvanta_config_flags INTERFACE
        $<$<CONFIG:Debug>:${_sorvanta_debug_info}> $<$<CONFIG:Debug>:-O0> $<$<CONFIG:Release>:-O3>)
    set(SORVANTA_CONFIG_FLAGS sorvanta_config_flags)
else()
    set(SORVANTA_CONFIG_FLAGS juce::juce_recommended_config_flags)
endif()

add_library(juce_static STATIC)
target_link_libraries(juce_static
    PRIVATE juce::juce_core juce::juce_events juce::juce_data_structures juce::juce_graphics
            juce::juce_gui_basics juce::juce_audio_basics juce::juce_audio_devices juce::juce_cryptography
    PUBLIC  ${SORVANTA_CONFIG_FLAGS} ${SORVANTA_SYSTEM_LIBS})
target_compile_definitions(juce_static PUBLIC
    JUCE_STANDALONE_APPLICATION=1 JUCE_USE_CURL=1 JUCE_WEB_BROWSER=0
    JUCE_MODAL_LOOPS_PERMITTED=1 JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_REPORT_APP_USAGE=0
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
target_include_directories(juce_static SYSTEM INTERFACE $<TARGET_PROPERTY:juce_static,INCLUDE_DIRECTORIES>)
target_compile_definitions(juce_static INTERFACE $<TARGET_PROPERTY:juce_static,COMPILE_DEFINITIONS>)
set_target_properties(juce_static PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The AddressSanitizer build compiles JUCE's own code with AddressSanitizer but without
# UBSan's checks, which are for our code: UBSan's instrumentation doubled the time of
# JUCE's modules there (a minute for gui_basics alone, the longest step of that build).
if(SORVANTA_SANITIZE)
    target_compile_options(juce_static PRIVATE -fno-sanitize=undefined)
endif()
