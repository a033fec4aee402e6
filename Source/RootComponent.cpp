#include "RootComponent.h"

#include "AppConstants.h"
#include "Effects/EffectsSectionComponent.h"
#include "Tabs/ArpeggiatorComponent.h"
#include "Tabs/ControlSequencerComponent.h"
#include "Tabs/OverviewComponent.h"
#include "Tabs/PresetBlender/PresetBlenderComponent.h"
#include "Tabs/PresetManager/PresetManagerComponent.h"
#include "Tabs/Settings/SettingsPageOverview.h"
#include "UI/LayoutHelpers.h"
#include "UI/MessageBoxes.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

namespace
{
template <typename Page>
std::shared_ptr<NavigationController::Element> makePage (const juce::String&)
{
    return std::make_shared<Page>();
}
} // namespace

const std::vector<RootComponent::PageEntry>& RootComponent::pageTable()
{
    // Tab order.
    static const std::vector<PageEntry> table {
        { "Overview",          makePage<OverviewComponent> },
        { "Preset Manager",    makePage<PresetManagerComponent> },
        { "Preset Blender",    makePage<PresetBlenderComponent> },
        { "Effects",           makePage<EffectsSectionComponent> },
        { "Control Sequencer", makePage<ControlSequencerComponent> },
        { "Arpeggiator",       makePage<ArpeggiatorComponent> },
        { "Settings",          makePage<SettingsPageOverview> },
    };
    return table;
}

RootComponent::RootComponent()
{
    setOpaque (true);

    const auto side = juce::ImageCache::getFromMemory (BinaryData::side_strip_png, BinaryData::side_strip_pngSize);
    for (auto* strip : { &leftSide, &rightSide })
        strip->setImage (side, juce::RectanglePlacement::stretchToFit);

    addAndMakeVisible (leftSide);
    addAndMakeVisible (rightSide);
    addAndMakeVisible (statusBar);

    for (const auto& entry : pageTable())
        addChildElement (entry.factory (entry.title));

    // Pages stay hidden until they are shown.
    for (const auto& page : getChildElements())
        addChildComponent (page.get());

    if (auto* synth = Vesk12Synth::getInstance())
    {
        synth->addActionListener (this);
        registeredWith = synth;
    }
    showLinkState();
}

RootComponent::~RootComponent()
{
    if (auto* broadcaster = registeredWith.get())
        broadcaster->removeActionListener (this);
    // The pages outlive this object's members.
    for (auto* editor : getInstrumentEditors())
        editor->setComponentEffect (nullptr);
}

void RootComponent::UnlinkedLook::applyEffect (juce::Image& image, juce::Graphics& g, float, float alpha)
{
    g.setOpacity (alpha);
    g.drawImageAt (image, 0, 0);
    g.setColour (juce::Colour (kBackgroundArgb).withAlpha ((1.0f - kUnlinkedAlpha) * alpha));
    g.fillRect (image.getBounds());
}

std::vector<juce::Component*> RootComponent::getInstrumentEditors() const
{
    std::vector<juce::Component*> editors;
    for (const auto& page : getChildElements())
    {
        if (auto* settings = dynamic_cast<SettingsPageOverview*> (page.get()))
        {
            editors.push_back (&settings->getRoutingTab());
            editors.push_back (&settings->getMiscTab());
        }
        else if (auto* blender = dynamic_cast<PresetBlenderComponent*> (page.get()))
        {
            editors.push_back (&blender->getPad());
        }
        else if (dynamic_cast<PresetManagerComponent*> (page.get()) == nullptr)
        {
            // Every other page edits the sound in the instrument.
            editors.push_back (page.get());
        }
    }
    return editors;
}

void RootComponent::showLinkState()
{
    auto* synth = Vesk12Synth::getInstance();
    const bool linked = synth != nullptr && synth->takesEdits();
    for (auto* editor : getInstrumentEditors())
        editor->setComponentEffect (linked ? nullptr : &unlinkedLook);
}

void RootComponent::actionListenerCallback (const juce::String& message)
{
    if (message == Vesk12SynthConnectionStateChange)
        showLinkState();
    else if (message == ConnectionDataUnreadMessageID)
        tellUnreadConnectionData();
}

void RootComponent::tellUnreadConnectionData()
{
    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr || ! synth->isConnected())
        return;
    const auto unread = synth->getUnreadConnectionData();
    if (unread.isEmpty())
        return;
    MessageBoxes::tell ("Not everything was read",
                        "The instrument did not answer when asked for " + unread.joinIntoString (", ")
                            + ". What the pages show of it may not be this instrument's. "
                              "\"Resync\" on the Settings page asks for it again.",
                        this);
}

RootComponent::Layout RootComponent::layoutFor (juce::Rectangle<int> bounds)
{
    Layout layout;
    const auto [left, afterLeft] = sliceLeft (kSideStripWidth, bounds, 0);
    const auto [middle, right] = sliceRight (kSideStripWidth, afterLeft, 0);
    const auto [top, rest] = sliceTop (kStatusBarHeight, middle, 0);
    layout.leftSide = left;
    layout.rightSide = right;
    layout.statusBar = top;
    layout.page = rest;
    return layout;
}

void RootComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (kBackgroundArgb));
}

void RootComponent::resized()
{
    const auto layout = layoutFor (getLocalBounds());
    leftSide.setBounds (layout.leftSide);
    rightSide.setBounds (layout.rightSide);
    statusBar.setBounds (layout.statusBar);

    if (currentPage != nullptr)
        currentPage->setBounds (layout.page);
}

void RootComponent::showChildElement (NavigationController::Element* child)
{
    for (const auto& page : getChildElements())
    {
        const bool chosen = page.get() == child;
        page->setVisible (chosen);
        if (chosen)
            currentPage = page;
    }

    resized();
}

void RootComponent::navigationControllerChanged()
{
    auto* controller = getNavigationController();
    if (controller != nullptr && ! getChildElements().empty())
        controller->showElement (getChildElements().front());
}
