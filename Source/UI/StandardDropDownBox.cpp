#include "UI/StandardDropDownBox.h"

#include "UI/FittedFont.h"
#include "UI/LayoutHelpers.h"

#include <BinaryData.h>

template class TextSizingGroup<StandardDropDownBox>;

namespace
{
constexpr int inset = StandardDropDownBox::frameInset;

// Both frames are open towards the middle of the box, where the two halves meet.
ResizableImage titleFrame (std::optional<juce::Colour> tint = std::nullopt)
{
    return ResizableImage (LazyPicture (BinaryData::dropdown_title_frame_png, BinaryData::dropdown_title_frame_pngSize, tint),
                           { inset, inset, inset, 0, ResizableImage::defaultScale });
}

ResizableImage valueFrame (std::optional<juce::Colour> tint = std::nullopt)
{
    return ResizableImage (LazyPicture (BinaryData::dropdown_value_frame_png, BinaryData::dropdown_value_frame_pngSize, tint),
                           { inset, inset, 0, inset, ResizableImage::defaultScale });
}
} // namespace

StandardDropDownBox::StandardDropDownBox()
{
    titleLabel.setFont (juce::Font (labelFontHeight));
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setBorderSize (juce::BorderSize<int> (titleTopBorder, titleBorder, 0, titleBorder));
    titleLabel.setBufferedToImage (true);
    titleLabel.setBackgroundImage (titleFrame());

    valueLabel.setFont (juce::Font (labelFontHeight));
    valueLabel.setColour (juce::Label::textColourId, juce::Colours::black);
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setBackgroundImage (valueFrame());

    // Above the box's button; both let clicks through to it.
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (valueLabel);
}

void StandardDropDownBox::setTint (juce::Colour colour)
{
    titleLabel.setBackgroundImage (titleFrame (colour));
    valueLabel.setBackgroundImage (valueFrame (colour));
}

void StandardDropDownBox::setTitleFont (const juce::Font& font)
{
    titleFontFromGroup = true;
    titleLabel.setFont (font);
}

juce::Rectangle<int> StandardDropDownBox::getTitleTextArea() const
{
    return titleLabel.getBorderSize().subtractedFrom (juce::Rectangle<int> (getWidth(), titleHeightFor (getHeight())));
}

void StandardDropDownBox::updateTitle()
{
    titleLabel.setText (getTitle(), juce::dontSendNotification);
    layOutLabels();
}

void StandardDropDownBox::updateOptions()
{
    setRange (0, juce::jmax (0, getOptions().size() - 1), 1);
    fitValueFont();
}

void StandardDropDownBox::valueChanged()
{
    DropDownBox::valueChanged();

    // The range does not clamp the value: after a shorter list it may name no option.
    valueLabel.setText (getOptionText (getValue()), juce::dontSendNotification);
    fitValueFont();
}

void StandardDropDownBox::resized()
{
    DropDownBox::resized();
    layOutLabels();
}

void StandardDropDownBox::layOutLabels()
{
    const bool titled = getTitle().isNotEmpty();
    const auto [top, bottom] = sliceTop (titled ? titleHeightFor (getHeight()) : 0, getLocalBounds(), 0);
    titleLabel.setBounds (top);
    titleLabel.setVisible (titled);
    valueLabel.setBounds (bottom);

    if (! titleFontFromGroup)
        titleLabel.setFont (juce::Font (grownFontHeight (titleLabel, {}, getTitle())));
    fitValueFont();
}

void StandardDropDownBox::fitValueFont()
{
    // Sized for every option, so the font stays put while the user steps through them (and
    // for the text shown, which may name none). The options are not copied for it: the
    // binding calls this for every value the box is given.
    const float height = grownFontHeight (valueLabel, getOptions(), valueLabel.getText());
    if (valueLabel.getFont().getHeight() != height)
        valueLabel.setFont (juce::Font (height));
}

float StandardDropDownBox::grownFontHeight (const juce::Label& label, const juce::StringArray& texts, const juce::String& lastText)
{
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    // A line stays a pixel lower than its area, as text sizing groups keep it.
    const float largest = juce::jmin (labelFontShare * (float) area.getHeight(), (float) area.getHeight() - 1.0f);
    if (largest <= labelFontHeight)
        return labelFontHeight;

    float height = largest;
    const auto lowerFor = [&] (const juce::String& text) {
        height = juce::jmin (height, fittedFontHeight (text, area.getWidth() - 1, height, labelFontHeight));
    };
    for (const auto& text : texts)
        lowerFor (text);
    lowerFor (lastText);
    return juce::jmax (labelFontHeight, height);
}
