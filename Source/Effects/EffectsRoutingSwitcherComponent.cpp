/*
 * Implements the routing switcher, a control whose value picks one of ten embedded diagram
 * pictures and shows the value plus one in a corner label. A click in the left half steps the
 * value down and a click in the right half steps it up. Each value change swaps the picture and
 * redoes the layout. Each layout decides whether the picture is large enough for its printed title
 * to be read. If it is not, the picture is hidden and an area is recorded in which paint draws a
 * simplified diagram of the title and four slot boxes, at the pictures' proportions. An optional
 * frame image is stretched over the whole component.
 */
#include "Effects/EffectsRoutingSwitcherComponent.h"

#include "UI/LayoutHelpers.h"
#include "UI/TextSizingGroup.h"
#include "UI/Vesk12LookAndFeel.h"

#include <BinaryData.h>

namespace effects_routing_switcher
{
using Switcher = EffectsRoutingSwitcherComponent;
// The highest value a click can reach; mouseUp clamps each step to the range 0 to this.
constexpr unsigned char lastRouting = Switcher::routingCount - 1;

// The diagram as the pictures draw it, in their pixels: the title's left edge and band,
// the four boxes (two by two) with their rim and corners.
constexpr float titleLeft = 24.0f;
constexpr float titleBandHeight = 95.0f;
constexpr float boxLeft = 24.0f;
constexpr float boxTop = 109.0f;
constexpr float boxWidth = 213.0f;
constexpr float boxHeight = 108.0f;
// Distances from one box to the next along a row and down a column: box 1 starts at x 24 + 233 =
// 257, and box 2 starts at y 109 + 127 = 236.
constexpr float boxColumnStep = 233.0f;
constexpr float boxRowStep = 127.0f;
constexpr float boxRim = 4.0f;
constexpr float boxCorner = 12.0f;
constexpr int slotCount = 4;
const juce::Colour titleColour (254, 187, 66);
const juce::Colour boxColour (17, 18, 20);
const juce::Colour rimColour (177, 180, 181);
} // namespace effects_routing_switcher

using namespace effects_routing_switcher;

// The pictures list holds one entry per routing in order, so pictures[v] is the diagram of value
// v.
EffectsRoutingSwitcherComponent::EffectsRoutingSwitcherComponent (bool withFrame)
    : Vesk12ControlComponent<unsigned char> (0, (unsigned char) routingCount, 1),
      pictures {
          { BinaryData::effect_routing_01_png, BinaryData::effect_routing_01_pngSize },
          { BinaryData::effect_routing_02_png, BinaryData::effect_routing_02_pngSize },
          { BinaryData::effect_routing_03_png, BinaryData::effect_routing_03_pngSize },
          { BinaryData::effect_routing_04_png, BinaryData::effect_routing_04_pngSize },
          { BinaryData::effect_routing_05_png, BinaryData::effect_routing_05_pngSize },
          { BinaryData::effect_routing_06_png, BinaryData::effect_routing_06_pngSize },
          { BinaryData::effect_routing_07_png, BinaryData::effect_routing_07_pngSize },
          { BinaryData::effect_routing_08_png, BinaryData::effect_routing_08_pngSize },
          { BinaryData::effect_routing_09_png, BinaryData::effect_routing_09_pngSize },
          { BinaryData::effect_routing_10_png, BinaryData::effect_routing_10_pngSize },
      }
{
    // The frame is added before the label and the picture, so those later children paint above it.
    if (withFrame)
    {
        frame = std::make_unique<ResizableImageComponent>();
        frame->setImage (BinaryData::effect_routing_frame_png, BinaryData::effect_routing_frame_pngSize,
                         frameInset, frameInset, frameInset, frameInset);
        // None of the children take clicks, so mouseUp on this component always receives them.
        frame->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*frame);
    }

    valueLabel.setFont (valueLabel.getFont().withHeight (valueFontHeight));
    valueLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (valueLabel);

    picture.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (picture);

    // Called once here so the picture and the label match the initial value before the first
    // layout.
    valueChanged();
}

EffectsRoutingSwitcherComponent::~EffectsRoutingSwitcherComponent() = default;

void EffectsRoutingSwitcherComponent::valueChanged()
{
    const auto value = getValue();

    // A value past the last picture clears the picture, but the label below still shows value + 1.
    if (value < routingCount)
        picture.setImage (pictures[value].first, pictures[value].second);
    else
        picture.setImage (nullptr, 0);

    valueLabel.setText (juce::String ((int) value + 1), juce::dontSendNotification);
    // The layout is redone because a new picture can change the aspect ratio, and with it the
    // fitted bounds and whether the drawn diagram is needed.
    resized();
}

