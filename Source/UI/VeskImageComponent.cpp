#include "VeskImageComponent.h"

#include "DrawnPictures.h"


namespace
{
constexpr int minimumPaintedSize = 2;
constexpr int narrowWidth = 32;
}

VeskImageComponent::VeskImageComponent (const void* data, int size)
{
    setImage (data, size);
}

void VeskImageComponent::setImage (const void* data, int size)
{
    pictureData = data;
    pictureSize = size;

    if (data == nullptr)
        image = {};
    else
        image = LazyPicture (data, size, tinted ? std::optional<juce::Colour> (tintColour) : std::nullopt);

    repaint();
}

void VeskImageComponent::setTint (juce::Colour colour, bool enabled)
{
    tintColour = colour;
    tinted = enabled;
}

void VeskImageComponent::setNoImageColour (juce::Colour colour)
{
    noImageColour = colour;
    repaint();
}

float VeskImageComponent::getAspectRatio() const
{
    const int w = image.getWidth(), h = image.getHeight();
    if (pictureData == nullptr || w <= 0 || h <= 0)
        return 0.0f;
    return static_cast<float> (w) / static_cast<float> (h);
}

void VeskImageComponent::setPlacement (juce::RectanglePlacement newPlacement)
{
    placement = newPlacement;
    repaint();
}

void VeskImageComponent::setClipPath (const juce::Path& path)
{
    clipPath = path;
    clipped = true;
    repaint();
}

void VeskImageComponent::setClipRectangle (juce::Rectangle<float> area)
{
    juce::Path path;
    path.addRectangle (area);
    setClipPath (path);
}

void VeskImageComponent::paint (juce::Graphics& g)
{
    if (! image.isValid())
    {
        g.fillAll (noImageColour);
        return;
    }

    if (getWidth() < minimumPaintedSize || getHeight() < minimumPaintedSize)
        return;

    const auto area = placement.appliedTo (juce::Rectangle<float> ((float) image.getWidth(), (float) image.getHeight()),
                                           getLocalBounds().toFloat())
                          .toNearestInt();
    const auto picture = image.drawnAt (g, area);
    if (! picture.isValid())
        return;

    if (clipped)
    {
        g.reduceClipRegion (clipPath);
    }
    else if (picture.getWidth() <= narrowWidth && picture.getWidth() == area.getWidth()
             && picture.getHeight() == area.getHeight() && DrawnPictures::pixelScaleOf (g) == 1.0f)
    {
        // A narrow picture drawn pixel for pixel goes in as a fill of its own area: the same
        // pixels blended the same way (a component's paint starts opaque), without the edge
        // table as tall as the area that JUCE builds for an image drawn (170 KB for a side
        // strip, each paint). A fill finds each pixel by a division, so wide pictures, whose
        // rows outweigh the table, are drawn as images.
        g.setTiledImageFill (picture, area.getX(), area.getY(), 1.0f);
        g.fillRect (area);
        return;
    }

    g.drawImageWithin (picture, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                       juce::RectanglePlacement::stretchToFit, false);
}

bool addImagePartInStackOrder (juce::Component& owner, VeskImageComponent& part,
                               std::initializer_list<const VeskImageComponent*> stackOrder)
{
    if (part.getParentComponent() == &owner)
        return false;

    int index = -1;
    bool above = false;
    for (const auto* other : stackOrder)
    {
        if (other == &part)
            above = true;
        else if (above && other->getParentComponent() == &owner)
        {
            index = owner.getIndexOfChildComponent (other);
            break;
        }
    }

    owner.addChildComponent (part, index);
    part.setVisible (true);
    return true;
}
