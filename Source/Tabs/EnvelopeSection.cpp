/*
 * Builds one envelope section from a title, a colour and nine parameter numbers: stage s owns
 * numbers 2s (value) and 2s+1 (curve), and number 8 drives the trigger drop-down. The first eight
 * go to the graph, which binds its own controls, while parentHierarchyChanged binds the same eight
 * numbers to the stage displays' sliders plus the trigger, so graph and displays follow the same
 * parameters. The subclasses supply only title, colour and numbers.
 */
#include "Tabs/EnvelopeSection.h"

#include "Models/Bindings.h"
#include "Models/ValueNames.h"
#include "Tabs/SectionOptions.h"
#include "Vesk12Synth.h"

namespace
{
// Order matches the stage index s, so displays[0] is ATTACK and uses slots 0 and 1.
const char* const stageNames[EnvelopeSection::stageCount] = { "ATTACK", "DECAY", "SUSTAIN", "RELEASE" };
constexpr int triggerSlot = 8;
} // namespace

EnvelopeSection::EnvelopeSection (const juce::String& title, juce::Colour colour, const ParameterNumbers& numbers)
    : SectionComponent (title), parameterNumbers (numbers)
{
    for (int s = 0; s < stageCount; ++s)
        displays[static_cast<std::size_t> (s)] = std::make_unique<EnvelopeValueDisplay> (stageNames[s]);

    triggerBox.setTitle ("ENV TRIG");
    triggerBox.setOptions (toStringArray (envelopeTriggerNames()));

    addAndMakeVisible (graph);
    for (auto& display : displays)
    {
        addAndMakeVisible (*display);
        addChildElement (display.get());
    }
    addAndMakeVisible (triggerBox);

    graph.setEnvelopeColour (colour);
    // addAndMakeVisible already gave the graph a hierarchy change before it had numbers, so its
    // guard skipped binding; it binds on a later change once the numbers are set.
    updateGraphParameters();
}

EnvelopeSection::~EnvelopeSection()
{
    bindings.clear();
}

void EnvelopeSection::updateGraphParameters()
{
    std::array<int, 8> graphNumbers {};
    // Slots 0..7 keep their order, which is the order setParameterNumbers expects; the trigger
    // number stays with the section.
    std::copy_n (parameterNumbers.begin(), graphNumbers.size(), graphNumbers.begin());
    graph.setParameterNumbers (graphNumbers);
}

void EnvelopeSection::parentHierarchyChanged()
{
    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr)
        return;

    std::vector<std::shared_ptr<Binding>> made;
    // Each call makes nine bindings, the trigger first and then value and curve for each stage,
    // and replaces the previous set; with no synth the old set stays.
    made.push_back (synth->bindControl<int> (parameterNumbers[triggerSlot], &triggerBox));
    for (int s = 0; s < stageCount; ++s)
    {
        auto& display = *displays[static_cast<std::size_t> (s)];
        // For example SUSTAIN (s = 2) binds slots 4 and 5.
        made.push_back (synth->bindControl<unsigned char> (parameterNumbers[static_cast<std::size_t> (2 * s)], &display.getValueSlider()));
        made.push_back (synth->bindControl<unsigned char> (parameterNumbers[static_cast<std::size_t> (2 * s + 1)], &display.getCurveSlider()));
    }
    bindings = std::move (made);
}

TextSizingGroup<juce::Label> EnvelopeSection::getCaptionSizingGroup()
{
    TextSizingGroup<juce::Label> group;
    for (auto& display : displays)
    {
        group.add (&display->getValueCaption(), display->getName());
        // Under the stage's own caption, its curve's may say "CURVE" alone.
        group.add (&display->getCurveCaption(), juce::StringArray { display->getName() + " CURVE", "CURVE" });
    }
    return group;
}

TextSizingGroup<DropDownBox> EnvelopeSection::getDropDownSizingGroup()
{
    TextSizingGroup<DropDownBox> group;
    group.add (&triggerBox, "ENV TRIG");
    return group;
}

GridLayout::Size EnvelopeSection::getSizeForLevelOfDetail (int level) const
{
    switch (level)
    {
        // Only levels 0 to 2 have sizes; any other level gets a default-constructed size.
        case 0: return { 6, 5 };
        case 1: return { 10, 8 };
        case 2: return { 12, 13 };
        default: return {};
    }
}

GridLayout EnvelopeSection::getGridLayoutForLevelOfDetail (int level)
{
    // Level 1 gets only the header grid, with none of the section's parts added.
    auto layout = makeGridWithHeader (level);
    if (level == 0)
    {
        // At level 0 the graph fills rows 1-3, the four displays share row 4, and the trigger
        // takes the last two of the six columns in that row.
        layout.add (graph, 0, 1, 6, 3, 0.3f);
        for (int s = 0; s < stageCount; ++s)
            layout.add (*displays[static_cast<std::size_t> (s)], s, 4, 1, 1);
        layout.add (triggerBox, 4, 4, 2, 1, controlPadding);
    }
    else if (level == 2)
    {
        // At level 2 each display is two columns wide and six rows tall, side by side in columns
        // 0-7, with the trigger in columns 8-11.
        layout.add (graph, 0, 1, 12, 6, controlPadding);
        for (int s = 0; s < stageCount; ++s)
            layout.add (*displays[static_cast<std::size_t> (s)], 2 * s, 7, 2, 6);
        layout.add (triggerBox, 8, 7, 4, 2, controlPadding);
    }
    return layout;
}

VCAEnvelopeSection::VCAEnvelopeSection()
    : EnvelopeSection ("VCA ENVELOPE", juce::Colours::orange, { 53, 58, 54, 59, 55, 60, 56, 61, 57 })
{
}

VCFEnvelopeSection::VCFEnvelopeSection()
    : EnvelopeSection ("VCF ENVELOPE", juce::Colours::green, { 62, 67, 63, 68, 64, 69, 65, 70, 66 })
{
}

ModEnvelopeSection::ModEnvelopeSection()
    : EnvelopeSection ("MOD ENVELOPE", juce::Colours::blue, { 71, 76, 72, 77, 73, 78, 74, 79, 75 })
{
}
