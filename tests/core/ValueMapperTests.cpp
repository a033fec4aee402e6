/*
 * Checks how ValueMapper turns a control's byte and its normalised position into a number and a
 * text. The mode picks the number: the byte plus an offset, a linear or exponential scale over the
 * position, an entry of a value list, a list followed by a scale over a curve range of bytes, or a
 * custom formatter given both inputs. The style then writes the number as plain decimals or in a
 * kilo form, and the suffix is appended. The cases also cover unset, unknown and empty settings,
 * single-precision rounding, and copies of a configured mapper.
 */
#include "Models/ValueMapper.h"

#include <gtest/gtest.h>

#include <cmath>

using Mapper = ValueMapper<unsigned char, float>;

namespace
{
// A mapper whose number is exactly the given value: mode 0 with the value as offset.
Mapper showing (float number, int style, int decimals)
{
    // The mode is left at 0, so the number is the offset whatever byte and position are passed,
    // and callers can use getText (0, 0.0f) on the result.
    Mapper mapper;
    mapper.setOffset (number);
    mapper.setStyle (style);
    mapper.setDecimalPlaces (decimals);
    return mapper;
}

// The normalised position of a control at position p of a range 0..last, as the control
// computes it.
float positionOf (int p, int last) { return (float) p / (float) last; }
} // namespace

TEST (ValueMapper, PlainModeAddsTheOffset)
{
    Mapper mapper;
    EXPECT_EQ (mapper.getText (37, 0.0f), "37") << "the default is the byte as it is";

    mapper.setOffset (-128.0f);
    EXPECT_EQ (mapper.getText (0, 0.0f), "-128");
    // Byte 128 plus the offset of -128 gives 0, and the position 0.5 plays no part.
    EXPECT_EQ (mapper.getText (128, 0.5f), "0");
    EXPECT_EQ (mapper.getText (255, 1.0f), "127");
    EXPECT_FLOAT_EQ (mapper.getValue (255, 0.0f), 127.0f) << "mode 0 ignores the position";
}

TEST (ValueMapper, LinearAndExponentialScalesDependOnThePositionOnly)
{
    Mapper reversed;
    reversed.setMode (Mapper::linearMode);
    reversed.setRange (24.0f, -24.0f);
    // Linear scale: 24 + 0.25 × (−48) = 12. A start above the end makes the scale run downward,
    // and byte 200 has no effect.
    EXPECT_FLOAT_EQ (reversed.getValue (200, 0.25f), 12.0f);
    EXPECT_EQ (reversed.getText (0, 0.25f), "12");

    Mapper frequency;
    frequency.setMode (Mapper::exponentialMode);
    frequency.setRange (20.0f, 20000.0f);
    EXPECT_FLOAT_EQ (frequency.getValue (0, 0.0f), 20.0f);
    EXPECT_FLOAT_EQ (frequency.getValue (0, 1.0f), 20000.0f);
    // Exponential scale: 20 × (20000 / 20)^0.5 = 20 × 31.62 ≈ 632.456, the geometric mean of the
    // two ends.
    EXPECT_NEAR (frequency.getValue (0, 0.5f), 632.456f, 0.01f);

    frequency.setStyle (Mapper::kiloStyle);
    frequency.setDecimalPlaces (1);
    frequency.setSuffix ("Hz");
    // Below a thousand the kilo style writes the whole number 632 and uses no decimal place. At
    // 20000 the remainder is 0, so nothing follows the k.
    EXPECT_EQ (frequency.getText (0, 0.5f), "632Hz");
    EXPECT_EQ (frequency.getText (0, 1.0f), "20kHz");
    EXPECT_EQ (frequency.getText (0, 0.0f), "20Hz");
}

