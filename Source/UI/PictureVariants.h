#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The smaller copies compiled in beside every catalogue picture: the master shrunk
    (DrawnPictures::shrink) to a half and to a quarter of its pixels, rounded up, written by
    tools/artwork as "<name>.half.png" and "<name>.quarter.png". A picture drawn small is
    decoded from the smallest of them that keeps it as sharp (DrawnPictures::sourceFor),
    which costs a fraction of decoding the master. Callers keep naming the master: the
    copies are found from the master's bytes.

    The table is built once from BinaryData's list; any thread after that (constant data). */
namespace PictureVariants
{
struct Kind
{
    const char* suffix;   // between the name and ".png"
    int divisor;          // of the master's width and height, rounded up
};

/** Largest divisor first. */
inline constexpr Kind kinds[] = { { "quarter", 4 }, { "half", 2 } };

/** "lamp_on.png" at "half" is "lamp_on.half.png". */
juce::String fileNameOf (juce::StringRef masterFile, const Kind& kind);

/** The variant's size in pixels: each side of the master divided, rounded up, at least 1. */
juce::Point<int> sizeOf (juce::Point<int> masterSize, int divisor);

/** A compiled-in copy of a master: its bytes, and how many master pixels a side of one of
    its pixels stands for. */
struct Copy
{
    const void* data = nullptr;
    int size = 0;
    int divisor = 1;
};

/** The smaller copies of the compiled-in master whose bytes start at data, smallest first;
    empty for other bytes or a master compiled in without its copies. Reads none of their
    bytes: a copy's pixel size is sizeOf the master's. */
const std::vector<Copy>& smallerCopiesOf (const void* masterData);

/** What a picture is drawn from: a copy of it (divisor 2 or 4) or itself (divisor 1). */
struct Source
{
    const void* data = nullptr;
    int size = 0;
    juce::Point<int> pixels;
    int divisor = 1;
};
} // namespace PictureVariants
