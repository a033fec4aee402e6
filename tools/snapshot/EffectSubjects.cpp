// Snapshot subjects of the effects page's pieces: the open effect picker and the routing
// and page selectors, drawn with the real components and compiled pictures.
#include "SnapshotSubjects.h"

#include <Effects/EffectComponentFactory.h>
#include <Effects/EffectPageSelectionButton.h>
#include <Effects/TwoPageReverbEffectComponent.h>
#include <Effects/VintageRoomEffectComponent.h>
#include <Effects/EffectsRoutingSwitcherComponent.h>
#include <Effects/EffectModels.h>
#include <Effects/EffectsScrollView.h>

namespace
{
using Snapshot::paintAt;
using Snapshot::caption;
using Snapshot::fillWithTile;
using Snapshot::ScopedLookAndFeel;

using Area = juce::Rectangle<int>;

// The picker at the page's usual height (two rows) with "Hall Reverb" framed and scrolled
// into view, and a lower one (one row) at its start.
void paintPicker (juce::Graphics& g, Area area)
{
    ScopedLookAndFeel lookAndFeel;
    fillWithTile (g, area);

    const int width = area.getWidth() - 20;
    EffectsScrollView twoRows;
    twoRows.setBounds (0, 0, width, 230);
    twoRows.scrollToEffectType (1);
    paintAt (twoRows, g, { area.getX() + 10, area.getY() + 10, width, 230 });
    caption (g, "230 pixels high: two rows, \"Hall Reverb\" selected", { area.getX() + 10, area.getY() + 242, width, 16 });

    EffectsScrollView oneRow;
    oneRow.setBounds (0, 0, width, 120);
    oneRow.scrollToEffectType (0);
    paintAt (oneRow, g, { area.getX() + 10, area.getY() + 266, width, 120 });
    caption (g, "120 pixels high: one row, \"None\" selected", { area.getX() + 10, area.getY() + 388, width, 16 });
}

// The routing selector with its frame at four routings (10 is what an instrument might send
// beyond the diagrams), without its frame once, and the page selector with one and two pages.
void paintRouting (juce::Graphics& g, Area area)
{
    ScopedLookAndFeel lookAndFeel;
    fillWithTile (g, area);

    const int w = 180, h = 134;
    int x = area.getX() + 10;
    for (const int routing : { 0, 4, 9, 10 })
    {
        EffectsRoutingSwitcherComponent selector (true);
        selector.setValue ((unsigned char) routing, juce::dontSendNotification);
        selector.setBounds (0, 0, w, h);
        paintAt (selector, g, { x, area.getY() + 10, w, h });
        caption (g, "value " + juce::String (routing), { x, area.getY() + 146, w, 16 });
        x += w + 10;
    }

    EffectsRoutingSwitcherComponent plain (false);
    plain.setValue (2, juce::dontSendNotification);
    plain.setBounds (0, 0, w, h);
    paintAt (plain, g, { area.getX() + 10, area.getY() + 170, w, h });
    caption (g, "no frame, value 2", { area.getX() + 10, area.getY() + 306, w, 16 });

    x = area.getX() + 10 + w + 10;
    for (const int pages : { 1, 2 })
    {
        EffectPageSelectionButton selector;
        selector.setNumPages (pages);
        selector.setValue ((unsigned char) (pages - 1), juce::dontSendNotification);
        selector.setBounds (0, 0, w, 60);
        paintAt (selector, g, { x, area.getY() + 200, w, 60 });
        caption (g, juce::String (pages) + (pages == 1 ? " page" : " pages, second lit"), { x, area.getY() + 266, w, 16 });
        x += w + 10;
    }
}

// A panel at its ideal size; the two-page reverbs show both pages, one above the other,
// with their faders at different values so the caps and value texts can be checked.
void paintPanel (juce::Graphics& g, Area area, int type)
{
    ScopedLookAndFeel lookAndFeel;
    fillWithTile (g, area);

    auto panel = EffectModels::createEffectComponentWithFxType (type, 0);
    const int w = panel->getIdealWidth(), h = panel->getIdealHeight();
    panel->setSize (w, h);

    for (int page = 0; page < panel->getNumPages(); ++page)
    {
        panel->setPage (page);
        if (auto* reverb = dynamic_cast<TwoPageReverbEffectComponent*> (panel.get()))
        {
            int k = 0;
            for (const auto& fader : reverb->getFaders())
            {
                const int top = fader->getRange().getEnd();
                fader->setValue ((unsigned char) (top * (k + 1 + page) / 7), juce::dontSendNotification);
                ++k;
            }
        }
        if (auto* room = dynamic_cast<VintageRoomEffectComponent*> (panel.get()))
        {
            for (int i = 0; i < VintageRoomEffectComponent::readoutCount; ++i)
            {
                auto& readout = room->getReadout (i);
                readout.setValue ((unsigned char) (readout.getRange().getEnd() * (i + 2) / 13), juce::dontSendNotification);
            }
            room->selectLabel (4);
            room->getRotary().setValue (40, juce::dontSendNotification);
        }

        const int y = area.getY() + 10 + page * (h + 30);
        paintAt (*panel, g, { area.getX() + 10, y, w, h });
        caption (g, "page " + juce::String (page + 1), { area.getX() + 10, y + h + 4, w, 16 });
    }
}

const bool EffectSubjectsRegistered = [] {
    struct PanelSubject { const char* name; int type; };
    for (const auto& p : { PanelSubject { "effects/panel/hall", fxHallReverb }, PanelSubject { "effects/panel/rich-plate", fxRichPlate },
                            PanelSubject { "effects/panel/ambience", fxAmbience }, PanelSubject { "effects/panel/chamber", fxChamberReverb },
                            PanelSubject { "effects/panel/room", fxRoomReverb }, PanelSubject { "effects/panel/vintage-room", fxVintageRoom } })
    {
        const int type = p.type;
        const int pages = type == fxVintageRoom ? 1 : 2;
        Snapshot::add ({ p.name, juce::String (EffectModels::getModel (type).displayName) + " panel at its ideal size, every page",
                         1020, 20 + pages * 307, [type] (juce::Graphics& g, Area area) { paintPanel (g, area, type); } });
    }

    Snapshot::add ({ "effects/picker", "the effect picker: two rows with a tile selected, and one row", 900, 410, paintPicker });
    Snapshot::add ({ "effects/routing", "routing selector at four routings and without frame; page selector with one and two pages",
                     770, 330, paintRouting });
    return true;
}();
} // namespace
