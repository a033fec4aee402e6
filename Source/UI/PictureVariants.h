#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The smaller copies compiled in beside every catalogue picture: the master shrunk
    (DrawnPictures::shrink) to a half and to a quarter of its pixels, rounded up, written by
    tools/artwork as "<name>.half.png" and "<name>.quarter.png". A picture drawn small is
    decoded from the smallest of them that still has the pixels it is drawn with, which
    costs a fraction of decoding the master. Callers keep naming the master: the variants
    are found from the master's bytes.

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

/** One compiled-in picture that shows a master: its bytes, its pixel size, and how many
    master pixels one of its pixels stands for (1 for the master itself). */
struct Source
{
    const void* data = nullptr;
    int size = 0;
    juce::Point<int> pixels;
    int divisor = 1;
};

/** The smaller sources of the compiled-in master whose bytes start at data, smallest
    first; empty for other bytes or a master compiled in without its variants. */
const std::vector<Source>& smallerSourcesOf (const void* masterData);
} // namespace PictureVariants
