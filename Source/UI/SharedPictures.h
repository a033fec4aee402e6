#pragma once

#include <juce_graphics/juce_graphics.h>

/** The process-wide sharing of decoded compiled-in pictures: each is decoded on its first
    request and the same image is handed to every later one, so that a hundred list rows
    hold one decoded separator. The images are shared (JUCE images are reference-counted):
    never draw into one or edit its pixels; take a copy (juce::Image::createCopy) first.
    Bytes that are not a compiled-in picture are decoded afresh each time, because their
    memory may later hold other bytes.

    JUCE's image cache is the one holder, under the key juce::ImageCache::getFromMemory
    uses (so widgets that ask the cache get the same image); its timer lets go of a picture
    that no widget has held for the cache's timeout, so the pictures of a panel or page that
    went are freed a few seconds later. Any thread. */
class SharedPictures
{
public:
    /** The decoded picture; an invalid image for null data, no bytes or bytes that do not
        decode. */
    static juce::Image get (const void* data, int size);

    /** The picture's width and height, read from its header where it has one, so that
        layout can size itself without decoding; {0, 0} for bytes that do not decode. */
    static juce::Point<int> dimensionsOf (const void* data, int size);

    /** True when the decoded picture of these compiled-in bytes is held, by a widget or
        still by the cache. */
    static bool isDecoded (const void* data);

    /** Lets go at once of the pictures no widget holds (the cache's timer does it after the
        timeout), so they are decoded again on the next request. */
    static void forgetUnused();
};