TEST (ValueMapper, PlainStyleWritesDecimalsOrTruncatesTowardZero)
{
    struct Case { float number; int decimals; const char* suffix; const char* text; };
    // A negative decimal count acts like zero, and truncation goes toward zero, so −2.7 becomes −2
    // rather than −3.
    const Case cases[] = {
        { 12.34f, 1, "ms", "12.3ms" },   // nothing between number and suffix
        { 2.5f, 2, "", "2.50" },
        { 2.7f, 0, "", "2" },
        { -2.7f, 0, "", "-2" },
        { -2.7f, -1, "%", "-2%" },
        { 0.05f, 1, "", "0.1" },         // decimals round to nearest
    };

    for (const auto& c : cases)
    {
        // The number is set through the offset, so the byte and position passed to getText don't
        // matter.
        auto mapper = showing (c.number, Mapper::plainStyle, c.decimals);
        mapper.setSuffix (c.suffix);
        EXPECT_EQ (mapper.getText (0, 0.0f), juce::String (c.text)) << c.number << " with " << c.decimals << " decimals";
    }
}

TEST (ValueMapper, KiloStyleKeepsTheDigitsAfterKAsAFractionOfAThousand)
{
    struct Case { float number; int decimals; const char* text; };
    // The digits after the k are the remainder below a thousand, written to the given number of
    // places and truncated: 12345 keeps 345, and two places give 34. When every written digit is
    // zero the text ends at the k. Numbers below a thousand and negative numbers are written
    // whole.
    const Case cases[] = {
        { 2500.0f, 2, "2k50" },
        { 12345.0f, 2, "12k34" },
        { 1000.0f, 2, "1k" },       // a remainder of 0 is left out
        { 2050.0f, 2, "2k05" },     // not "2k5", which would read as 2500
        { 2005.0f, 2, "2k" },
        { 2005.0f, 3, "2k005" },
        { 2500.0f, 1, "2k5" },
        { 2500.0f, 0, "2k" },       // nothing after "k" without decimals
        { 12345.0f, 5, "12k345" },  // at most the three digits below a thousand
        { 999.9f, 2, "999" },
        { 0.0f, 2, "0" },
        { -1500.0f, 2, "-1500" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (showing (c.number, Mapper::kiloStyle, c.decimals).getText (0, 0.0f), juce::String (c.text))
            << c.number << " with " << c.decimals << " decimals";
}

TEST (ValueMapper, AnUnknownStyleOrAnUndefinedNumberWritesNoNumber)
{
    // Style 2 is neither the plain nor the kilo style, so only the suffix remains.
    auto mapper = showing (5.0f, 2, 0);
    mapper.setSuffix ("dB");
    EXPECT_EQ (mapper.getText (0, 0.0f), "dB");

    // An exponential scale from 0 has no value inside the range.
    Mapper fromZero;
    fromZero.setMode (Mapper::exponentialMode);
    fromZero.setRange (0.0f, 100.0f);
    fromZero.setSuffix ("%");
    EXPECT_EQ (fromZero.getText (0, 0.5f), "%");
}

TEST (ValueMapper, WholeNumbersShowTheExactValueNotAFloatRoundingError)
{
    Mapper percent;
    percent.setMode (Mapper::linearMode);
    percent.setRange (0.0f, 100.0f);

    // The fault this guards against must really occur in single precision.
    ASSERT_LT (percent.getValue (0, positionOf (53, 100)), 53.0f);
    // In float, 0.53 × 100 lands just under 53, and plain truncation would print that as 52. The
    // text still reads 53, so the mapper settles on the nearby whole number before it truncates.
    EXPECT_EQ (percent.getText (0, positionOf (53, 100)), "53");

    Mapper bipolar;
    bipolar.setMode (Mapper::linearMode);
    bipolar.setRange (-100.0f, 100.0f);
    // −100 + 200 × 0.53 = 6 and −100 + 200 × 0.27 = −46, so negative results get the same
    // handling.
    EXPECT_EQ (bipolar.getText (0, positionOf (53, 100)), "6");
    EXPECT_EQ (bipolar.getText (0, positionOf (27, 100)), "-46");

    // Every step of a 0..100 control must print its exact whole value on both scales.
    for (int p = 0; p <= 100; ++p)
    {
        EXPECT_EQ (percent.getText (0, positionOf (p, 100)), juce::String (p)) << "position " << p;
        EXPECT_EQ (bipolar.getText (0, positionOf (p, 100)), juce::String (2 * p - 100)) << "position " << p;
    }

    // The kilo style rests on the same whole number: 0.53 of 2000 is 1060, not 1k05.
    Mapper time;
    time.setMode (Mapper::linearMode);
    time.setRange (0.0f, 2000.0f);
    time.setStyle (Mapper::kiloStyle);
    time.setDecimalPlaces (2);
    // 1060 leaves a remainder of 60 below the thousand, and two places of that give 06.
    EXPECT_EQ (time.getText (0, positionOf (53, 100)), "1k06");

    // Values that are really below an integer still truncate.
    Mapper tenths;
    tenths.setMode (Mapper::linearMode);
    tenths.setRange (0.0f, 10.0f);
    // 0.999 × 10 = 9.99 is not close enough to 10 to count as whole, so it truncates to 9. The
    // same holds for 52.99 and −45.999, which truncates toward zero.
    EXPECT_EQ (tenths.getText (0, 0.999f), "9");
    EXPECT_EQ (showing (52.99f, Mapper::plainStyle, 0).getText (0, 0.0f), "52");
    EXPECT_EQ (showing (-45.999f, Mapper::plainStyle, 0).getText (0, 0.0f), "-45");
}

TEST (ValueMapper, ValueListModeShowsTheEntryAndNothingBeyondIt)
{
    Mapper mapper;
    // Setting a value list also switches the mode to valueListMode.
    mapper.setValueList ({ "LP", "HP", "BP", "NO" });
    EXPECT_EQ (mapper.getMode(), Mapper::valueListMode);
    EXPECT_EQ (mapper.getText (0, 0.0f), "LP");
    EXPECT_EQ (mapper.getText (3, 1.0f), "NO");
    // In list mode the number is the byte itself, here 3.
    EXPECT_FLOAT_EQ (mapper.getValue (3, 0.0f), 3.0f);
    // A byte past the last entry gives empty text, and so does list mode with no list.
    EXPECT_EQ (mapper.getText (4, 1.0f), "");
    EXPECT_EQ (mapper.getText (255, 1.0f), "");

    Mapper noList;
    noList.setMode (Mapper::valueListMode);
    EXPECT_EQ (noList.getText (0, 0.0f), "");
}

TEST (ValueMapper, ListThenScaleModesContinueTheListWithTheScale)
{
    Mapper linear;
    linear.setValueList ({ "Off", "Sync" });
    linear.setMode (Mapper::valueListThenLinearMode);
    // The curve range spans bytes 0..101. The first two bytes take the list entries, and bytes
    // 2..101 spread linearly over 0..100.
    linear.setCurveRange (0.0f, 101.0f);
    linear.setRange (0.0f, 100.0f);
    linear.setSuffix ("%");

    EXPECT_EQ (linear.getText (0, 0.9f), "Off") << "list entries ignore the caller's position";
    EXPECT_EQ (linear.getText (1, 0.9f), "Sync");
    EXPECT_EQ (linear.getText (2, 0.9f), "0%");
    // Byte 101 is the end of the curve, position 1, which gives the top of the range, 100.
    EXPECT_EQ (linear.getText (101, 0.0f), "100%");
    // 53/99 × 100 ≈ 53.5, and truncation gives 53.
    EXPECT_EQ (linear.getText (55, 0.0f), "53%"); // 53/99 of 100

    Mapper exponential;
    exponential.setValueList ({ "Off" });
    exponential.setMode (Mapper::valueListThenExponentialMode);
    exponential.setCurveRange (0.0f, 11.0f);
    exponential.setRange (1.0f, 1024.0f);
    EXPECT_EQ (exponential.getText (0, 0.0f), "Off");
    // After the single list entry the position is (byte − 1) / 10, so byte 6 gives 1024^0.5 = 32
    // and byte 11 gives 1024.
    EXPECT_EQ (exponential.getText (1, 0.0f), "1");
    EXPECT_EQ (exponential.getText (6, 0.0f), "32");
    EXPECT_EQ (exponential.getText (11, 0.0f), "1024");

    // A curve that leaves no positions after the list shows the bottom of the scale.
    Mapper noPositions;
    noPositions.setValueList ({ "A", "B" });
    noPositions.setMode (Mapper::valueListThenLinearMode);
    noPositions.setRange (7.0f, 9.0f);
    noPositions.setCurveRange (0.0f, 2.0f);
    // The curve ends at byte 2, which is where the list ends, so no span is left and the bottom of
    // the range, 7, is shown.
    EXPECT_EQ (noPositions.getText (2, 0.0f), "7");
    noPositions.setCurveRange (5.0f, 1.0f); // the end is raised: length 0
    EXPECT_EQ (noPositions.getCurveRange().getLength(), 0.0f);
    EXPECT_EQ (noPositions.getText (3, 0.0f), "7");
}

TEST (ValueMapper, CustomFormatterGetsByteAndPosition)
{
    Mapper mapper;
    // The formatter receives the raw byte and the position unchanged. Setting it also switches the
    // mode to customFormatterMode.
    mapper.setCustomFormatter ([] (unsigned char b, float x) { return juce::String (b) + "@" + juce::String (x, 2); });
    EXPECT_EQ (mapper.getMode(), Mapper::customFormatterMode);
    EXPECT_EQ (mapper.getText (9, 0.5f), "9@0.50");
    // Custom mode has no number, so getValue gives 0.
    EXPECT_EQ (mapper.getValue (9, 0.5f), 0.0f);

    Mapper withoutFormatter;
    withoutFormatter.setMode (Mapper::customFormatterMode);
    EXPECT_EQ (withoutFormatter.getText (9, 0.5f), "");
}

TEST (ValueMapper, UnconfiguredAndUnknownModesAreHarmless)
{
    Mapper mapper;
    // Both range ends default to 0, so a linear scale prints 0 at any position.
    EXPECT_EQ (mapper.getMin(), 0.0f);
    EXPECT_EQ (mapper.getMax(), 0.0f);

    mapper.setMode (Mapper::linearMode);
    EXPECT_EQ (mapper.getText (200, 0.7f), "0");

    // Modes outside the known set give empty text and a value of 0.
    for (int mode : { -1, 7, 100 })
    {
        mapper.setMode (mode);
        EXPECT_EQ (mapper.getText (5, 0.5f), "") << "mode " << mode;
        EXPECT_EQ (mapper.getValue (5, 0.5f), 0.0f) << "mode " << mode;
    }
}

TEST (ValueMapper, CopiesCarryEverySetting)
{
    Mapper original;
    int formatterCalls = 0;
    original.setCustomFormatter ([&formatterCalls] (unsigned char, float) { ++formatterCalls; return juce::String ("f"); });
    original.setValueList ({ "a", "b" });
    original.setMode (Mapper::valueListThenLinearMode);
    original.setRange (10.0f, 20.0f);
    original.setCurveRange (0.0f, 12.0f);
    original.setSuffix ("s");
    original.setDecimalPlaces (1);

    // The copy is taken before the original's list and suffix are cleared, and those later edits
    // must not reach the copy.
    Mapper copy = original;
    original.setValueList ({});
    original.setSuffix ("");

    EXPECT_EQ (copy.getText (1, 0.0f), "b");
    // Byte 12 is the end of the curve, so the value is the range end, 20, printed with one decimal
    // and the copied suffix.
    EXPECT_EQ (copy.getText (12, 0.0f), "20.0s");

    copy.setMode (Mapper::customFormatterMode);
    EXPECT_EQ (copy.getText (0, 0.0f), "f");
    // The lambda captures the counter by reference, so the copied formatter still updates it, and
    // a count of 1 shows it ran exactly once.
    EXPECT_EQ (formatterCalls, 1);
}
