// Snapshot subjects of the main window's content (tab bar, root page, status bar) and of
// the status bar for each model, drawn with the real components on a synth model that has
// no instrument: the program and name are set in its edit buffer by hand.
#include "SnapshotSubjects.h"

#include <InMemoryMidiPorts.h>
#include <Models/PresetBank.h>
#include <ProgramData.h>
#include <RootComponent.h>
#include <SysexMessages.h>
#include <Tabs/StatusBarComponent.h>
#include <UI/NavigationController.h>
#include <Vesk12Synth.h>

#include <memory>

namespace
{
using Snapshot::paintAt;
using Snapshot::caption;
using Snapshot::fillWithTile;
using Snapshot::ScopedLookAndFeel;

using Area = juce::Rectangle<int>;

/** A synth model on the operating system's ports (none opened) with a named sound in
    its edit buffer and a chosen program, and the model index set; all undone after. */
class ScopedSynth
{
public:
    ScopedSynth (const juce::String& name, int bank, int program, int modelIndex)
    {
        Vesk12Synth::createInstance();
        auto& synth = *Vesk12Synth::getInstance();
        part_t sound = Vesk12Synth::getDefaultProgram();
        setProgramName (name, sound);
        synth.updateParams (sound);
        synth.selectProgram (static_cast<std::uint8_t> (bank), static_cast<std::uint8_t> (program));
        setConnectedModelIndex (modelIndex);
    }

    ~ScopedSynth()
    {
        setConnectedModelIndex (kUnknownModelIndex);
        Vesk12Synth::deleteInstance();
    }

    JUCE_DECLARE_NON_COPYABLE (ScopedSynth)
};

/** The synth model as a second copy of the application has it: its ports opened while
    another copy is linked through them. Settings of both in a folder of their own. */
class ScopedSecondCopy
{
public:
    ScopedSecondCopy()
    {
        folder.createDirectory();
        const auto pair = ports->addDevicePair ("Sorvanta12");
        firstCopy = std::make_unique<Vesk12Synth> (ports, folder.getChildFile ("First.json"));
        Vesk12Synth::createInstance (ports, folder.getChildFile ("Second.json"));
        for (auto* copy : { firstCopy.get(), Vesk12Synth::getInstance() })
        {
            copy->openMidiInput (pair.input.identifier);
            copy->openMidiOutput (pair.output.identifier);
            copy->startHandshake();
        }
    }

    ~ScopedSecondCopy()
    {
        Vesk12Synth::deleteInstance();
        firstCopy.reset();
        folder.deleteRecursively();
    }

private:
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("sorvanta-second-copy", {}) };
    std::shared_ptr<InMemoryMidiPorts> ports = std::make_shared<InMemoryMidiPorts>();
    std::unique_ptr<Vesk12Synth> firstCopy;

    JUCE_DECLARE_NON_COPYABLE (ScopedSecondCopy)
};

void showEverything (StatusBarComponent& bar)
{
    bar.connectedHardwareChanged();
    bar.updatePresetName();
    bar.updateProgramNumber();
}

// The window's content at the area's size: tabs, status bar and side strips around the
// first page.
void paintMainWindow (juce::Graphics& g, Area area)
{
    ScopedLookAndFeel lookAndFeel;
    ScopedSynth synth ("Glass Choir", 0, 4, 1);

    auto root = std::make_shared<RootComponent>();
    NavigationController controller (root);
    controller.setBounds (area.withZeroOrigin());
    showEverything (root->getStatusBar());
    root->getStatusBar().getVoicesDisplay().setActiveVoices (0x0a5);
    paintAt (controller, g, area);
}

struct BarCase
{
    const char* note;
    const char* name;
    int bank, program, modelIndex, width;
    std::uint16_t voices;
};

