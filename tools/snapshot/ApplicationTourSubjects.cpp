// Snapshot subjects of the whole window linked to the emulated instrument: "app/<page>" draws
// the window's content at its default size with one page shown, after a real handshake, so
// every page shows what the instrument reported (names, categories, versions) rather than
// values set by hand; "app/unlinked/<page>" draws the same with the ports never opened. Bank files are looked for in a temporary HOME, so the user's own
// bank folder never appears and never changes.
#include "SnapshotSubjects.h"

#include <Effects/EffectModels.h>
#include <Effects/EffectPanelLayout.h>
#include <Effects/EffectsSectionComponent.h>
#include <EmulatedInstrument.h>
#include <InMemoryMidiPorts.h>
#include <LinkTimings.h>
#include <RootComponent.h>
#include <UI/NavigationController.h>
#include <Vesk12Synth.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace
{
using Area = juce::Rectangle<int>;

constexpr int kHandshakeWaitMs = 20000;
constexpr int kSettleMs = 400;
// The device lists fill at the first scan: soon, rather than after the usual pause.
constexpr int kDeviceScanIntervalMs = 50;

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return condition();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

/** HOME in a temporary folder, the emulated instrument on in-memory ports and the synth
    model linked to it, for the length of one drawing. */
class ScopedLinkedWorld
{
public:
    ScopedLinkedWorld()
    {
        if (const char* current = std::getenv ("HOME"))
            previousHome = current;
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

        ports = std::make_shared<InMemoryMidiPorts>();
        instrument = std::make_unique<EmulatedInstrument> (ports, "Sorvanta12");
        Vesk12Synth::createInstance (ports);
    }

    /** Opens both ports as the user would and waits for the handshake and its replies. */
    void connect()
    {
        auto* synth = Vesk12Synth::getInstance();
        synth->setInputDeviceByName (instrument->getName(), false);
        synth->setOutputDeviceByName (instrument->getName(), false);
        pumpUntil ([synth] { return synth->isConnected(); }, kHandshakeWaitMs);
        settle();
    }

    ~ScopedLinkedWorld()
    {
        Vesk12Synth::deleteInstance();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        instrument.reset();
        if (previousHome)
            ::setenv ("HOME", previousHome->c_str(), 1);
        else
            ::unsetenv ("HOME");
        home.deleteRecursively();
    }

    /** What the instrument's own panel does: a change it sends to the application. */
    void frontPanelChange (int number, int value) { instrument->frontPanelChange (number, value); }

    /** Lets the replies on their way arrive and be shown. */
    void settle()
    {
        ports->waitUntilDelivered();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (kSettleMs);
    }

private:
    LinkTimings::ScopedOverride timings { kDeviceScanIntervalMs, LinkTimings::kDefaultRequestTimeoutMs };
    juce::File home { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("sorvanta-tour-home", {}) };
    std::optional<std::string> previousHome;
    std::shared_ptr<InMemoryMidiPorts> ports;
    std::unique_ptr<EmulatedInstrument> instrument;

    JUCE_DECLARE_NON_COPYABLE (ScopedLinkedWorld)
};

/** The window linked to the emulated instrument (or, without link, with its ports never
    opened), brought to its subject by prepare, once the answers it fetched came in. */
template <typename Prepare>
void paintLinkedWindow (juce::Graphics& g, Area area, Prepare&& prepare, bool link = true)
{
    Snapshot::ScopedLookAndFeel lookAndFeel;
    ScopedLinkedWorld world;

    // The window is up before the instrument answers, as when the application starts.
    auto root = std::make_shared<RootComponent>();
    NavigationController controller (root);
    controller.setBounds (area.withZeroOrigin());
    if (link)
        world.connect();
    prepare (*root, controller, world);
    // Pages fetch their rows and names when shown: let the answers come in.
    world.settle();
    Snapshot::paintComponent (controller, g, area);
}

void paintPage (std::size_t pageIndex, juce::Graphics& g, Area area, bool link = true)
{
    paintLinkedWindow (
        g, area,
        [pageIndex] (RootComponent& root, NavigationController& controller, ScopedLinkedWorld&) {
            controller.showElement (root.getChildElements().at (pageIndex));
        },
        link);
}

/** The effects page with every slot holding one effect type, its panel shown on a page. */
void paintEffectPanel (int type, int panelPage, juce::Graphics& g, Area area)
{
    paintLinkedWindow (g, area, [type, panelPage] (RootComponent& root, NavigationController& controller, ScopedLinkedWorld& world) {
        controller.showElement (root.getChildElements().at (RootComponent::indexOfPage<EffectsSectionComponent>()));
        auto& effects = root.getPage<EffectsSectionComponent>();
        for (int slot = 0; slot < EffectParameterNumbers::slotCount; ++slot)
            world.frontPanelChange (EffectParameterNumbers::type (slot), type);
        world.settle();
        effects.selectSlot (0);
        if (const auto& panel = effects.getHolder().getEffectComponent())
            effects.getRightSection().getPageSelector().setValue ((unsigned char) juce::jmin (panelPage, panel->getNumPages() - 1),
                                                                  juce::sendNotificationSync);
    });
}

const bool ApplicationTourSubjectsRegistered = [] {
    const auto& table = RootComponent::pageTable();
    for (std::size_t n = 0; n < table.size(); ++n)
    {
        const auto slug = table[n].title.toLowerCase().replaceCharacter (' ', '-');
        Snapshot::add ({ "app/" + slug,
                         "the window at 1024 x 700 linked to the emulated instrument, on the " + table[n].title + " page",
                         1024, 700, [n] (juce::Graphics& g, Area area) { paintPage (n, g, area); } });
        Snapshot::add ({ "app/unlinked/" + slug,
                         "the window at 1024 x 700 with no instrument linked, on the " + table[n].title + " page",
                         1024, 700, [n] (juce::Graphics& g, Area area) { paintPage (n, g, area, false); } });
    }

    // Every effect type's panel in the window, both pages where it has two: with --size, as
    // a small or a large window shows it.
    for (int type = fxNone + 1; type < fxSelfCal; ++type)
    {
        const juce::String name (EffectModels::getModel (type).displayName);
        const auto slug = name.toLowerCase().replaceCharacters (" /", "--");
        const int pages = EffectPanelLayout::findPage (type, 1) != nullptr ? 2 : 1;
        for (int panelPage = 0; panelPage < pages; ++panelPage)
        {
            const auto suffix = pages > 1 ? "/" + juce::String (panelPage + 1) : juce::String();
            Snapshot::add ({ "app/effects/" + slug + suffix,
                             "the window at 1024 x 700 on the effects page, every slot holding " + name
                                 + (pages > 1 ? ", page " + juce::String (panelPage + 1) : juce::String()),
                             1024, 700, [type, panelPage] (juce::Graphics& g, Area area) { paintEffectPanel (type, panelPage, g, area); } });
        }
    }
    return true;
}();
} // namespace
