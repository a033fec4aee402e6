/*
 * Shows a caption button that flips an integer between 0 and 1, and two image-backed lamps whose
 * lit and dark looks follow that value. setOptions loads the option texts into two text-sizing
 * groups and measures the room the names need. resized lays the parts out through layoutFor, then
 * fits the full names or, failing that, the short forms. Value changes come in through
 * valueChanged, which relights the lamps.
 */
#include "Tabs/ReadoutSelectorControl.h"

#include "UI/FittedFont.h"
#include "UI/LayoutHelpers.h"

#include <BinaryData.h>

ReadoutSelectorControl::ReadoutSelectorControl()
    : Vesk12ControlComponent<int> (0, 1, 1)
{
    constexpr int i = pictureInset;
    darkOption = makeResizableImage (BinaryData::option_dark_png, BinaryData::option_dark_pngSize, i, i, i, i);
    litOption = makeResizableImage (BinaryData::option_lit_png, BinaryData::option_lit_pngSize, i, i, i, i);

    // The same border is passed to lampNeedFor, so the room it measures matches these labels.
    for (auto* label : { &firstOption, &secondOption })
    {
        label->setFont (juce::Font (optionFontHeight));
        label->setBorderSize (juce::BorderSize<int> (optionBorder));
    }

    // A click switches the option through the control model; the button keeps no state.
    button.setClickingTogglesState (false);
    button.addListener (this);
    addAndMakeVisible (button);
    addAndMakeVisible (firstOption);
    addAndMakeVisible (secondOption);
    updateLook();
}

ReadoutSelectorControl::~ReadoutSelectorControl()
{
    button.removeListener (this);
}

void ReadoutSelectorControl::setOptions (const std::vector<juce::String>& options, const std::vector<juce::String>& shortOptions)
{
    jassert (options.size() >= 2);
    optionTexts.clear();
    shortOptionTexts.clear();
    if (options.size() >= 1)
        optionTexts.add (&firstOption, options[0]);
    if (options.size() >= 2)
        optionTexts.add (&secondOption, options[1]);
    if (shortOptions.size() >= 2)
    {
        shortOptionTexts.add (&firstOption, shortOptions[0]);
        shortOptionTexts.add (&secondOption, shortOptions[1]);
    }
    // The room is measured for the short forms when both are given, since a cramped lamp falls
    // back to them; otherwise it is measured for the full names.
    lampNeed = lampNeedFor (shortOptions.size() >= 2 ? shortOptions : options);
}

juce::Point<int> ReadoutSelectorControl::lampNeedFor (const std::vector<juce::String>& names)
{
    return legibleLabelSizeFor (names, optionBorder);
}

ReadoutSelectorControl::Layout ReadoutSelectorControl::layoutFor (juce::Rectangle<int> bounds, int arrangement,
                                                                  juce::Point<int> lampNeed)
{
    const bool above = arrangement == buttonAbove;
    const int length = above ? bounds.getHeight() : bounds.getWidth();
    // Button left: one lamp spans the pair's width; button above: two lamps share its height.
    const int pairNeed = above ? 2 * lampNeed.y : lampNeed.x;
    // Example with the button left, a width of 200 and lampNeed.x of 120: half is 100, most is
    // max(100, 120) = 120, so the pair takes 120 and the button 80. With lampNeed.x of 50 the pair
    // stays at half, 100. When the length is odd, the pair gets the extra pixel.
    const int half = length - length / 2;
    const int most = juce::jmax (half, static_cast<int> (maximumOptionShare * static_cast<float> (length)));
    const int pairLength = juce::jlimit (half, most, pairNeed);

    Layout layout;
    // The button takes the front slice and the lamp pair the rest, which is then split into two
    // rows with one lamp in each.
    const auto [buttonPart, pairPart] = above ? sliceTop (length - pairLength, bounds, 0) : sliceLeft (length - pairLength, bounds, 0);
    layout.button = buttonPart;

    const auto rows = rowsScaled (pairPart, 2, 1.0f);
    layout.firstOption = scaleAroundCentreAtLeast (rows[0], optionScale, lampNeed);
    layout.secondOption = scaleAroundCentreAtLeast (rows[1], optionScale, lampNeed);
    return layout;
}

void ReadoutSelectorControl::setButtonText (const juce::String& text)
{
    button.setButtonText (text);
}

void ReadoutSelectorControl::resized()
{
    const auto layout = layoutFor (getLocalBounds(), arrangement, lampNeed);
    button.setBounds (layout.button);
    firstOption.setBounds (layout.firstOption);
    secondOption.setBounds (layout.secondOption);

    // Names too small to read help no one: the short forms, else the lamps alone. The short
    // forms stand at the legible height only, so that the whole names, which take over as the
    // lamps grow, never come out lower than the short ones did in a smaller lamp.
    if (! optionTexts.fitLegibleText (0, 0, optionFontMaximum, legibleTextHeight) && ! shortOptionTexts.getEntries().empty())
        shortOptionTexts.fitLegibleText (0, 0, static_cast<int> (legibleTextHeight), legibleTextHeight);
}

void ReadoutSelectorControl::valueChanged()
{
    updateLook();
}

void ReadoutSelectorControl::buttonClicked (juce::Button*)
{
    // Steps 0 to 1 and 1 to 0, notifying synchronously.
    setValue ((getValue() + 1) % 2, juce::sendNotificationSync);
}

void ReadoutSelectorControl::updateLook()
{
    const int value = getValue();
    if (value != 0 && value != 1)
        return;

    // Value 0 lights the first lamp with white text and darkens the second with black text; value
    // 1 does the reverse.
    auto& lit = value == 0 ? firstOption : secondOption;
    auto& dark = value == 0 ? secondOption : firstOption;
    lit.setBackgroundImage (litOption);
    lit.setColour (juce::Label::textColourId, juce::Colours::white);
    dark.setBackgroundImage (darkOption);
    dark.setColour (juce::Label::textColourId, juce::Colours::black);
}
