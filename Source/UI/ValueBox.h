#pragma once

#include "UI/ResizableImageLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A read-out of a text value above a title strip, optionally edited in place: a press on
    the value of an editable box opens its editor through KeyboardController_fallback.

    Message thread only. Listeners are not owned. */
class ValueBox : public juce::Component
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void valueBoxTextChanged (ValueBox* box, const juce::String& newText) = 0;
    };

    static constexpr float valueFontHeight = 18.0f;
    static constexpr float titleFontHeight = 11.0f;
    static constexpr int labelBorder = 6;
    static constexpr int readoutInset = 16;
    static constexpr int defaultTitleHeight = 30;
    /** Below this height the title strip and the borders shrink with the box, so that a
        short box (the smallest window gives about 40 pixels) still shows its value whole. */
    static constexpr int fullHeight = 60;
    static constexpr float smallestValueFontHeight = 7.0f;

    /** Where the parts go and how large the value is drawn. */
    struct Layout
    {
        juce::Rectangle<int> value, title;
        int border = labelBorder;
        /** Above and below the title: as the border in a full box, but in a short one
            no more than a pixel, so the title keeps the height to be read. */
        int titleBorder = labelBorder;
        /** The value's font height: at most valueFontHeight, no taller than the read-out
            leaves room for, and narrow enough for the text; 0 when not even the smallest fits. */
        float valueFont = valueFontHeight;
    };

    /** The layout of a box of these bounds showing this value. */
    static Layout layoutFor (juce::Rectangle<int> bounds, const juce::String& valueText);

    ValueBox();
    ~ValueBox() override;

    /** Called with the new text of a change made with notification or by the user's edit,
        before the listeners. */
    std::function<void (const juce::String&)> onTextChanged;

    /** Shows the text; with notify set, tells onTextChanged and the listeners. The text the
        box already shows changes nothing and tells nobody. */
    void setText (const juce::String& text, bool notify);
    juce::String getText() const;

    /** The owner sets the title on it. */
    ResizableImageLabel& getTitleLabel() noexcept { return titleLabel; }
    ResizableImageLabel& getValueLabel() noexcept { return valueLabel; }

    void setEditable (bool shouldBeEditable) noexcept { editable = shouldBeEditable; }
    bool isEditable() const noexcept { return editable; }

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override;

private:
    void textEdited (const juce::String& text);
    void applyLayout();

    ResizableImageLabel valueLabel;
    ResizableImageLabel titleLabel;
    bool editable = false;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueBox)
};
