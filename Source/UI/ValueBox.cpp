/*
 * Shows a value in a read-out label over a title label and lays both out from the static
 * layoutFor, so a layout can be worked out without a component. The value's font depends on its
 * text, so applyLayout runs on every resize and on every text change. Changes reach onTextChanged
 * and then the listeners through textEdited, called by setText with notify and by the editor that
 * KeyboardController_fallback opens on a press.
 */
#include "UI/ValueBox.h"

#include "UI/FittedFont.h"
#include "UI/KeyboardController_fallback.h"
#include "UI/LayoutHelpers.h"

#include <BinaryData.h>

#include <tuple>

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

ValueBox::Layout ValueBox::layoutFor (juce::Rectangle<int> bounds, const juce::String& valueText)
{
    Layout layout;
    const int height = bounds.getHeight();
    // A box 60 or more tall keeps a title of 30 and borders of 6. At height 40: title 40 * 2 / 5 =
    // 16, border max(1, 6 * 40 / 60) = 4, title border 1, leaving a value area 24 tall.
    int titleHeight = defaultTitleHeight;
    if (height < fullHeight)
    {
        // Two fifths for the title, the rest for the value; borders in proportion.
        titleHeight = height * 2 / 5;
        layout.border = juce::jmax (1, labelBorder * height / fullHeight);
        layout.titleBorder = 1;
    }

    // The bottom titleHeight rows go to the title, the rest above to the value.
    std::tie (layout.value, layout.title) = sliceBottom (titleHeight, bounds, 0);
    const auto text = juce::BorderSize<int> (layout.border).subtractedFrom (layout.value);
    // Continuing at 40: the value's text area is 24 - 8 = 16 tall, so the font is at most 16
    // instead of 18. At height 10 the text area is 4 tall, under the 7-pixel minimum, and
    // valueFont becomes 0.
    const float tallest = juce::jmin (valueFontHeight, (float) text.getHeight());
    layout.valueFont = tallest < smallestValueFontHeight ? 0.0f
                                                         : fittedFontHeight (valueText, text.getWidth(), tallest, smallestValueFontHeight);
    return layout;
}

void ValueBox::setText (const juce::String& text, bool notify)
{
    // The same text returns before the layout and before anyone is told.
    if (valueLabel.getText() == text)
        return;

    valueLabel.setText (text, juce::dontSendNotification);
    // The fitted font depends on the text, so a new text is laid out again.
    applyLayout();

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
    // A press outside the value's area, or on a box that is not editable, does nothing.
    if (! editable || ! valueLabel.getBounds().contains (e.getPosition()))
        return;

    // Unlike setText, an edit is reported even when the text came back unchanged.
    KeyboardController_fallback::getInstance().beginEditing (&valueLabel, [safeThis = SafePointer<ValueBox> (this)] (const juce::String& text) {
        // The editor may finish after the box is gone; the SafePointer turns that call into
        // nothing.
        if (safeThis != nullptr)
            safeThis->textEdited (text);
    });
}

void ValueBox::resized()
{
    applyLayout();
}

void ValueBox::applyLayout()
{
    const auto layout = layoutFor (getLocalBounds(), valueLabel.getText());
    valueLabel.setBounds (layout.value);
    titleLabel.setBounds (layout.title);
    valueLabel.setBorderSize (juce::BorderSize<int> (layout.border));
    // The title keeps the value's side borders but has its own top and bottom border, 1 in a short
    // box.
    titleLabel.setBorderSize (juce::BorderSize<int> (layout.titleBorder, layout.border, layout.titleBorder, layout.border));
    // A value too long for the smallest font keeps the last font it had.
    if (layout.valueFont > 0.0f && valueLabel.getFont().getHeight() != layout.valueFont)
        valueLabel.setFont (juce::Font (layout.valueFont));
}

void ValueBox::textEdited (const juce::String& text)
{
    if (onTextChanged)
        onTextChanged (text);

    listeners.call ([this, &text] (Listener& l) { l.valueBoxTextChanged (this, text); });
}
