#include "UI/StandardDropDownBox.h"

#include "UI/LayoutHelpers.h"
#include "UI/TintedImages.h"

#include <BinaryData.h>

template class TextSizingGroup<StandardDropDownBox>;

namespace
{
constexpr int inset = StandardDropDownBox::frameInset;

// Both frames are open towards the middle of the box, where the two halves meet.
ResizableImage titleFrame (juce::Image picture)
{
    return ResizableImage (picture, { inset, inset, inset, 0, ResizableImage::defaultScale });
}

ResizableImage valueFrame (juce::Image picture)
{
    return ResizableImage (picture, { inset, inset, 0, inset, ResizableImage::defaultScale });
}
} // namespace

StandardDropDownBox::StandardDropDownBox()
{
    titleLabel.setFont (juce::Font (labelFontHeight));
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setBorderSize (juce::BorderSize<int> (titleTopBorder, titleBorder, 0, titleBorder));
    titleLabel.setBufferedToImage (true);
    titleLabel.setBackgroundImage (
        titleFrame (decodePicture (BinaryData::dropdown_title_frame_png, BinaryData::dropdown_title_frame_pngSize)));

    valueLabel.setFont (juce::Font (labelFontHeight));
    valueLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setBackgroundImage (
        valueFrame (decodePicture (BinaryData::dropdown_value_frame_png, BinaryData::dropdown_value_frame_pngSize)));

    // Above the box's button; both let clicks through to it.
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (valueLabel);
}

void StandardDropDownBox::setTint (juce::Colour colour)
{
    titleLabel.setBackgroundImage (
        titleFrame (loadTintedImage (BinaryData::dropdown_title_frame_png, BinaryData::dropdown_title_frame_pngSize, colour)));
    valueLabel.setBackgroundImage (
        valueFrame (loadTintedImage (BinaryData::dropdown_value_frame_png, BinaryData::dropdown_value_frame_pngSize, colour)));
}

void StandardDropDownBox::setTitleFont (const juce::Font& font)
{
    titleLabel.setFont (font);
}

juce::Rectangle<int> StandardDropDownBox::getTitleTextArea() const
{
    return titleLabel.getBorderSize().subtractedFrom (juce::Rectangle<int> (getWidth(), getHeight() / 2));
}

void StandardDropDownBox::updateTitle()
{
    titleLabel.setText (getTitle(), juce::dontSendNotification);
    layOutLabels();
}

void StandardDropDownBox::updateOptions()
{
    setRange (0, juce::jmax (0, getOptions().size() - 1), 1);
}

void StandardDropDownBox::valueChanged()
{
    DropDownBox::valueChanged();

    // The range does not clamp the value: after a shorter list it may name no option.
    valueLabel.setText (getOptionText (getValue()), juce::dontSendNotification);
}

void StandardDropDownBox::resized()
{
    DropDownBox::resized();
    layOutLabels();
}

void StandardDropDownBox::layOutLabels()
{
    const bool titled = getTitle().isNotEmpty();
    const auto [top, bottom] = sliceTop (titled ? getHeight() / 2 : 0, getLocalBounds(), 0);
    titleLabel.setBounds (top);
    titleLabel.setVisible (titled);
    valueLabel.setBounds (bottom);
}
