// Snapshot subjects of the preset blender page: "page/preset-blender" at the window's default
// content size, with three corners named (the fourth still empty, its quadrant faded), the
// second corner's "FX" chosen, a preset selected and the nub pressed into the pad; and
// "page/preset-blender-small", the same page at the window's smallest size. Nothing is
// connected while the tool draws, so names are shown as the assignments would show them.
#include "SnapshotSubjects.h"

#include <InMemoryMidiPorts.h>
#include <Tabs/PresetBlender/PresetBlenderComponent.h>
#include <UI/MessageBoxes.h>
#include <Vesk12Synth.h>

namespace preset_blender_subjects
{
namespace
{
using Area = juce::Rectangle<int>;

/** A synth model for the length of one drawing, on ports that lead nowhere. */
class ScopedSynth
{
public:
    ScopedSynth() { Vesk12Synth::createInstance (std::make_shared<InMemoryMidiPorts>()); }
    ~ScopedSynth() { Vesk12Synth::deleteInstance(); }

private:
    JUCE_DECLARE_NON_COPYABLE (ScopedSynth)
};

/** A press and release of the left button on the pad, as the mouse would send them. */
void pressPadAt (PresetBlenderDisplayComponent& pad, juce::Point<int> point)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const auto event = [&] (juce::ModifierKeys modifiers) {
        return juce::MouseEvent (source, point.toFloat(), modifiers, juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                 juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &pad, &pad,
                                 now, point.toFloat(), now, 1, false);
    };
    pad.mouseDown (event (juce::ModifierKeys::leftButtonModifier));
    pad.mouseUp (event ({}));
}

const char* const cornerNames[] = { "Warm Pad", "Glass Bells", "", "Slow Strings Ens" };
const char* const presetNames[] = { "Warm Pad", "Glass Bells", "Bass Drive", "Brass Stack", "Slow Strings Ens",
                                    "Pluck Echo", "Init Program", "Wide Sync", "Noise Sweep" };

/** Corners and presets named in Hebrew (one with points under its letters), Arabic and Korean. */
const char* const otherCornerNames[] = { "\xd7\xa9\xd6\xb8\xd7\x81\xd7\x9c\xd7\x95\xd6\xb9\xd7\x9d", "العربية", "", "Pads עברית 2" };
const char* const otherPresetNames[] = { "עברית", "العربية", "Bass Drive", "한국어 Pad", "Pads עברית 2",
                                         "\xd7\xa9\xd6\xb8\xd7\x81\xd7\x9c\xd7\x95\xd6\xb9\xd7\x9d gjpqy", "Init Program", "Wide Sync", "Noise Sweep" };

/** Corners named as long as a name may be, wider than their places in a small window. */
const char* const longCornerNames[] = { "WWWWWWWWWWWWWWWW", "Warm Wide String", "", "MMMMMMMMMMMMMMMM" };

void paintNamedPage (juce::Graphics& g, Area area, const char* const (&cornerNames)[4], const char* const (&presetNames)[9])
{
    ScopedSynth synth;
    Snapshot::ScopedLookAndFeel lookAndFeel;
    PresetBlenderComponent page;
    page.setBounds (area.withZeroOrigin());
    page.setVisible (true);

    auto& list = page.getPresetList();
    for (std::uint64_t n = 0; n < std::size (presetNames); ++n)
    {
        auto* row = list.getRowComponent (n);
        row->getNameLabel().setText (juce::String::fromUTF8 (presetNames[n]), juce::dontSendNotification);
        row->setCategory ((std::uint8_t) ((n * 5) % 14));
    }
    list.selectRow ({ 0, 4 }, false);

    auto& pad = page.getPad();
    for (std::size_t k = 0; k < PresetBlenderComponent::kCornerCount; ++k)
    {
        pad.setQuadrantLabel (juce::String::fromUTF8 (cornerNames[k]), k);
        // As the page shows a name that arrives: fitted to the button.
        auto& button = page.getCornerButton (k);
        button.setButtonText (PresetBlenderDisplayComponent::fittedCornerName (juce::String::fromUTF8 (cornerNames[k]),
                                                                               button.getFont(), button.getTextArea()));
        pad.setCornerNeed (k, juce::String::fromUTF8 (cornerNames[k]).isEmpty() ? PresetBlenderDisplayComponent::CornerNeed::preset
                                                                                : PresetBlenderDisplayComponent::CornerNeed::nothing);
    }
    Vesk12Synth::getInstance()->getPresetBlender().setEffectsSource (1);
    const auto padArea = pad.getArea();
    pressPadAt (pad, { padArea.getX() + padArea.getWidth() * 2 / 3, padArea.getY() + padArea.getHeight() / 3 });

    Snapshot::paintComponent (page, g, area);
}

void paintPage (juce::Graphics& g, Area area)
{
    paintNamedPage (g, area, cornerNames, presetNames);
}

/** The pad alone at the smallest window's size, two corners needing a preset, one whose
    preset could not be read and one waiting for the instrument's link: the longest hint the
    pad says. */
void paintWaitingPad (juce::Graphics& g, Area area)
{
    using Need = PresetBlenderDisplayComponent::CornerNeed;
    Snapshot::ScopedLookAndFeel lookAndFeel;
    PresetBlenderDisplayComponent pad;
    pad.setBounds (area.withZeroOrigin());
    pad.setCornerNeed (0, Need::link);
    pad.setCornerNeed (1, Need::readable);
    pad.setCornerNeed (2, Need::preset);
    pad.setCornerNeed (3, Need::preset);
    Snapshot::paintComponent (pad, g, area);
}

/** The notice of a listed bank file another program deleted, with the corners that took their
    presets from it joined to it as the page tells them (one box for one bank), over the page. */
void paintBankGone (juce::Graphics& g, Area area)
{
    paintNamedPage (g, area, cornerNames, presetNames);
    Snapshot::ScopedLookAndFeel lookAndFeel;
    juce::Component page;
    page.setBounds (area.withZeroOrigin());
    const auto box = MessageBoxes::make ("Bank file changed",
                                         "The bank file 'Pads and Strings' is gone: another program renamed, moved or deleted it. The "
                                         "blender now shows 'Synth Bank H'.\n\nCorners 1, 2 and 4 are empty. The bank 'Pads and "
                                         "Strings' could not be read: its file is missing. Put another preset on them to blend.",
                                         { "OK" }, &page);
    Snapshot::paintBoxOver (*box, g, area);
}

const bool PresetBlenderSubjectsRegistered = [] {
    Snapshot::add ({ "pad/hint-waiting", "PresetBlenderDisplayComponent at its smallest: corners 3 and 4 empty, corner 2 unreadable, corner 1 waiting for the link",
                     330, 390, paintWaitingPad });
    Snapshot::add ({ "page/preset-blender",
                     "PresetBlenderComponent at the window's default content size: three corners named, the third empty, FX 2 on",
                     984, 616, paintPage });
    Snapshot::add ({ "page/preset-blender-right-to-left", "PresetBlenderComponent with corners and presets named in Hebrew (with points), Arabic and Korean",
                     984, 616, [] (juce::Graphics& g, Area area) { paintNamedPage (g, area, otherCornerNames, otherPresetNames); } });
    Snapshot::add ({ "page/preset-blender-bank-gone",
                     "the one box telling of a listed bank file another program deleted and of the corners it leaves empty, over the page",
                     760, 416, paintBankGone });
    Snapshot::add ({ "page/preset-blender-small", "PresetBlenderComponent at the window's smallest content size", 760, 416,
                     paintPage });
    Snapshot::add ({ "page/preset-blender-long-names",
                     "PresetBlenderComponent at the window's smallest content size, corners named as long as names go",
                     760, 416, [] (juce::Graphics& g, Area area) { paintNamedPage (g, area, longCornerNames, presetNames); } });
    return true;
}();
} // namespace
} // namespace preset_blender_subjects
