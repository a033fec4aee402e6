#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Names of the values of the instrument's list parameters, entry i naming value i.
// Each call builds a new vector from one constant table. Any thread may call them.

std::vector<juce::String> lfoShapeNames();
std::vector<juce::String> envelopeTriggerNames();
std::vector<juce::String> polyModeNames();
std::vector<juce::String> pedalAssignNames();
std::vector<juce::String> oscPitchModTargetNames();
std::vector<juce::String> oscPitchModSourceNames();
std::vector<juce::String> arpClockDivisionNames();
std::vector<juce::String> oscRangeNames();
std::vector<juce::String> sustainPedalModeNames();
std::vector<juce::String> oscModSourceNames();
std::vector<juce::String> portamentoModeNames();
std::vector<juce::String> allHeldNames();
std::vector<juce::String> clockDivisionNames();
std::vector<juce::String> vcfLfoSelectNames();
std::vector<juce::String> arpModeNames();
std::vector<juce::String> ctrlSeqSyncNames();
std::vector<juce::String> modMatrixSourceNames();
std::vector<juce::String> notePriorityNames();
std::vector<juce::String> effectSyncDivisionNames();
std::vector<juce::String> vcaModeNames();
std::vector<juce::String> sustainFunctionNames();
std::vector<juce::String> arpParamsSourceNames();
std::vector<juce::String> fixedCategoryNames();
std::vector<juce::String> envelopeTriggerModeNames();
std::vector<juce::String> clockSourceNames();

/** The 12 note names "C" to "B". */
std::vector<juce::String> noteNames();

/** "None", "Preset-1" to "Preset-32", "User-1" to "User-32". */
std::vector<juce::String> arpPatternNames();

/** Decimal texts of from, from + step, ... up to to (or down to it for a negative
    step); empty when the step does not lead from `from` towards `to`. */
std::vector<juce::String> numberNames (int from, int to, int step);

/** The 97 texts "48" down to "-48". */
std::vector<juce::String> transposeNames();

constexpr int kModDestinationCount = 133;

/** The name of modulation destination 0 to 132; empty for any other value. */
juce::String modDestinationName (int index);

/** The text of a clock-rate byte: the whole number 20 + value. */
juce::String clockRateText (int value);

/** Entry i (0 to 16) of fixedCategoryNames without building the list; category 0's
    text for any other index. */
const char* fixedCategoryNameText (int index) noexcept;
