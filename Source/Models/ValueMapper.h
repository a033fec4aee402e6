#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** Turns a raw control value into the number and text a control shows. Only the
    byte-to-float form exists. */
template <typename Raw, typename Display>
class ValueMapper;

/** Maps a parameter byte to a display number and text: the byte plus an offset, a position
    on a linear or exponential scale, a value name, a custom formatter's text, or value names
    for the lowest bytes followed by a scale.

    A value type: copying copies every setting, list and formatter included. Any thread may
    use its own copy; a copy is not shared between threads.

    The normalised position passed to getValue and getText is the control's position in its
    range, 0.0 to 1.0; the scales depend on it alone. */
template <>
class ValueMapper<unsigned char, float>
{
public:
    enum Mode : int
    {
        plainMode = 0,                  // byte + offset
        linearMode = 1,                 // min .. max, linear in the position
        exponentialMode = 2,            // min .. max, exponential in the position
        valueListMode = 3,              // the list entry at the byte
        customFormatterMode = 4,        // the formatter's text
        valueListThenLinearMode = 5,    // list entries, then a linear scale
        valueListThenExponentialMode = 6 // list entries, then an exponential scale
    };

    enum Style : int
    {
        plainStyle = 0, // the number, with the set decimal places
        kiloStyle = 1   // 1000 and above as thousands, "k" and the part below a thousand
    };

    using Formatter = std::function<juce::String (unsigned char value, float normalisedPosition)>;

    ValueMapper() = default;
    ValueMapper (const ValueMapper&) = default;
    ValueMapper (ValueMapper&&) = default;
    ValueMapper& operator= (const ValueMapper&) = default;
    ValueMapper& operator= (ValueMapper&&) = default;
    virtual ~ValueMapper() = default;

    /** The text to show. List modes give an empty text for a byte with no entry. */
    virtual juce::String getText (unsigned char value, float normalisedPosition) const;

    /** The display number (in the list modes the byte itself, in formatter mode 0). */
    virtual float getValue (unsigned char value, float normalisedPosition) const;

    void setMode (int newMode) noexcept { mode = newMode; }
    void setStyle (int newStyle) noexcept { style = newStyle; }
    /** The values at the bottom and top of the scale; both 0 until set. */
    void setRange (float newMin, float newMax) noexcept { min = newMin; max = newMax; }
    void setOffset (float newOffset) noexcept { offset = newOffset; }
    void setDecimalPlaces (int count) noexcept { decimals = count; }
    void setSuffix (const juce::String& text) { suffix = text; }
    /** Its length is the top byte of the scale in the list-then-scale modes. An end below
        start is raised to start. */
    void setCurveRange (float start, float end) noexcept { curveRange = juce::Range<float> (start, end); }
    /** Also switches to valueListMode; set a list-then-scale mode after this call. */
    void setValueList (std::vector<juce::String> names);
    /** Also switches to customFormatterMode. */
    void setCustomFormatter (Formatter newFormatter);

    int getMode() const noexcept { return mode; }
    int getStyle() const noexcept { return style; }
    int getDecimalPlaces() const noexcept { return decimals; }
    float getOffset() const noexcept { return offset; }
    float getMin() const noexcept { return min; }
    float getMax() const noexcept { return max; }
    const juce::String& getSuffix() const noexcept { return suffix; }
    juce::Range<float> getCurveRange() const noexcept { return curveRange; }
    const std::vector<juce::String>& getValueList() const noexcept { return list; }

private:
    juce::String listEntry (unsigned char value) const;
    juce::String formatNumber (float number) const;
    double snapToNearbyInteger (float number) const noexcept;

    int mode = plainMode;
    int style = plainStyle;
    juce::String prefix;
    juce::String suffix;
    int decimals = 0;
    float offset = 0.0f;
    float min = 0.0f;
    float max = 0.0f;
    std::vector<juce::String> list;
    Formatter formatter;
    juce::Range<float> curveRange;
};
