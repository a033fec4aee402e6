#include "UI/ValueBox.h"

#include "UI/KeyboardController_fallback.h"
#include "UI/LayoutHelpers.h"

#include <BinaryData.h>

ValueBox::ValueBox()
{
    valueLabel.setFont (juce::Font (valueFontHeight));
    valueLabel.setBorderSize (juce::BorderSize<int> (labelBorder));
    valueLabel.setBackgroundImage (makeResizableImage (BinaryData::readout_png, BinaryData::readout_pngSize, readoutInset,
                                                       readoutInset, readoutInset, readoutInset));

    titleLabel.setFont (juce::Font (titleFontHeight));
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setBorderSize (juce::BorderSize<int> (labelBorder));

    addAndMakeVisible (valueLabel);
    addAndMakeVisible (titleLabel);
}

ValueBox::~ValueBox() = default;

void ValueBox::setText (const juce::String& text, bool notify)
{
    if (valueLabel.getText() == text)
        return;

    valueLabel.setText (text, juce::dontSendNotification);

    if (notify)
        textEdited (valueLabel.getText());
}

juce::String ValueBox::getText() const
{
    return valueLabel.getText();
}

void ValueBox::addListener (Listener* listener)
{
    listeners.add (listener);
}

void ValueBox::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void ValueBox::mouseDown (const juce::MouseEvent& e)
{
    if (! editable || ! valueLabel.getBounds().contains (e.getPosition()))
        return;

    // Unlike setText, an edit is reported even when the text came back unchanged.
    KeyboardController_fallback::getInstance().beginEditing (&valueLabel, [safeThis = SafePointer<ValueBox> (this)] (const juce::String& text) {
        if (safeThis != nullptr)
            safeThis->textEdited (text);
    });
}

void ValueBox::resized()
{
    const auto [value, title] = sliceBottom (titleHeight, getLocalBounds(), 0);
    valueLabel.setBounds (value);
    titleLabel.setBounds (title);
}

void ValueBox::textEdited (const juce::String& text)
{
    if (onTextChanged)
        onTextChanged (text);

    listeners.call ([this, &text] (Listener& l) { l.valueBoxTextChanged (this, text); });
}
