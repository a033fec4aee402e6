/*
 * Builds one LFO section's controls, binds each to the synth parameter named in its Parameters
 * set, and lays them out per level of detail. The constructor adds the children, registers the
 * three faders, installs RATE's formatter and applies the current level, and only then binds. The
 * ARP SYNC parameter drives both its button and a callback into setArpSync, which changes RATE's
 * step. formatRate reads that step and the arpSync flag to turn RATE's byte into a division name.
 * The destructor clears the bindings before it removes the fader listeners.
 */
#include "Tabs/LFOSection.h"

#include "Models/Bindings.h"
#include "Models/ValueNames.h"
#include "Tabs/SectionOptions.h"
#include "Vesk12Synth.h"

LFOSection::LFOSection (const juce::String& title, Parameters numbers)
    : SectionComponent (title), parameters (numbers), divisionNames (clockDivisionNames())
{
    shapeBox.setTitle ("SHAPE");
    shapeBox.setOptions (toStringArray (lfoShapeNames()));
    slewFader.setOrientationForLevel (Vesk12Slider::horizontal, 0);

    addAndMakeVisible (rateFader);
    addAndMakeVisible (delayFader);
    addAndMakeVisible (slewFader);
    addAndMakeVisible (phaseControl);
    addAndMakeVisible (arpSyncButton);
    addAndMakeVisible (keySyncButton);
    addAndMakeVisible (shapeDisplay);
    addAndMakeVisible (shapeBox);

    // Each fader is both a child element of the grid and a level-of-detail listener; the
    // destructor removes the same three listeners.
    for (auto* fader : { &rateFader, &delayFader, &slewFader })
    {
        addChildElement (fader);
        addListener (fader);
    }
    addChildElement (&phaseControl);

    // The formatter captures this and reads arpSync and RATE's step at every call, so the text
    // follows a later setArpSync without being installed again.
    rateFader.getValueMapper().setCustomFormatter (
        [this] (unsigned char value, float position) { return formatRate (value, position); });
    // Sets the starting layout and the SHAPE box's visibility before any parameter is bound.
    levelOfDetailChanged();
    bindParameters();
}

LFOSection::~LFOSection()
{
    bindings.clear();
    for (auto* fader : { &rateFader, &delayFader, &slewFader })
        removeListener (fader);
}

void LFOSection::bindParameters()
{
    // Without a synth instance no bindings are made and every control keeps its default.
    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr)
        return;

    // Collected locally and moved in at once, replacing any earlier set.
    std::vector<std::shared_ptr<Binding>> made;
    made.push_back (synth->bindControl<unsigned char> (parameters.rate, &rateFader));
    made.push_back (synth->bindControl<unsigned char> (parameters.delay, &delayFader));
    made.push_back (synth->bindButton (parameters.arpSync, &arpSyncButton));
    made.push_back (synth->bindButton (parameters.keySync, &keySyncButton));
    made.push_back (synth->bindControl<unsigned char> (parameters.phase, &phaseControl));
    made.push_back (synth->bindControl<int> (parameters.shape, &shapeDisplay));
    // SHAPE is bound twice, to the preview and to the box, so both follow the one parameter.
    made.push_back (synth->bindControl<int> (parameters.shape, &shapeBox));
    made.push_back (synth->bindControl<unsigned char> (parameters.slew, &slewFader));
    // A second binding on ARP SYNC, besides the button's, routes its value to setArpSync.
    made.push_back (synth->bindCallback (parameters.arpSync, [this] (std::uint16_t value) { setArpSync (value); }));
    bindings = std::move (made);
}

void LFOSection::setArpSync (int value)
{
    // Any nonzero value counts as on.
    arpSync = value != 0;
    // 255 / 19 = 13: the twenty divisions share the byte range in steps of 13.
    const auto step = arpSync ? static_cast<unsigned char> (255 / (static_cast<int> (divisionNames.size()) - 1))
                              : static_cast<unsigned char> (0);
    // The range stays the same; only the interval changes, to 13 while synced and to 0 otherwise,
    // which formatRate treats as plain bytes.
    rateFader.setRange (rateFader.getRange(), step);

    // A new program notifies RATE before ARP SYNC: a rate that arrived while the old step
    // held was snapped to it. Read the stored byte again so the fader (and the next drag)
    // starts from the real value; nothing is sent.
    if (const auto* synth = Vesk12Synth::getInstance(); synth != nullptr)
        rateFader.setValue (synth->getParameter (parameters.rate), juce::dontSendNotification);
}

