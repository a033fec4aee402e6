#include "Effects/EffectsRoutingSwitcherComponent.h"

#include "UI/LayoutHelpers.h"

#include <BinaryData.h>

namespace
{
constexpr unsigned char lastRouting = EffectsRoutingSwitcherComponent::routingCount - 1;
} // namespace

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
    if (withFrame)
    {
        frame = std::make_unique<ResizableImageComponent>();
        frame->setImage (BinaryData::effect_routing_frame_png, BinaryData::effect_routing_frame_pngSize,
                         frameInset, frameInset, frameInset, frameInset);
        frame->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*frame);
    }

    valueLabel.setFont (valueLabel.getFont().withHeight (valueFontHeight));
    valueLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (valueLabel);

    picture.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (picture);

    valueChanged();
}

EffectsRoutingSwitcherComponent::~EffectsRoutingSwitcherComponent() = default;

void EffectsRoutingSwitcherComponent::valueChanged()
{
    const auto value = getValue();

    if (value < routingCount)
        picture.setImage (pictures[value].first, pictures[value].second);
    else
        picture.setImage (nullptr, 0);

    valueLabel.setText (juce::String ((int) value + 1), juce::dontSendNotification);
    resized();
}

void EffectsRoutingSwitcherComponent::resized()
{
    const auto bounds = getLocalBounds();

    if (frame != nullptr)
        frame->setBounds (bounds);

    // No picture has no aspect ratio to fit: it keeps empty bounds.
    const float aspect = picture.getAspectRatio();
    picture.setBounds (aspect > 0.0f ? fitRectangleToAspectRatio (aspect, bounds) : juce::Rectangle<int>());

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
    const int next = juce::jlimit (0, (int) lastRouting, (int) getValue() + step);
    setValue ((unsigned char) next, juce::sendNotification);
}
