#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

/** A picture kept as its compiled-in bytes (and a tint, if any) until it is drawn; it is
    then drawn at the size it is shown, through DrawnPictures, so a widget that is never
    shown decodes nothing and one that is shows no more pixels than the screen has. It can
    also hold an image given directly, which is drawn as it is. A value type, copied freely.
    Message thread only. */
class LazyPicture
{
public:
    LazyPicture() = default;
    LazyPicture (const void* data, int size, std::optional<juce::Colour> tint = std::nullopt) noexcept;
    explicit LazyPicture (const juce::Image& image);

    /** The whole picture at its own size (tinted), decoded now: for its pixels, not for
        drawing. Invalid for no bytes or bytes that do not decode. */
    juce::Image get() const;
    bool isValid() const;

    /** The picture at width x height pixels of the screen (a given image as it is); cut
        into pieces at multiples of cutsEvery of its pixels, if not 0 (see DrawnPictures::get). */
    juce::Image drawnAt (int width, int height, int cutsEvery = 0) const;
    /** The picture at the pixel size the destination has in the context. */
    juce::Image drawnAt (juce::Graphics& g, juce::Rectangle<int> destination) const;

    /** Size of the picture without decoding it (read from its header). */
    int getWidth() const;
    int getHeight() const;

    const void* getData() const noexcept { return data; }
    std::optional<juce::Colour> getTint() const noexcept { return tint; }
    /** True when some size of the picture is held for drawing (or an image was given). */
    bool isDecoded() const;

    /** Same bytes and tint, or the same image when either was given an image. */
    bool isSamePicture (const LazyPicture& other) const;

private:
    juce::Point<int> dimensions() const;

    const void* data = nullptr;
    int size = 0;
    std::optional<juce::Colour> tint;
    juce::Image image;
};
