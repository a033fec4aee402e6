#pragma once

#include <juce_graphics/juce_graphics.h>

/** The process-wide table of decoded compiled-in pictures: each is decoded on its first
    request and the same image is handed to every later one, so that a hundred list rows
    hold one decoded separator. The images are shared (JUCE images are reference-counted):
    never draw into one or edit its pixels; take a copy (juce::Image::createCopy) first.
    Bytes that are not a compiled-in picture are decoded afresh each time, because their
    memory may later hold other bytes. The table also fills JUCE's image cache under the
    key juce::ImageCache::getFromMemory uses, so widgets that ask the cache get the same
    image. Any thread. */
class SharedPictures
{
public:
    /** The decoded picture; an invalid image for null data, no bytes or bytes that do not
        decode. */
    static juce::Image get (const void* data, int size);

    /** The picture's width and height, read from its header where it has one, so that
        layout can size itself without decoding; {0, 0} for bytes that do not decode. */
    static juce::Point<int> dimensionsOf (const void* data, int size);

    /** True when the table holds the decoded picture of these compiled-in bytes. */
    static bool isDecoded (const void* data);

    /** Drops the pictures nothing but the table holds (and their counts), so they are
        decoded again on the next request. */
    static void forgetUnused();
};
