#pragma once

#include <juce_graphics/juce_graphics.h>

/** A picture kept as its compiled-in bytes until its pixels are first needed (normally the
    first paint), then taken from SharedPictures; a widget that is never shown never
    decodes, and widgets showing the same picture share one image. It can also hold an
    image given directly. A value type, copied freely. Message thread (the cached image is
    filled on first use). */
class LazyPicture
{
public:
    LazyPicture() = default;
    LazyPicture (const void* data, int size) noexcept;
    explicit LazyPicture (const juce::Image& image);

    /** The image, decoded now if it was not yet; invalid for no bytes or bytes that do not
        decode. */
    const juce::Image& get() const;
    bool isValid() const { return get().isValid(); }

    /** Size of the picture without decoding it (read from its header). */
    int getWidth() const;
    int getHeight() const;

    const void* getData() const noexcept { return data; }
    bool isDecoded() const noexcept { return decoded; }

    /** Same bytes, or the same image when either was given an image. */
    bool isSamePicture (const LazyPicture& other) const;

private:
    juce::Point<int> dimensions() const;

    const void* data = nullptr;
    int size = 0;
    mutable juce::Image image;
    mutable bool decoded = true;
};
