# Sources that a unity batch cannot take, compiled on their own in every build: each
# defines a file-local name (a layout constant, a test helper) that another file of its
# target defines too, or needs a definition before JUCE's headers. A new file that meets
# "redefinition of" or "call of overloaded ... is ambiguous" in a batch is renamed, or
# listed here. Paths are from the project's root.
set(SORVANTA_COMPILED_ALONE
    Source/Effects/DecimatorEffectComponent.cpp
    Source/Effects/EffectSection.cpp
    Source/Effects/EffectsSectionItem.cpp
    Source/Effects/FairCompEffectComponent.cpp
    Source/Effects/MoodFilterEffectComponent.cpp
    Source/Effects/NoiseGateEffectComponent.cpp
    Source/Effects/RackAmpEffectComponent.cpp
    Source/Models/PresetBank.cpp
    Source/Tabs/DCO2Section.cpp
    Source/Tabs/PortamentoSection.cpp
    Source/Tabs/PresetBlender/PresetBlenderComponent.cpp
    Source/Tabs/PresetManager/PresetTableViewComponent.cpp
    Source/Tabs/Settings/MiscSettingsComponent.cpp
    Source/Tabs/VCAHPFSection.cpp
    Source/Vesk12Synth_Reception.cpp
    tests/core/FirmwareUpdaterTests.cpp
    tests/core/InstrumentEmulatorTests.cpp
    tests/core/LinkEndToEndTests.cpp
    tests/core/LocalPresetBankTests.cpp
    tests/core/LostReplyTests.cpp
    tests/core/ProgramSelectionTests.cpp
    tests/core/ProtocolFuzzTests.cpp
    tests/core/RequestsEndToEndTests.cpp
    tests/gui/EffectDualAndCompactPanelTests.cpp
    tests/gui/EffectRotaryPanelTests.cpp
    tests/gui/EffectSectionTests.cpp
    tests/gui/EffectSwitchPanelTests.cpp
    tests/gui/EffectsPageTests.cpp
    tests/gui/LayoutHelpersTests.cpp
    tests/gui/MiscSettingsTests.cpp
    tests/gui/OscillatorAndLfoSectionTests.cpp
    tests/gui/PresetManagerTests.cpp
    tests/gui/ScrollViewComponentTests.cpp
    tests/gui/SequencerPageTests.cpp
    tests/gui/SettingsPageTests.cpp
    tests/gui/SharedPictureTests.cpp
    tests/gui/TableViewComponentTests.cpp
    tools/artwork/EffectPanelPainter.cpp
    tools/instrument-emulator/InstrumentEmulator.cpp
    tools/snapshot/OverviewSubjects.cpp
    tools/snapshot/PresetBlenderSubjects.cpp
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
