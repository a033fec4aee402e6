#pragma once

#include "LazyPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

/** Shows one picture stretched over its bounds (or placed in them, see setPlacement),
    optionally tinted and clipped to a path; the image controls of the effect panels are
    built from it. Message thread only. */
class VeskImageComponent : public juce::Component
{
public:
    VeskImageComponent (const void* data = nullptr, int size = 0);

    /** Remembers the data; the picture is decoded when first painted (or its pixels are
        asked for), through the tinted-picture cache while a tint is set; null data leaves
        the component without an image. Repaints. */
    virtual void setImage (const void* data, int size);

    /** Sets the tint used by the next setImage. */
    void setTint (juce::Colour colour, bool enabled);
    void setNoImageColour (juce::Colour colour);

    /** Decodes the picture when it was not yet. */
    bool hasImage() const { return image.isValid(); }
    /** Size of the picture, without decoding it. */
    int getImageWidth() const { return image.getWidth(); }
    int getImageHeight() const { return image.getHeight(); }
    /** The whole decoded image, shared with every other user of the picture: do not edit
        it. Painting draws the picture made at the component's size instead. */
    juce::Image getImage() const { return image.get(); }
    bool isDecoded() const { return image.isDecoded(); }

    /** Width / height of the current picture; 0 when no picture was given or it did not
        decode (callers size themselves from it, and a zero height would give NaN). */
    float getAspectRatio() const;

    /** Where the picture goes in the bounds; stretched over them unless told otherwise. */
    void setPlacement (juce::RectanglePlacement newPlacement);

    void setClipPath (const juce::Path& path);
    void setClipRectangle (juce::Rectangle<float> area);

    void paint (juce::Graphics& g) override;

private:
    LazyPicture image;
    juce::Colour noImageColour { 0x00000000 };
    juce::Colour tintColour;
    bool tinted = false;
    const void* pictureData = nullptr;
    int pictureSize = 0;
    juce::Path clipPath;
    bool clipped = false;
    juce::RectanglePlacement placement { juce::RectanglePlacement::stretchToFit };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeskImageComponent)
};

/** Adds part to owner, unless it is there already, below the first part that follows it
    in stackOrder and is already a child, so that layered pictures stack in one order
    whatever order they are given in. Returns true when the part was added. */
bool addImagePartInStackOrder (juce::Component& owner, VeskImageComponent& part,
                               std::initializer_list<const VeskImageComponent*> stackOrder);
