/*
 * Builds the five two-page reverb panels from one class; they differ only in a Style (the picture
 * of each page, red value labels, when to bind) and in the fader class their factory makes. The
 * constructor makes six faders with their value labels on top and configures them for page 0.
 * setPage then reconfigures the ranges, swaps the picture, rebinds and hides the faders the chosen
 * page does not use. Fader positions always come from page 0's rows, while parameters and ranges
 * come from the current page's rows. Binding happens on every page change, and in addition either
 * in the constructor or on each parent change, as the Style says.
 */
#include "Effects/TwoPageReverbEffectComponent.h"

#include "Effects/EffectModels.h"

#include <BinaryData.h>

namespace
{
const juce::Colour redValueText { 0xffff0000 };

// Wraps a fader class as a FaderFactory, so each derived constructor can pass its own fader type
// to the base; every call makes a new fader.
template <typename FaderClass>
TwoPageReverbEffectComponent::FaderFactory factoryOf()
{
    return [] { return std::make_shared<FaderClass>(); };
}

// The red cap is used by the Rich Plate and Ambience faders, whose value texts are also red.
void setCap (EffectComponent::Fader& fader, bool red)
{
    if (red)
        fader.setCapImage (BinaryData::effect_fader_cap_red_png, BinaryData::effect_fader_cap_red_pngSize);
    else
        fader.setCapImage (BinaryData::effect_fader_cap_png, BinaryData::effect_fader_cap_pngSize);
}

using Style = TwoPageReverbEffectComponent::Style;

// The flags are, in order, redValueLabels, bindsInConstructor and bindsOnParentChange: Hall, Rich
// Plate and Room bind on parent changes, while Ambience and Chamber bind in the constructor.
const Style hallStyle { fxHallReverb,
                        { { BinaryData::effect_panel_hall_1_png, BinaryData::effect_panel_hall_1_pngSize },
                          { BinaryData::effect_panel_hall_2_png, BinaryData::effect_panel_hall_2_pngSize } },
                        false, false, true };
const Style richPlateStyle { fxRichPlate,
                             { { BinaryData::effect_panel_rich_plate_1_png, BinaryData::effect_panel_rich_plate_1_pngSize },
                               { BinaryData::effect_panel_rich_plate_2_png, BinaryData::effect_panel_rich_plate_2_pngSize } },
                             true, false, true };
const Style ambienceStyle { fxAmbience,
                            { { BinaryData::effect_panel_ambience_1_png, BinaryData::effect_panel_ambience_1_pngSize },
                              { BinaryData::effect_panel_ambience_2_png, BinaryData::effect_panel_ambience_2_pngSize } },
                            true, true, false };
const Style chamberStyle { fxChamberReverb,
                           { { BinaryData::effect_panel_chamber_1_png, BinaryData::effect_panel_chamber_1_pngSize },
                             { BinaryData::effect_panel_chamber_2_png, BinaryData::effect_panel_chamber_2_pngSize } },
                           false, true, false };
const Style roomStyle { fxRoomReverb,
                        { { BinaryData::effect_panel_room_1_png, BinaryData::effect_panel_room_1_pngSize },
                          { BinaryData::effect_panel_room_2_png, BinaryData::effect_panel_room_2_pngSize } },
                        false, false, true };
} // namespace

TwoPageReverbEffectComponent::TwoPageReverbEffectComponent (const Style& s, int slot, const FaderFactory& makeFader)
    : EffectComponent (&EffectModels::getModel (s.type), slot), style (s)
{
    // page starts at 0, so the panel opens on page 0's picture.
    background.setImage (style.pages[0].data, style.pages[0].size);
    background.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (background);

    for (int k = 0; k < faderCount; ++k)
    {
        // Every fader comes from the derived class's factory, so its cap picture is already set by
        // that class's constructor.
        auto fader = makeFader();
        addAndMakeVisible (*fader);
        fader->setValueLabelGap (EffectPanelLayout::faderLabelGap);
        fader->setValueLabelSize (EffectPanelLayout::faderLabelHeight);
        fader->setValueLabelPlacement (Vesk12Slider::placeTop);

        auto label = makeValueLabel();
        // Without the red flag, the label keeps the colour makeValueLabel gave it.
        if (style.redValueLabels)
            label->setColour (juce::Label::textColourId, redValueText);
        fader->setValueLabel (label);
        faders.push_back (std::move (fader));
    }

    // Ranges and value texts from the start, so a value that arrives before the first layout
    // already meets the parameter's own range.
    updateFaderRanges();

    // Styles that bind on parent changes skip this call and are bound when first put into a
    // parent.
    if (style.bindsInConstructor)
        bindFaders();
}

TwoPageReverbEffectComponent::~TwoPageReverbEffectComponent()
{
    clearBindings();
}

