#include "RootComponent.h"

#include "AppConstants.h"
#include "Effects/EffectsSectionComponent.h"
#include "Tabs/ArpeggiatorComponent.h"
#include "Tabs/ControlSequencerComponent.h"
#include "Tabs/OverviewComponent.h"
#include "Tabs/PresetBlender/PresetBlenderComponent.h"
#include "Tabs/PresetManager/PresetManagerComponent.h"
#include "Tabs/Settings/SettingsPageOverview.h"
#include "UI/DrawnPictures.h"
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

    for (auto* strip : { &leftSide, &rightSide })
        strip->setImage (BinaryData::side_strip_png, BinaryData::side_strip_pngSize);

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
    veils.clear();
}

RootComponent::UnlinkedVeil::UnlinkedVeil (juce::Component& part) : covered (part)
{
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
    covered.addAndMakeVisible (this);
    setBounds (covered.getLocalBounds());
    covered.addComponentListener (this);
}

RootComponent::UnlinkedVeil::~UnlinkedVeil()
{
    covered.removeComponentListener (this);
    covered.removeChildComponent (this);
}

void RootComponent::UnlinkedVeil::paint (juce::Graphics& g)
{
    // As the part drawn at kUnlinkedAlpha over the window's background.
    g.fillAll (juce::Colour (kBackgroundArgb).withAlpha (1.0f - kUnlinkedAlpha));
}

void RootComponent::UnlinkedVeil::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        setBounds (covered.getLocalBounds());
}

void RootComponent::UnlinkedVeil::componentChildrenChanged (juce::Component&)
{
    // Stays over parts the covered one adds later.
    if (covered.getIndexOfChildComponent (this) != covered.getNumChildComponents() - 1)
        toFront (false);
}

bool RootComponent::isShownUnlinked (const juce::Component& component)
{
    for (auto* child : component.getChildren())
        if (dynamic_cast<const UnlinkedVeil*> (child) != nullptr && child->isVisible())
            return true;
    return false;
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
    veils.clear();
    if (! linked)
        for (auto* editor : getInstrumentEditors())
            veils.push_back (std::make_unique<UnlinkedVeil> (*editor));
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
    // The pictures of the page that went are let go once the window has drawn the new one.
    DrawnPictures::sweepAfterWholePaint (*this);
}

void RootComponent::navigationControllerChanged()
{
    auto* controller = getNavigationController();
    if (controller != nullptr && ! getChildElements().empty())
        controller->showElement (getChildElements().front());
}
