/*
 * Draws the vintage room panel: one knob, a row of readouts built from digit pictures, and a
 * freeze button. Clicking a readout selects it; its frame is drawn, and the single knob is rebound
 * to that readout's parameter and range. Each readout is itself a control, bound to its parameter
 * whenever the panel enters or leaves a parent. A readout shows the mapped value in four digit
 * places, with a decimal point that moves and a unit. When the mapper's maximum reaches 10000 in
 * either sign, the readout divides by 1000 and adds k to the unit. Readout places come from the
 * layout table's readout rows; the knob and freeze button sit at fixed centres.
 */
#include "Effects/VintageRoomEffectComponent.h"

#include "Effects/EffectModels.h"
#include "Models/ControlBinding.h"
#include "UI/ResizableImage.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
const juce::Colour roomRed (197, 2, 1);
constexpr float selectedCorner = 4.0f;
constexpr float selectedLine = 2.0f;
constexpr float thousand = 1000.0f;
// A mapper whose maximum reaches this size in either sign shows its values in thousands.
constexpr float kiloThreshold = 10000.0f;
constexpr int hundredths = 100;

// Hundredths of a value held in a float land just below a whole number (0.29f * 100 is
// 28.999998); a thousandth of a hundredth is added before cutting, as the display means
// the decimals it was given.
constexpr double hundredthTolerance = 1.0e-3;

bool isKiloScale (const ValueMapper<unsigned char, float>& mapper)
{
    // Only getMax is tested: a range from -20000 to 0 has a maximum of 0 and is shown unscaled,
    // while a range from -20000 to -10000 is scaled.
    return mapper.getMax() >= kiloThreshold || mapper.getMax() <= -kiloThreshold;
}

std::array<juce::Image, 12> loadDigitPictures()
{
    // The order sets each picture's index: entries 0 to 9 are the digits by value, so showDigit
    // can take a digit value as the picture index. The minus and unlit pictures come after them.
    const std::pair<const char*, int> files[] {
        { BinaryData::effect_digit_0_png, BinaryData::effect_digit_0_pngSize },
        { BinaryData::effect_digit_1_png, BinaryData::effect_digit_1_pngSize },
        { BinaryData::effect_digit_2_png, BinaryData::effect_digit_2_pngSize },
        { BinaryData::effect_digit_3_png, BinaryData::effect_digit_3_pngSize },
        { BinaryData::effect_digit_4_png, BinaryData::effect_digit_4_pngSize },
        { BinaryData::effect_digit_5_png, BinaryData::effect_digit_5_pngSize },
        { BinaryData::effect_digit_6_png, BinaryData::effect_digit_6_pngSize },
        { BinaryData::effect_digit_7_png, BinaryData::effect_digit_7_pngSize },
        { BinaryData::effect_digit_8_png, BinaryData::effect_digit_8_pngSize },
        { BinaryData::effect_digit_9_png, BinaryData::effect_digit_9_pngSize },
        { BinaryData::effect_digit_minus_png, BinaryData::effect_digit_minus_pngSize },
        { BinaryData::effect_digit_unlit_png, BinaryData::effect_digit_unlit_pngSize },
    };

    std::array<juce::Image, 12> pictures;
    for (std::size_t i = 0; i < pictures.size(); ++i)
        pictures[i] = decodePicture (files[i].first, files[i].second);
    return pictures;
}
} // namespace

