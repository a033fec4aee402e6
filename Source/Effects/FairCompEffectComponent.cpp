/*
 * Builds the FairComp panel: a background picture, eleven knobs at fixed picture coordinates, and
 * a four-lamp mode selector. Knob k is configured for parameter k + 1, with its value label below.
 * parentHierarchyChanged binds the knobs to parameters 1 to 11 and the selector to modeIndex
 * whenever the panel's hierarchy changes. The destructor clears those bindings. The selector is
 * its own control: a mouse release maps x to a lamp value and sets it, and valueChanged calls
 * updateLook to swap lamp pictures and name colours.
 */
#include "Effects/FairCompEffectComponent.h"

#include "Effects/EffectModels.h"
#include "Models/ControlBinding.h"
#include "UI/ResizableImage.h"
#include "UI/SliderBackgroundLabel.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

namespace
{
constexpr int fairCompRotarySize = 63;
constexpr int fairCompLabelSize = 14; // the value font and a pixel; the lower row still ends on the panel
constexpr int fairCompLabelGap = 5;

// Centres in the panel picture's pixels: the first five form the upper row and the last six the
// lower row; entry k belongs to parameter k + 1.
constexpr juce::Point<int> knobCentres[FairCompEffectComponent::rotaryCount] {
    { 370, 92 }, { 490, 92 }, { 607, 92 }, { 719, 92 }, { 848, 92 },
    { 309, 226 }, { 430, 226 }, { 549, 226 }, { 666, 226 }, { 779, 226 }, { 907, 226 },
};
constexpr int selectorX = 46, selectorY = 121, selectorWidth = 185, selectorHeight = 34;

// The lamp picture's glass takes its top 130 of 193 rows; the names sit below it, in a strip
// high enough for a font that stays legible when a small window scales the panel down to
// two thirds. The lamps give up height to it: their own dark strip runs under the names.
constexpr float lampGlassRows = 130.0f, lampPictureRows = 193.0f;
constexpr int nameStripHeight = 15;
constexpr int labelBottomMargin = 2;
constexpr float nameFontHeight = 12.0f;

const char* const modeNames[FairCompEffectComponent::ButtonGroup::lampCount] { "OFF", "ST", "DUA", "M/S" };

/** Four columns of equal width, the leftover pixels one each to the first columns. */
std::array<juce::Rectangle<int>, FairCompEffectComponent::ButtonGroup::lampCount> columns (juce::Rectangle<int> area)
{
    constexpr int n = FairCompEffectComponent::ButtonGroup::lampCount;
    std::array<juce::Rectangle<int>, n> result;
    // Example: a width of 185 gives base 46 with 1 left over, so the columns are 47, 46, 46 and
    // 46.
    const int base = area.getWidth() / n, extra = area.getWidth() % n;
    for (int i = 0; i < n; ++i)
        result[(std::size_t) i] = area.removeFromLeft (base + (i < extra ? 1 : 0));
    return result;
}
} // namespace

const juce::Colour FairCompEffectComponent::selectedTextColour (192, 192, 204);
const juce::Colour FairCompEffectComponent::unselectedTextColour (120, 120, 120);

FairCompEffectComponent::Rotary::Rotary()
{
    setPointerImage (BinaryData::effect_comp_pointer_png, BinaryData::effect_comp_pointer_pngSize);
}

