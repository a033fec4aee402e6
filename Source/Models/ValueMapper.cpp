#include "Models/ValueMapper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
constexpr int kiloDigits = 3;                  // digits of the part below a thousand
constexpr double thousand = 1000.0;
constexpr float wholeNumberToleranceSteps = 8.0f;

// Whole numbers beyond this cannot be held exactly; they are cut here instead of
// overflowing the integer conversion.
constexpr double largestWhole = 9.0e18;

std::int64_t truncateToWhole (double number) noexcept
{
    return (std::int64_t) std::trunc (std::clamp (number, -largestWhole, largestWhole));
}

int powerOfTen (int exponent) noexcept
{
    int result = 1;
    while (exponent-- > 0)
        result *= 10;
    return result;
}
} // namespace

void ValueMapper<unsigned char, float>::setValueList (std::vector<juce::String> names)
{
    list = std::move (names);
    mode = valueListMode;
}

void ValueMapper<unsigned char, float>::setCustomFormatter (Formatter newFormatter)
{
    formatter = std::move (newFormatter);
    mode = customFormatterMode;
}

float ValueMapper<unsigned char, float>::getValue (unsigned char value, float normalisedPosition) const
{
    switch (mode)
    {
        case plainMode:
            return (float) value + offset;

        case linearMode:
        case valueListThenLinearMode:
            return min + normalisedPosition * (max - min);

        case exponentialMode:
        case valueListThenExponentialMode:
            return min * std::pow (max / min, normalisedPosition);

        case valueListMode:
            return (float) value;

        default:
            return 0.0f;
    }
}

juce::String ValueMapper<unsigned char, float>::getText (unsigned char value, float normalisedPosition) const
{
    switch (mode)
    {
        case plainMode:
        case linearMode:
        case exponentialMode:
            return formatNumber (getValue (value, normalisedPosition));

        case valueListMode:
            return listEntry ((unsigned char) getValue (value, normalisedPosition));

        case customFormatterMode:
            return formatter ? formatter (value, normalisedPosition) : juce::String();

        case valueListThenLinearMode:
        case valueListThenExponentialMode:
        {
            const auto listSize = list.size();

            if (value < listSize)
                return list[value];

            // The bytes from the list's end up to the curve's length run along the scale.
            // A curve that leaves no positions after the list shows the bottom of the scale.
            const auto position = (unsigned char) (value - listSize);
            const float positions = curveRange.getLength() - (float) listSize;
            const float x = positions > 0.0f ? (float) position / positions : 0.0f;
            return formatNumber (getValue (position, x));
        }

        default:
            return {};
    }
}

juce::String ValueMapper<unsigned char, float>::listEntry (unsigned char value) const
{
    return value < list.size() ? list[value] : juce::String();
}

double ValueMapper<unsigned char, float>::snapToNearbyInteger (float number) const noexcept
{
    // Single-precision scales land just beside whole values (0.53f * 100 is 52.999996);
    // cutting that to 52 would show a value the control never meant. Within a few float
    // steps of an integer, measured at the scale's magnitude, the integer is meant.
    const float magnitude = std::max ({ std::abs (min), std::abs (max), std::abs (number) });
    const float step = std::nextafter (magnitude, std::numeric_limits<float>::infinity()) - magnitude;
    const double nearest = std::round ((double) number);

    if (std::abs ((double) number - nearest) <= (double) (wholeNumberToleranceSteps * step))
        return nearest;

    return number;
}

juce::String ValueMapper<unsigned char, float>::formatNumber (float number) const
{
    juce::String text = prefix;

    // An undefined scale (an exponential one from 0, say) has no number to write.
    if (std::isfinite (number))
    {
        if (style == plainStyle)
        {
            if (decimals > 0)
                text << juce::String (number, decimals);
            else
                text << juce::String (truncateToWhole (snapToNearbyInteger (number)));
        }
        else if (style == kiloStyle)
        {
            const double whole = snapToNearbyInteger (number);
            const auto thousands = (std::int64_t) std::floor (std::clamp (whole / thousand, -largestWhole, largestWhole));

            if (thousands <= 0)
            {
                text << juce::String (truncateToWhole (whole));
            }
            else
            {
                text << juce::String (thousands) << "k";

                // The digits after "k" are a fraction of a thousand, so they keep their
                // leading zeros: 2050 with two digits is 2k05, not 2k5 (which reads 2500).
                const int digits = std::min (decimals, kiloDigits);

                if (digits > 0)
                {
                    const auto below = (int) truncateToWhole (whole - (double) thousands * thousand);
                    const int shown = below / powerOfTen (kiloDigits - digits);

                    if (shown != 0)
                        text << juce::String (shown).paddedLeft ('0', digits);
                }
            }
        }
    }

    return text + suffix;
}