// ------------------------------------------------------------------ readout
VintageRoomEffectComponent::RoomLabel::RoomLabel()
    : Vesk12ControlComponent<unsigned char> (0, 255, 1), digitPictures (loadDigitPictures())
{
    // The unit text uses the same red as the selection frame.
    unitLabel.setColour (juce::Label::textColourId, roomRed);
    unitLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (unitLabel);

    sign.setImage (digitPictures[minusPicture]);
    // The sign is added hidden and shown only for negative values by updateDigits.
    addChildComponent (sign);

    for (int place = 0; place < digitCount; ++place)
    {
        addAndMakeVisible (digits[(std::size_t) place]);
        // All places start unlit until configure calls updateDigits.
        showDigit (place, unlitPicture);
    }

    point.setImage (decodePicture (BinaryData::effect_digit_point_png, BinaryData::effect_digit_point_pngSize));
    addAndMakeVisible (point);

    // No part takes clicks, and the panel also turns clicks off for the readout itself, so a click
    // reaches the panel's mouseUp, which picks the readout by its bounds.
    for (auto* part : std::initializer_list<juce::Component*> { &sign, &point, &digits[0], &digits[1], &digits[2], &digits[3] })
        part->setInterceptsMouseClicks (false, false);
}

VintageRoomEffectComponent::RoomLabel::~RoomLabel() = default;

void VintageRoomEffectComponent::RoomLabel::configure (const EffectModel& model, int index)
{
    const bool known = index >= 0 && index < model.parameterCount;
    // An index outside the model's parameters counts as a single position, which gives a range of
    // 0 to 0.
    const int positions = known ? model.parameters[index].getNumPositions() : 1;
    // Positions are clamped so the top value fits an unsigned char; for example, 101 positions
    // give 0 to 100.
    setRange (0, (unsigned char) juce::jlimit (0, 255, positions - 1), 1);
    mapper = makeEffectParameterValueMapper (model, index);

    auto unit = mapper.getSuffix();
    // For example, a suffix of Hz on a mapper whose maximum reaches 20000 becomes kHz; an empty
    // suffix stays empty.
    if (unit.isNotEmpty() && isKiloScale (mapper))
        unit = "k" + unit;
    unitLabel.setText (unit, juce::dontSendNotification);

    updateDigits();
}

void VintageRoomEffectComponent::RoomLabel::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;
    repaint();
}

void VintageRoomEffectComponent::RoomLabel::setDecimalPosition (int digitsBeforePoint)
{
    decimalPosition = digitsBeforePoint;
    // resized is called directly, so the point moves at once even though the size has not changed.
    resized();
}

void VintageRoomEffectComponent::RoomLabel::showDigit (int place, int picture)
{
    // shown keeps the picture indices so that getShownText can rebuild the displayed text.
    shown[(std::size_t) place] = picture;
    digits[(std::size_t) place].setImage (digitPictures[(std::size_t) picture]);
}

void VintageRoomEffectComponent::RoomLabel::updateDigits()
{
    float v = mapper.getValue (getValue(), getNormalisedValue());
    // A mapped value that is not finite is shown as 0.
    if (! std::isfinite (v))
        v = 0.0f;

    // The sign picture carries the sign, and the digits below are built from the magnitude.
    sign.setVisible (v < 0.0f);

    if (isKiloScale (mapper))
        v /= thousand;

    const double magnitude = std::abs ((double) v);
    const auto n = (long long) std::floor (magnitude);
    // For 0.29f: the magnitude is about 0.28999999, n is 0, times 100 plus 0.001 is about
    // 29.000999, and the floor is 29. The % hundredths keeps f within 0 to 99.
    const auto f = (int) std::floor ((magnitude - (double) n) * hundredths + hundredthTolerance) % hundredths;

    // d holds the thousands, hundreds, tens and units of the whole part; a whole part of 10000 or
    // more loses its higher digits.
    const int d[] { (int) ((n / 1000) % 10), (int) ((n / 100) % 10), (int) ((n / 10) % 10), (int) (n % 10) };
    const int f0 = f / 10, f1 = f % 10;

    int zeros = 0;
    // The number of leading zeros decides how many places go to the decimals.
    while (zeros < digitCount && d[zeros] == 0)
        ++zeros;

    // For 123.45: d is 0,1,2,3, so one zero gives "123.4". For 5.67: three zeros give "05.67". For
    // 0.5: the default case gives "00.50". For 1234.5: no zeros give "1234." with no decimals.
    switch (zeros)
    {
        case 0:  showDigit (0, d[0]); showDigit (1, d[1]); showDigit (2, d[2]); showDigit (3, d[3]); setDecimalPosition (4); break;
        case 1:  showDigit (0, d[1]); showDigit (1, d[2]); showDigit (2, d[3]); showDigit (3, f0);   setDecimalPosition (3); break;
        case 2:  showDigit (0, d[2]); showDigit (1, d[3]); showDigit (2, f0);   showDigit (3, f1);   setDecimalPosition (2); break;
        case 3:  showDigit (0, 0);    showDigit (1, d[3]); showDigit (2, f0);   showDigit (3, f1);   setDecimalPosition (2); break;
        default: showDigit (0, 0);    showDigit (1, 0);    showDigit (2, f0);   showDigit (3, f1);   setDecimalPosition (2); break;
    }
}

