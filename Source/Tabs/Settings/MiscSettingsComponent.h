#pragma once

#include "Models/Vesk12Control.h"
#include "UI/GridLayout.h"
#include "UI/SectionHeaderLabel.h"
#include "UI/SliderBackgroundLabel.h"
#include "UI/StandardDropDownBox.h"
#include "UI/TextSizingGroup.h"
#include "UI/TitledIndicatorButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

class Binding;

/** The "Misc" tab of the settings page: poly chaining with its program link and key range,
    the pedal, the global transpose and the pitch-bend mode, each a global parameter of
    the instrument. Most controls are bound one to one; each end of the key range is one
    note number shown as a note name and an octave in two boxes, and the transpose box
    lists its values opposite to the parameter's order, so those are joined by hand.

    Message thread only. Binds through Vesk12Synth::getInstance() when it is built; without
    a synth model it shows its controls unbound. */
class MiscSettingsComponent : public juce::Component,
                              public Vesk12Control<int>::Listener
{
public:
    static constexpr int kChainParameter = 348;
    static constexpr int kProgramLinkParameter = 349;
    static constexpr int kKeyRangeParameter = 350;
    static constexpr int kRangeLowerParameter = 351;
    static constexpr int kRangeUpperParameter = 352;
    static constexpr int kPedalParameter = 332;
    static constexpr int kSustainParameter = 333;
    static constexpr int kSustainModeParameter = 346;
    static constexpr int kTransposeParameter = 353;
    static constexpr int kPitchBendModeParameter = 354;

    static constexpr int kNotesPerOctave = 12;
    static constexpr int kOctaveCount = 11;        // octaves 0 to 10
    static constexpr int kHighestNote = 127;       // the highest MIDI note number
    static constexpr int kTransposeTop = 96;       // the last entry of the transpose list

    static constexpr int kGridColumns = 23;
    static constexpr int kGridRows = 16;
    static constexpr float kHeaderPadding = 0.4f;
    static constexpr float kCellPadding = 0.2f;
    static constexpr float kUnavailableAlpha = 0.2f;

    /** Font heights of both sizing groups: minimum, threshold, maximum. */
    static constexpr int kMinimumFontHeight = 0;
    /** The least a header's text shrinks to in a short window. */
    static constexpr float kSmallestHeaderFont = 7.0f;
    static constexpr int kThresholdFontHeight = 20;
    static constexpr int kMaximumFontHeight = 40;

    /** The note number of a key-range end shown as this octave and note, never above the
        highest MIDI note: octave 10 has only the notes up to "G". */
    static int composeNote (int octave, int note) noexcept;

    /** The transpose box's entry for a parameter value and back: the list runs from +48
        down to -48 while the parameter counts up from -48. */
    static int transposeEntryFor (int parameterValue) noexcept { return kTransposeTop - parameterValue; }
    static int transposeParameterFor (int entry) noexcept { return kTransposeTop - entry; }

    MiscSettingsComponent();
    ~MiscSettingsComponent() override;

    TitledIndicatorButton& getChainSwitch() noexcept { return chainSwitch; }
    TitledIndicatorButton& getProgramLinkSwitch() noexcept { return programLinkSwitch; }
    TitledIndicatorButton& getKeyRangeSwitch() noexcept { return keyRangeSwitch; }
    StandardDropDownBox& getLowerNoteBox() noexcept { return lowerNoteBox; }
    StandardDropDownBox& getLowerOctaveBox() noexcept { return lowerOctaveBox; }
    StandardDropDownBox& getUpperNoteBox() noexcept { return upperNoteBox; }
    StandardDropDownBox& getUpperOctaveBox() noexcept { return upperOctaveBox; }
    StandardDropDownBox& getPedalBox() noexcept { return pedalBox; }
    StandardDropDownBox& getSustainBox() noexcept { return sustainBox; }
    StandardDropDownBox& getModeBox() noexcept { return modeBox; }
    StandardDropDownBox& getTransposeBox() noexcept { return transposeBox; }
    StandardDropDownBox& getPitchBendBox() noexcept { return pitchBendBox; }
    SliderBackgroundLabel& getLowerCaption() noexcept { return lowerCaption; }
    SliderBackgroundLabel& getUpperCaption() noexcept { return upperCaption; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** A user's choice in a range or transpose box: sends the composed parameter. */
    void controlValueChanged (Vesk12Control<int>* control, int newValue) override;

private:
    void showRange (StandardDropDownBox& octave, StandardDropDownBox& note, std::uint16_t value);
    void showProgramLinkAvailable (bool available);

    juce::Image background;
    SectionHeaderLabel header;
    SectionHeaderLabel chainHeader;
    TitledIndicatorButton chainSwitch;
    TitledIndicatorButton programLinkSwitch;
    TitledIndicatorButton keyRangeSwitch;
    SliderBackgroundLabel lowerCaption;
    StandardDropDownBox lowerNoteBox;
    StandardDropDownBox lowerOctaveBox;
    SliderBackgroundLabel upperCaption;
    StandardDropDownBox upperNoteBox;
    StandardDropDownBox upperOctaveBox;
    SectionHeaderLabel pedalHeader;
    StandardDropDownBox pedalBox;
    StandardDropDownBox sustainBox;
    StandardDropDownBox modeBox;
    SectionHeaderLabel globalHeader;
    StandardDropDownBox transposeBox;
    StandardDropDownBox pitchBendBox;
    GridLayout layout { kGridColumns, kGridRows };
    TextSizingGroup<StandardDropDownBox> boxSizing;
    TextSizingGroup<juce::Label> labelSizing;
    // Last, so that the bindings go before the controls they point at.
    std::vector<std::shared_ptr<Binding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MiscSettingsComponent)
};