juce::String EffectsRoutingSwitcherComponent::titleFor (int routing)
{
    return "ROUTING " + juce::String (routing + 1);
}

void EffectsRoutingSwitcherComponent::paint (juce::Graphics& g)
{
    // There is nothing to draw while the picture itself is shown, or while there is no picture at
    // all.
    if (! diagramArea.has_value())
        return;

    const auto area = *diagramArea;
    // scale maps picture rows to component pixels. An area 184 high gives 0.5, so the 54-row title
    // font would be 27 pixels, raised to the legible height if it falls below that.
    const float scale = area.getHeight() / pictureHeight;
    const auto fontOf = [scale] (float rows) { return juce::Font (juce::jmax (legibleTextHeight, rows * scale), juce::Font::bold); };

    g.setColour (titleColour);
    g.setFont (fontOf (titleFontRows));
    Vesk12LookAndFeel::drawLineOfText (g, titleFor (getValue()),
                                       area.withTrimmedLeft (titleLeft * scale).withHeight (titleBandHeight * scale),
                                       juce::Justification::centredLeft, false);

    g.setFont (fontOf (slotFontRows));
    for (int slot = 0; slot < slotCount; ++slot)
    {
        // Slots 0 and 1 form the top row and slots 2 and 3 the bottom row. Each box is placed in
        // picture pixels, scaled, and then moved to the area's origin.
        const auto box = juce::Rectangle<float> (boxLeft + (float) (slot % 2) * boxColumnStep, boxTop + (float) (slot / 2) * boxRowStep,
                                                 boxWidth, boxHeight)
                             .transformedBy (juce::AffineTransform::scale (scale))
                             .translated (area.getX(), area.getY());
        // The rim never thins below one pixel. The outline is inset by half its width so the
        // stroke stays inside the filled box.
        const float rim = juce::jmax (1.0f, boxRim * scale);
        g.setColour (boxColour);
        g.fillRoundedRectangle (box, boxCorner * scale);
        g.setColour (rimColour);
        g.drawRoundedRectangle (box.reduced (rim / 2.0f), boxCorner * scale, rim);
        Vesk12LookAndFeel::drawLineOfText (g, "FX" + juce::String (slot + 1), box, juce::Justification::centred, false);
    }
}

void EffectsRoutingSwitcherComponent::resized()
{
    const auto bounds = getLocalBounds();

    if (frame != nullptr)
        frame->setBounds (bounds);

    // No picture has no aspect ratio to fit: it keeps empty bounds. A picture whose title
    // would come out below the legible height gives way to the drawn diagram.
    const float aspect = picture.getAspectRatio();
    const auto fitted = aspect > 0.0f ? fitRectangleToAspectRatio (aspect, bounds) : juce::Rectangle<int>();
    // The test asks whether the picture's title, at 54 of its 368 rows, reaches the legible
    // height. For example, a fitted height of 368 gives a 54-pixel title.
    const bool legible = (float) fitted.getHeight() * titleFontRows / pictureHeight >= legibleTextHeight;
    picture.setBounds (fitted);
    picture.setVisible (legible);
    // Reset on every layout, so a component that grows goes back to showing the picture.
    diagramArea.reset();
    if (! legible && ! fitted.isEmpty())
        diagramArea = fitRectangleToAspectRatio (pictureWidth / pictureHeight, bounds).toFloat();
    // Repainted even when no bounds changed, since switching between the picture and the drawn
    // diagram changes what paint does.
    repaint();

    // The value label sits in the top-right corner, independent of how the picture was fitted.
    valueLabel.setBounds (getWidth() - valueLabelWidth, 0, valueLabelWidth, valueLabelHeight);
}

void EffectsRoutingSwitcherComponent::mouseUp (const juce::MouseEvent& event)
{
    // Two halves; the odd pixel belongs to the left one.
    const int leftWidth = getWidth() - getWidth() / 2;
    const bool downLeft = event.getMouseDownX() < leftWidth;
    const bool upLeft = event.x < leftWidth;

    if (downLeft != upLeft)
        return; // a press that crossed the middle chooses nothing

    const int step = downLeft ? -1 : 1;
    // The result is clamped, so a left click at 0 or a right click at 9 sets the same value again.
    // A value of 10 clicked on either side goes to 9.
    const int next = juce::jlimit (0, (int) lastRouting, (int) getValue() + step);
    setValue ((unsigned char) next, juce::sendNotification);
}