// The bar for each model at the widths of the smallest, the opening and a wide window.
void paintStatusBars (juce::Graphics& g, Area area)
{
    ScopedLookAndFeel lookAndFeel;
    fillWithTile (g, area);

    const BarCase cases[] = {
        { "Sorvanta12, A5, lamps 1 3 6 8, window 1024", "Glass Choir", 0, 4, 1, 984, 0x0a5 },
        { "Sorvanta12D, H128 (the widest number), 16 letters, window 800", "MMMMMMMMMMMMMMMM", 7, 127, 2, 760, 0x0fff },
        { "Sorvanta6: six lamps, window 1280", "Bass 6", 3, 40, 3, 1240, 0x0003 },
        { "no model identified: the word mark, no voices", "Init", 0, 0, 0, 984, 0 },
    };

    int y = area.getY() + 6;
    for (const auto& c : cases)
    {
        ScopedSynth synth (c.name, c.bank, c.program, c.modelIndex);
        StatusBarComponent bar;
        bar.setBounds (0, 0, c.width, 40);
        showEverything (bar);
        bar.getVoicesDisplay().setActiveVoices (c.voices);

        caption (g, c.note, { area.getX() + 10, y, 700, 16 }, juce::Justification::centredLeft);
        y += 20;
        paintAt (bar, g, { area.getX() + 10, y, c.width, 40 });
        y += 50;
    }

    // Unlinked, as a second copy on the ports of a linked one shows it, in the narrowest bar,
    // the opening one and the widest.
    for (const int width : { 760, 984, 1240 })
    {
        ScopedSecondCopy secondCopy;
        StatusBarComponent bar;
        bar.setBounds (0, 0, width, 40);
        showEverything (bar);

        caption (g, juce::String ("another copy holds the ports, window ") + juce::String (width + 40),
                 { area.getX() + 10, y, 700, 16 }, juce::Justification::centredLeft);
        y += 20;
        paintAt (bar, g, { area.getX() + 10, y, width, 40 });
        y += 50;
    }
}

// Names whose marks reach below the baseline or that hold controls, in the bar of the
// widest window, the opening one and the smallest.
void paintStatusBarNames (juce::Graphics& g, Area area)
{
    ScopedLookAndFeel lookAndFeel;
    fillWithTile (g, area);

    const char* const names[] = { "\xd7\xa9\xd6\xb8\xd7\x81\xd7\x9c\xd7\x95\xd6\xb9\xd7\x9d", "Rock\x92n Roll",
                                  "a\x01" "b\x1b" "c\x7f" "d\x90" "e", "gjpqy \xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a",
                                  "\xd7\x90\xd7\x91\xd7\x92\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a",
                                  // Marks alone: shown as their code points, ended where the field ends.
                                  "\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81" };
    int y = area.getY() + 6;
    for (const int width : { 1860, 984, 760 })
    {
        for (auto* name : names)
        {
            ScopedSynth synth ({}, 0, 4, 1);
            // The name's bytes as they stand (a byte a Windows program wrote, say).
            part_t sound = Vesk12Synth::getDefaultProgram();
            setProgramName (std::string (name), sound);
            Vesk12Synth::getInstance()->updateParams (sound);
            // Shown as a linked instrument's sound (no port is opened; nothing is sent).
            Vesk12Synth::getInstance()->setConnectionState (ConnectionState::Connected);
            StatusBarComponent bar;
            bar.setBounds (0, 0, width, 40);
            showEverything (bar);

            caption (g, "window " + juce::String (width + 40), { area.getX() + 10, y, 700, 16 }, juce::Justification::centredLeft);
            y += 20;
            paintAt (bar, g, { area.getX() + 10, y, width, 40 });
            y += 50;
        }
    }
}

// The bar once replies nobody here asked for arrived (another program's read of a
// program), at the widths of the smallest, the opening and a wide window.
void paintStatusBarNotices (juce::Graphics& g, Area area)
{
    ScopedLookAndFeel lookAndFeel;
    fillWithTile (g, area);

    int y = area.getY() + 6;
    for (const int width : { 760, 984, 1240 })
    {
        ScopedSynth synth ("Glass Choir", 0, 4, 1);
        auto& model = *Vesk12Synth::getInstance();
        model.handleMessage (createProgramDump (model.getDeviceId(), 2, 9, Vesk12Synth::getDefaultProgram()));
        StatusBarComponent bar;
        bar.setBounds (0, 0, width, 40);
        showEverything (bar);
        bar.updateNotice();

        caption (g, "window " + juce::String (width + 40), { area.getX() + 10, y, 700, 16 }, juce::Justification::centredLeft);
        y += 20;
        paintAt (bar, g, { area.getX() + 10, y, width, 40 });
        y += 50;
    }
}

const bool MainWindowSubjectsRegistered = [] {
    Snapshot::add ({ "main-window", "the window's content: tabs, status bar and side strips around the first page", 1024, 700,
                     paintMainWindow });
    Snapshot::add ({ "status-bar", "the status bar per model: program, name, logo and voice lamps at three window widths",
                     1260, 500, paintStatusBars });
    Snapshot::add ({ "status-bar-names", "the status bar with names whose marks reach below the baseline, that hold controls or that are marks alone, at three window widths",
                     1880, 1270, paintStatusBarNames });
    Snapshot::add ({ "status-bar-notice", "the status bar telling of replies nobody asked for, at three window widths",
                     1260, 220, paintStatusBarNotices });
    return true;
}();
} // namespace
