// Snapshot subjects of the effects page and the overview footer's effects summary, drawn
// with the real components bound to a synth model that holds a few effect types.
#include "SnapshotSubjects.h"

#include <Effects/EffectSection.h>
#include <Effects/EffectsSectionComponent.h>
#include <InMemoryMidiPorts.h>
#include <Vesk12Synth.h>

namespace
{
using Snapshot::paintAt;
using Snapshot::caption;
using Snapshot::fillWithTile;
using Snapshot::ScopedLookAndFeel;

using Area = juce::Rectangle<int>;

/** A synth model for the length of one drawing, on ports that lead nowhere, holding a
    sound with Hall Reverb, Delay and Rack Amp in slots 1 to 3 and slot 4 empty. */
class ScopedSoundWithEffects
{
public:
    ScopedSoundWithEffects()
    {
        Vesk12Synth::createInstance (std::make_shared<InMemoryMidiPorts>());
        auto& synth = *Vesk12Synth::getInstance();
        const int types[] = { 1, 13, 7, 0 };
        const int gains[] = { 120, 75, 30, 100 };
        const int mixes[] = { 40, 85, 0, 0 };
        for (int slot = 0; slot < 4; ++slot)
        {
            synth.setParameter (166 + 13 * slot, (std::uint16_t) types[slot], false);
            synth.setParameter (218 + slot, (std::uint16_t) gains[slot], false);
        }
        synth.setParameter (167 + 5, (std::uint16_t) mixes[0], false);   // Hall Reverb: mix is parameter 5
        synth.setParameter (180 + 0, (std::uint16_t) mixes[1], false);   // Delay: parameter 0
        synth.setParameter (165, 2, false);                               // routing "3"
        synth.setParameter (222, 1, false);                               // "Send"
    }

    ~ScopedSoundWithEffects() { Vesk12Synth::deleteInstance(); }

private:
    JUCE_DECLARE_NON_COPYABLE (ScopedSoundWithEffects)
};

// The page twice: slot 1 ("Hall Reverb", a panel of two pages) selected, its panel shown, and
// slot 4 (empty) selected, the picker open.
void paintPage (juce::Graphics& g, Area area)
{
    ScopedLookAndFeel lookAndFeel;
    ScopedSoundWithEffects sound;
    fillWithTile (g, area);

    const int w = area.getWidth(), h = (area.getHeight() - 40) / 2;
    EffectsSectionComponent page;
    page.setBounds (0, 0, w, h);
    page.setVisible (true);

    page.selectSlot (1);
    page.selectSlot (0);
    paintAt (page, g, { area.getX(), area.getY(), w, h });
    caption (g, "slot 1 (Hall Reverb) selected: its panel above the items, its page selector; routing 3, mode Send", { area.getX(), area.getY() + h + 2, w, 16 });

    page.selectSlot (3);
    paintAt (page, g, { area.getX(), area.getY() + h + 20, w, h });
    caption (g, "slot 4 (empty) selected: the picker", { area.getX(), area.getY() + 2 * h + 22, w, 16 });
}

// The footer summary at two widths, and once at a higher level where only the header shows.
void paintFooter (juce::Graphics& g, Area area)
{
    ScopedLookAndFeel lookAndFeel;
    ScopedSoundWithEffects sound;
    fillWithTile (g, area);

    int y = area.getY() + 10;
    for (const int width : { 340, 480 })
    {
        EffectSection section;
        section.setBounds (0, 0, width, 100);
        paintAt (section, g, { area.getX() + 10, y, width, 100 });
        caption (g, juce::String (width) + " x 100, level 0", { area.getX() + 10, y + 102, width, 16 }, juce::Justification::centredLeft);
        y += 130;
    }

    EffectSection header;
    header.setLevelOfDetail (1);
    header.setBounds (0, 0, 340, 200);
    paintAt (header, g, { area.getX() + 10, y, 340, 200 });
    caption (g, "340 x 200, level 1: the header alone", { area.getX() + 10, y + 202, 340, 16 }, juce::Justification::centredLeft);
}

const bool EffectPageSubjectsRegistered = [] {
    Snapshot::add ({ "effects/page", "the effects page with three effects: a slot's panel, and the picker for an empty slot", 1024,
                     1352, paintPage });
    Snapshot::add ({ "effects/footer", "the overview footer's effects summary at two widths, and at level 1", 500, 500, paintFooter });
    return true;
}();
} // namespace