juce::String LFOSection::formatRate (unsigned char value, float) const
{
    const int step = rateFader.getStep();
    // Unsynced, with a zero step or with no names, the text is the plain byte number.
    if (! arpSync || step <= 0 || divisionNames.empty())
        return juce::String (static_cast<int> (value));

    // Synced with step 13, byte 130 gives index 10 and byte 255 gives 19, the last name; jmin
    // keeps the index on the last name whenever byte / step runs past it.
    const int index = juce::jmin (static_cast<int> (value) / step, static_cast<int> (divisionNames.size()) - 1);
    return divisionNames[static_cast<std::size_t> (index)];
}

TextSizingGroup<juce::Label> LFOSection::getCaptionSizingGroup()
{
    TextSizingGroup<juce::Label> group;
    group.add (rateFader.getTitleLabel().get(), juce::StringArray { "RATE", "RT" });
    group.add (delayFader.getTitleLabel().get(), juce::StringArray { "DELAY", "DLY" });
    group.add (slewFader.getTitleLabel().get(), juce::StringArray { "SLEW", "SLW" });
    // PHASE's caption is the title label of the phase control's inner fader.
    group.add (phaseControl.getPhaseFader().getTitleLabel().get(), juce::StringArray { "PHASE", "PHA" });
    return group;
}

TextSizingGroup<VeskButton> LFOSection::getButtonSizingGroup()
{
    TextSizingGroup<VeskButton> group;
    group.add (&arpSyncButton, "ARP SYNC");
    group.add (&keySyncButton, "KEY SYNC");
    // The phase control's mode button joins the section's buttons, with PHA as its short form.
    group.add (&phaseControl.getModeButton(), juce::StringArray { "PHASE", "PHA" });
    return group;
}

GridLayout::Size LFOSection::getSizeForLevelOfDetail (int level) const
{
    switch (level)
    {
        case 0: return { 6, 5 };
        case 1: return { 10, 8 };
        case 2: return { 12, 12 };
        // An unknown level gives an empty size.
        default: return {};
    }
}

GridLayout LFOSection::getGridLayoutForLevelOfDetail (int level)
{
    // Placements are given as column, row, width and height, with an optional padding. At level 0,
    // in the 6 by 5 grid, RATE takes column 0 and DELAY column 5, both over rows 1-4. The SHAPE
    // box is not placed at that level.
    auto layout = makeGridWithHeader (level);
    if (level == 0)
    {
        layout.add (rateFader, 0, 1, 1, 4, controlPadding, delayFader, 5, 1, 1, 4, controlPadding, slewFader, 1, 3, 2, 1,
                    controlPadding, phaseControl, 3, 3, 2, 2, arpSyncButton, 1, 4, 1, 1, controlPadding, keySyncButton, 2, 4,
                    1, 1, controlPadding, shapeDisplay, 1, 1, 4, 2);
    }
    else if (level == 2)
    {
        // The phase control's rectangle also covers the box and the sync buttons; they are
        // its siblings added after it, so they stay on top of its empty part.
        layout.add (rateFader, 0, 1, 2, 11, controlPadding, delayFader, 10, 1, 2, 11, controlPadding, slewFader, 2, 5, 2, 7,
                    controlPadding, phaseControl, 4, 5, 6, 7, arpSyncButton, 4, 7, 2, 2, controlPadding, keySyncButton, 6, 7,
                    2, 2, controlPadding, shapeDisplay, 2, 1, 8, 4, shapeBox, 4, 5, 4, 2, controlPadding);
    }
    return layout;
}

void LFOSection::levelOfDetailChanged()
{
    SectionComponent::levelOfDetailChanged();
    // Hidden at level 0, where the layout gives it no place.
    shapeBox.setVisible (getLevelOfDetail() != 0);
}

// Parameter numbers in Parameters order: rate 0, delay 1, arpSync 4, keySync 3, phase 5, shape 2,
// slew 6.
LFO1Section::LFO1Section()
    : LFOSection ("LFO 1", { 0, 1, 4, 3, 5, 2, 6 })
{
}

// The same order as LFO 1, each number offset by 7.
LFO2Section::LFO2Section()
    : LFOSection ("LFO 2", { 7, 8, 11, 10, 12, 9, 13 })
{
}
