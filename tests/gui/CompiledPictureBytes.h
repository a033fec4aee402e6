#pragma once

// The compiled-in bytes of a catalogue picture, for tests that decode or draw it.

#include <BinaryData.h>
#include <juce_core/juce_core.h>

namespace picture_testing
{
struct Bytes
{
    const void* data = nullptr;
    int size = 0;
};

/** "a_b.png" is BinaryData::a_b_png; no data when there is no such picture. */
inline Bytes bytesOf (const char* file)
{
    Bytes b;
    b.data = BinaryData::getNamedResource (juce::String (file).replaceCharacter ('.', '_').toRawUTF8(), b.size);
    return b;
}
} // namespace picture_testing
