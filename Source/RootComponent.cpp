#include "RootComponent.h"

#include "Effects/EffectsSectionComponent.h"
#include "Tabs/ArpeggiatorComponent.h"
#include "Tabs/ControlSequencerComponent.h"
#include "Tabs/OverviewComponent.h"
#include "Tabs/PresetBlender/PresetBlenderComponent.h"
#include "Tabs/PresetManager/PresetManagerComponent.h"
#include "Tabs/Settings/SettingsPageOverview.h"
#include "UI/LayoutHelpers.h"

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
}

RootComponent::~RootComponent() = default;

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