int TwoPageReverbEffectComponent::getIdealWidth()
{
    return background.getImageWidth() / 2;
}

int TwoPageReverbEffectComponent::getIdealHeight()
{
    return background.getImageHeight() / 2;
}

const EffectPanelLayout::Page& TwoPageReverbEffectComponent::layoutOfPage() const
{
    // Every reverb of the family has both pages in the table.
    const auto* layout = EffectPanelLayout::findPage (style.type, page);
    jassert (layout != nullptr);
    return *layout;
}

void TwoPageReverbEffectComponent::setPage (int newPage)
{
    page = limitPage (newPage);
    // Ranges are set before rebinding, so a value that arrives through the new bindings already
    // meets the new page's ranges.
    updateFaderRanges();
    updateBackgroundImage();
    bindFaders();

    // A page with fewer parameters hides the faders it has no use for.
    const auto& layout = layoutOfPage();
    // With four rows, faders 0 to 3 stay visible and faders 4 and 5 are hidden; going back to a
    // six-row page shows them all again.
    for (int k = 0; k < faderCount; ++k)
        faders[(std::size_t) k]->setVisible (k < layout.controlCount);
}

void TwoPageReverbEffectComponent::updateFaderRanges()
{
    const auto& layout = layoutOfPage();
    // Faders past the page's rows are not reconfigured and keep the range from the last page that
    // used them.
    for (int k = 0; k < layout.controlCount && k < faderCount; ++k)
        configureFader (*faders[(std::size_t) k], getModel(), layout.controls[k].parameterIndex);
}

void TwoPageReverbEffectComponent::updateBackgroundImage()
{
    // setPage has limited page to 0 or 1 before this call, and the constructor starts it at 0.
    background.setImage (style.pages[page].data, style.pages[page].size);
}

void TwoPageReverbEffectComponent::bindFaders()
{
    const auto& layout = layoutOfPage();
    std::vector<Vesk12Control<unsigned char>*> controls;
    std::vector<int> order;

    // Fader k is bound to the parameter of row k on the current page; faders past the page's rows
    // get no binding.
    for (int k = 0; k < layout.controlCount && k < faderCount; ++k)
    {
        controls.push_back (faders[(std::size_t) k].get());
        order.push_back (layout.controls[k].parameterIndex);
    }

    bindControls (controls, order);
}

void TwoPageReverbEffectComponent::resized()
{
    background.setBounds (getLocalBounds());

    // The faders keep their places on either page; page 0 has all six.
    const auto* first = EffectPanelLayout::findPage (style.type, 0);
    // Positions come from page 0, so a page switch changes only parameters, ranges and visibility,
    // never where a fader sits.
    for (int k = 0; first != nullptr && k < faderCount && k < first->controlCount; ++k)
    {
        const auto& c = first->controls[k];
        faders[(std::size_t) k]->setBounds (c.x, c.y, c.width, c.height);
    }
}

void TwoPageReverbEffectComponent::parentHierarchyChanged()
{
    // Styles that bind in the constructor ignore parent changes and keep the bindings from the
    // constructor or from the last setPage.
    if (style.bindsOnParentChange)
        bindFaders();
}

// Hall, Chamber and Room use the plain cap; Rich Plate and Ambience use the red one.
HallReverbEffectComponent::ReverbFader::ReverbFader() { setCap (*this, false); }
RichPlateReverbEffectComponent::ReverbFader::ReverbFader() { setCap (*this, true); }
AmbienceReverbEffectComponent::ReverbFader::ReverbFader() { setCap (*this, true); }
ChamberReverbEffectComponent::Fader::Fader() { setCap (*this, false); }
RoomReverbEffectComponent::Fader::Fader() { setCap (*this, false); }

// Each type pairs its own Style with a factory for its own fader class.
HallReverbEffectComponent::HallReverbEffectComponent (int slot)
    : TwoPageReverbEffectComponent (hallStyle, slot, factoryOf<ReverbFader>()) {}
RichPlateReverbEffectComponent::RichPlateReverbEffectComponent (int slot)
    : TwoPageReverbEffectComponent (richPlateStyle, slot, factoryOf<ReverbFader>()) {}
AmbienceReverbEffectComponent::AmbienceReverbEffectComponent (int slot)
    : TwoPageReverbEffectComponent (ambienceStyle, slot, factoryOf<ReverbFader>()) {}
ChamberReverbEffectComponent::ChamberReverbEffectComponent (int slot)
    : TwoPageReverbEffectComponent (chamberStyle, slot, factoryOf<Fader>()) {}
RoomReverbEffectComponent::RoomReverbEffectComponent (int slot)
    : TwoPageReverbEffectComponent (roomStyle, slot, factoryOf<Fader>()) {}