// ------------------------------------------------------------------ mode selector
FairCompEffectComponent::ButtonGroup::ButtonGroup()
    : Vesk12ControlComponent<unsigned char> (0, lampCount, 0),
      unselectedPicture (decodePicture (BinaryData::effect_comp_lamp_off_png, BinaryData::effect_comp_lamp_off_pngSize)),
      selectedPicture (decodePicture (BinaryData::effect_comp_lamp_on_png, BinaryData::effect_comp_lamp_on_pngSize))
{
    for (auto& lamp : lamps)
    {
        lamp.setImagePlacement (juce::RectanglePlacement::stretchToFit);
        lamp.setImage (unselectedPicture);
        // The lamps and names pass clicks through, so the group's own mouseUp gets every release.
        lamp.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (lamp);
    }

    for (int i = 0; i < lampCount; ++i)
    {
        auto& label = labels[(std::size_t) i];
        label.setText (modeNames[i], juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        label.setBorderSize (juce::BorderSize<int> (0)); // the strip leaves no room for borders
        label.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }

    // Lights the starting value's lamp before any binding sets a value.
    updateLook();
}

FairCompEffectComponent::ButtonGroup::~ButtonGroup() = default;

void FairCompEffectComponent::ButtonGroup::resized()
{
    const int strip = juce::jmin (nameStripHeight, getHeight());
    const int glass = getHeight() - strip;
    // Example at the selector's 34 rows: strip 15, glass 19, lamp height round(19 * 193 / 130) =
    // 28. The lamp's glass fills the 19 rows above the strip, and the rest of the lamp picture
    // runs under the names.
    const int lampHeight = juce::jmin (getHeight(), juce::roundToInt ((float) glass * lampPictureRows / lampGlassRows));

    const auto lampColumns = columns (getLocalBounds().withHeight (lampHeight));
    for (int i = 0; i < lampCount; ++i)
        lamps[(std::size_t) i].setBounds (lampColumns[(std::size_t) i]);

    // The names take the rows below the glass. At 34 rows that is 15, less the 2-row bottom
    // margin, leaving 13, so the font stays at 12.
    const auto labelColumns = columns (getLocalBounds().withTrimmedTop (glass));
    for (int i = 0; i < lampCount; ++i)
    {
        auto& label = labels[(std::size_t) i];
        label.setBounds (labelColumns[(std::size_t) i].withTrimmedBottom (labelBottomMargin));
        // A selector squeezed below its usual height would cut the names at the top.
        label.setFont (juce::Font (juce::jmin (nameFontHeight, (float) label.getHeight())));
    }
}

unsigned char FairCompEffectComponent::ButtonGroup::valueAt (int x) const
{
    const auto length = (float) (getRange().getLength());
    // The width divided by the range's length is truncated to whole pixels; an empty range or a
    // zero width yields 0 and chooses the first lamp.
    const auto lampWidth = length > 0.0f ? (int) ((float) getWidth() / length) : 0;
    if (lampWidth <= 0)
        return 0;

    // Floor division, so a release left of the selector is the first lamp's, never a
    // value past the last lamp.
    const int chosen = (int) std::floor ((float) x / (float) lampWidth);
    // Example with a lamp width of 46: x 100 gives 2 ("DUA"), x -5 gives -1 and then 0, and x 184
    // gives 4, clamped to 3.
    return (unsigned char) juce::jlimit (0, lampCount - 1, chosen);
}

void FairCompEffectComponent::ButtonGroup::mouseUp (const juce::MouseEvent& event)
{
    // The value changes only on release, so a press that ends on another lamp chooses that lamp.
    setValue (valueAt (event.getEventRelativeTo (this).getPosition().x), juce::sendNotification);
}

bool FairCompEffectComponent::ButtonGroup::isLit (int i) const
{
    // juce::Image equality compares shared pixel data, so this is true only for the lamp holding
    // the selected picture itself.
    return lamps.at ((std::size_t) i).getImage() == selectedPicture;
}

void FairCompEffectComponent::ButtonGroup::updateLook()
{
    for (int i = 0; i < lampCount; ++i)
    {
        const bool selected = i == (int) getValue();
        lamps[(std::size_t) i].setImage (selected ? selectedPicture : unselectedPicture);
        labels[(std::size_t) i].setColour (juce::Label::textColourId, selected ? selectedTextColour : unselectedTextColour);
    }
}

// ------------------------------------------------------------------ panel
FairCompEffectComponent::FairCompEffectComponent (int slot)
    : EffectComponent (&EffectModels::getModel (fxFairComp), slot)
{
    background.setImage (BinaryData::effect_panel_fair_comp_png, BinaryData::effect_panel_fair_comp_pngSize);
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);

    for (int k = 0; k < rotaryCount; ++k)
    {
        auto& rotary = rotaries[(std::size_t) k];
        // Parameter 0 is the mode, so the knobs start at parameter 1.
        configureRotary (rotary, getModel(), k + 1);
        rotary.setValueLabelGap (fairCompLabelGap);
        rotary.setValueLabelSize (fairCompLabelSize);
        rotary.setValueLabelPlacement (Vesk12Slider::placeBottom);

        auto label = makeValueLabel();
        label->setColour (juce::Label::textColourId, selectedTextColour);
        rotary.setValueLabel (label);
        // The height covers the knob plus its value label and gap below.
        rotary.setSize (fairCompRotarySize, rotary.getLengthWithValueLabel (fairCompRotarySize));
        addAndMakeVisible (rotary);
    }

    addAndMakeVisible (modeSelector);
}

FairCompEffectComponent::~FairCompEffectComponent()
{
    // Clears the bindings while the knobs and selector they reference still exist.
    clearBindings();
}

void FairCompEffectComponent::resized()
{
    background.setBounds (getLocalBounds());
    for (int k = 0; k < rotaryCount; ++k)
        rotaries[(std::size_t) k].setControlCentre (knobCentres[k]);
    modeSelector.setBounds (selectorX, selectorY, selectorWidth, selectorHeight);
}

void FairCompEffectComponent::parentHierarchyChanged()
{
    std::vector<Vesk12Control<unsigned char>*> controls;
    std::vector<int> order;
    for (int k = 0; k < rotaryCount; ++k)
    {
        controls.push_back (&rotaries[(std::size_t) k]);
        order.push_back (k + 1);
    }
    controls.push_back (&modeSelector);
    order.push_back (modeIndex);
    // order runs parallel to controls: knob k goes with parameter k + 1, and the selector last
    // with modeIndex.
    bindControls (controls, order);
}