juce::String VintageRoomEffectComponent::RoomLabel::getShownText() const
{
    juce::String text = sign.isVisible() ? "-" : "";
    for (int place = 0; place < digitCount; ++place)
    {
        // Picture indices of 10 and above, the minus and unlit pictures, are written as a space.
        text << (shown[(std::size_t) place] < 10 ? juce::String (shown[(std::size_t) place]) : juce::String (" "));
        if (place + 1 == decimalPosition)
            text << ".";
    }
    return text;
}

void VintageRoomEffectComponent::RoomLabel::paint (juce::Graphics& g)
{
    if (! selected)
        return;

    g.setColour (roomRed);
    // The frame is drawn 1 px inside the bounds, so the 2 px line is not clipped at the edges.
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), selectedCorner, selectedLine);
}

void VintageRoomEffectComponent::RoomLabel::resized()
{
    // Every place, the sign slot included, is digitAspect times the height wide; the unit label
    // gets whatever is left to the right of the four digits.
    const int w = (int) (digitAspect * (float) getHeight());
    auto area = getLocalBounds();

    sign.setBounds (area.removeFromLeft (w));
    auto digitStrip = area.removeFromLeft (digitCount * w);
    for (int place = 0; place < digitCount; ++place)
        digits[(std::size_t) place].setBounds (digitStrip.removeFromLeft (w).reduced (2));
    unitLabel.setBounds (area);

    // The sign slot is the first width, so decimalPosition 2 centres the point at x = 3w, between
    // the second and third digits, 3 px above the bottom.
    point.setBounds (juce::Rectangle<int> (pointSize, pointSize).withCentre ({ (decimalPosition + 1) * w, getHeight() - 3 }));
}

// ------------------------------------------------------------------ panel
VintageRoomEffectComponent::Rotary::Rotary()
{
    setPointerImage (BinaryData::effect_room_pointer_png, BinaryData::effect_room_pointer_pngSize);
}

VintageRoomEffectComponent::VintageRoomEffectComponent (int slot)
    : EffectComponent (&EffectModels::getModel (fxVintageRoom), slot)
{
    background.setImage (BinaryData::effect_panel_vintage_room_png, BinaryData::effect_panel_vintage_room_pngSize);
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);

    // The knob's size is fixed here; resized only moves its centre.
    rotary.setSize (knobSize, knobSize);
    addAndMakeVisible (rotary);

    for (int i = 0; i < readoutCount; ++i)
    {
        auto& readout = readouts[(std::size_t) i];
        // Readout i shows model parameter order[i]; parameter keeps the synth parameter number so
        // selectLabel can bind the knob to it.
        readout.parameter = getParameterNumber (order[(std::size_t) i]);
        addAndMakeVisible (readout.label);
        readout.label.setInterceptsMouseClicks (false, false);
        readout.label.configure (getModel(), order[(std::size_t) i]);
    }

    freezeButton.setOffImage (BinaryData::effect_room_freeze_off_png, BinaryData::effect_room_freeze_off_pngSize);
    freezeButton.setOnImage (BinaryData::effect_room_freeze_on_png, BinaryData::effect_room_freeze_on_pngSize);
    const auto picture = freezeButton.getPictureForState();   // its size, from the header
    // The button is shown at half the picture's size, in the same way the panel's ideal size is
    // half its picture's size.
    freezeButton.setSize (picture.getWidth() / 2, picture.getHeight() / 2);
    addAndMakeVisible (freezeButton);

    // The first readout starts selected, so the knob is bound from the start.
    selectLabel (0);
}

VintageRoomEffectComponent::~VintageRoomEffectComponent()
{
    // The knob's binding is kept apart from the base class's bindings, so it is cleared here as
    // well.
    rotaryBindings.clear();
    clearBindings();
}

void VintageRoomEffectComponent::selectLabel (int k)
{
    // An out-of-range k leaves both the selection and the knob's binding unchanged.
    if (k < 0 || k >= readoutCount)
        return;

    for (int i = 0; i < readoutCount; ++i)
        readouts[(std::size_t) i].label.setSelected (i == k);

    const int index = order[(std::size_t) k];
    // The knob's range follows the selected parameter; for example, 128 positions give 0 to 127.
    rotary.setRange (0, (unsigned char) (getModel().parameters[index].getNumPositions() - 1), 1);

    // The old binding is dropped first, so the knob edits one parameter at a time; without a synth
    // instance the knob stays unbound.
    rotaryBindings.clear();
    if (auto* synth = Vesk12Synth::getInstance())
        rotaryBindings.push_back (synth->bindControl<unsigned char> (readouts[(std::size_t) k].parameter, &rotary));
}

void VintageRoomEffectComponent::mouseUp (const juce::MouseEvent& event)
{
    const auto position = event.getEventRelativeTo (this).getPosition();
    // A click outside every readout changes nothing.
    for (int i = 0; i < readoutCount; ++i)
        if (readouts[(std::size_t) i].label.getBounds().contains (position))
            selectLabel (i);
}

const EffectPanelLayout::Control* VintageRoomEffectComponent::controlOf (EffectPanelLayout::Kind kind, int ordinal) const
{
    // Returns the row with the given ordinal among the rows of one kind on page 0, in table order,
    // or null when the page or that row does not exist; seen counts only rows of that kind.
    const auto* page = EffectPanelLayout::findPage (fxVintageRoom, 0);
    for (int i = 0, seen = 0; page != nullptr && i < page->controlCount; ++i)
        if (page->controls[i].kind == kind && seen++ == ordinal)
            return &page->controls[i];
    return nullptr;
}

void VintageRoomEffectComponent::resized()
{
    background.setBounds (getLocalBounds());
    rotary.setControlCentre (knobCentreX, knobCentreY);

    for (int i = 0; i < readoutCount; ++i)
        if (const auto* c = controlOf (EffectPanelLayout::Kind::readout, i))
            readouts[(std::size_t) i].label.setBounds (c->x, c->y, c->width, c->height);

    freezeButton.setCentrePosition (freezeCentreX, freezeCentreY);
}

void VintageRoomEffectComponent::parentHierarchyChanged()
{
    // Runs both on entering and on leaving a parent. The readouts are bound to their parameters
    // through the base class, while the knob keeps the binding selectLabel made.
    std::vector<Vesk12Control<unsigned char>*> controls;
    std::vector<int> indices;
    for (int i = 0; i < readoutCount; ++i)
    {
        controls.push_back (&readouts[(std::size_t) i].label);
        indices.push_back (order[(std::size_t) i]);
    }
    bindControls (controls, indices);

    // The freeze binding needs the synth instance and is skipped without it.
    if (auto* synth = Vesk12Synth::getInstance())
        addBinding (synth->bindButton (getParameterNumber (freezeIndex), &freezeButton));
}
