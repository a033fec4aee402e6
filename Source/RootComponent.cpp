/*
 * Holds the seven pages of the root as slots that build each page only when it is first shown or
 * asked for, lays out the side strips, status bar and shown page, and covers the parts that edit
 * the instrument with veils while no instrument is linked. A slot reports each page it builds
 * through pageBuilt, which makes the page a hidden child of the root and veils it at once when
 * unlinked. The synth model's action messages drive showLinkState, which rebuilds every veil, and
 * the notice of settings that never arrived. showChildElement builds the chosen page if needed,
 * shows only it and lays it out.
 */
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

#include <typeinfo>

namespace
{
// The factory ignores the title and makes a new Page each call; the type_index lets indexOfPage
// find the row by class.
template <typename Page>
RootComponent::PageEntry row (const char* title)
{
    return { title, std::type_index (typeid (Page)), [] (const juce::String&) -> std::shared_ptr<NavigationController::Element> {
                return std::make_shared<Page>();
            } };
}
} // namespace

// Built once, on the first call; a row's index is also the index of its slot among the child
// elements.
const std::vector<RootComponent::PageEntry>& RootComponent::pageTable()
{
    // Tab order.
    static const std::vector<PageEntry> table {
        row<OverviewComponent> ("Overview"),
        row<PresetManagerComponent> ("Preset Manager"),
        row<PresetBlenderComponent> ("Preset Blender"),
        row<EffectsSectionComponent> ("Effects"),
        row<ControlSequencerComponent> ("Control Sequencer"),
        row<ArpeggiatorComponent> ("Arpeggiator"),
        row<SettingsPageOverview> ("Settings"),
    };
    return table;
}

// Linear search over the rows; the table's size it returns for an unknown class makes pageAt give
// null.
std::size_t RootComponent::indexOfPage (std::type_index type)
{
    const auto& table = pageTable();
    for (std::size_t index = 0; index < table.size(); ++index)
        if (table[index].type == type)
            return index;
    jassertfalse; // no row builds that class
    return table.size();
}

// The slots are added in table order, so child element N is the slot of row N, which slotAt and
// pageAt rely on.
RootComponent::RootComponent()
{
    setOpaque (true);

    for (auto* strip : { &leftSide, &rightSide })
        strip->setImage (BinaryData::side_strip_png, BinaryData::side_strip_pngSize);

    addAndMakeVisible (leftSide);
    addAndMakeVisible (rightSide);
    addAndMakeVisible (statusBar);

    // Only the tabs at start: a page costs its time and memory when it is first shown.
    for (const auto& entry : pageTable())
        addChildElement (std::make_shared<PageSlot> (entry.title, entry.factory,
                                                     [this] (NavigationController::Element& page) { pageBuilt (page); }));

    // The weak reference lets the destructor skip deregistering once the synth model is gone.
    if (auto* synth = Vesk12Synth::getInstance())
    {
        synth->addActionListener (this);
        registeredWith = synth;
    }
    showLinkState();
}

// Each veil's destructor unhooks itself from its covered part, so the veils are cleared while
// those parts still exist.
RootComponent::~RootComponent()
{
    if (auto* broadcaster = registeredWith.get())
        broadcaster->removeActionListener (this);
    // The pages outlive this object's members.
    veils.clear();
}

// It is a child of the part, sized to the part's local bounds, and takes no clicks, so these reach
// the part beneath.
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

// Background at alpha 0.55 over the part gives the same colour as the part at 0.45 over the
// background.
void RootComponent::UnlinkedVeil::paint (juce::Graphics& g)
{
    // As the part drawn at kUnlinkedAlpha over the window's background.
    g.fillAll (juce::Colour (kBackgroundArgb).withAlpha (1.0f - kUnlinkedAlpha));
}

// The veil is placed in the part's own coordinates, so only a change of size needs new bounds.
void RootComponent::UnlinkedVeil::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        setBounds (covered.getLocalBounds());
}

// Each time the part's children change, the veil goes back to the end of the list when it is no
// longer last, without taking focus.
void RootComponent::UnlinkedVeil::componentChildrenChanged (juce::Component&)
{
    // Stays over parts the covered one adds later.
    if (covered.getIndexOfChildComponent (this) != covered.getNumChildComponents() - 1)
        toFront (false);
}

// Only direct children count, and a hidden veil does not.
bool RootComponent::isShownUnlinked (const juce::Component& component)
{
    for (auto* child : component.getChildren())
        if (dynamic_cast<const UnlinkedVeil*> (child) != nullptr && child->isVisible())
            return true;
    return false;
}

PageSlot& RootComponent::slotAt (std::size_t index) const
{
    // Every child element is a slot: the constructor adds nothing else.
    return static_cast<PageSlot&> (*getChildElements().at (index));
}

// Asking the slot for its page builds it on the first call, which runs pageBuilt.
std::shared_ptr<NavigationController::Element> RootComponent::pageAt (std::size_t index)
{
    return index < getChildElements().size() ? slotAt (index).getPage() : nullptr;
}

std::shared_ptr<NavigationController::Element> RootComponent::builtPageAt (std::size_t index) const
{
    return index < getChildElements().size() ? slotAt (index).getBuiltPage() : nullptr;
}

// Existing veils are kept and new ones appended, so veils of pages built earlier stay.
void RootComponent::pageBuilt (NavigationController::Element& page)
{
    // Hidden until shown; under the veils' rule from its first paint.
    addChildComponent (page);
    if (! isLinked())
        for (auto* editor : editorsOf (page))
            veils.push_back (std::make_unique<UnlinkedVeil> (*editor));
}

// The checks run from the most specific page: the settings page has only two of its tabs veiled,
// the blender only its pad, the preset manager nothing.
std::vector<juce::Component*> RootComponent::editorsOf (NavigationController::Element& page)
{
    if (auto* settings = dynamic_cast<SettingsPageOverview*> (&page))
        return { &settings->getRoutingTab(), &settings->getMiscTab() };
    if (auto* blender = dynamic_cast<PresetBlenderComponent*> (&page))
        return { &blender->getPad() };
    if (dynamic_cast<PresetManagerComponent*> (&page) != nullptr)
        return {};
    // Every other page edits the sound in the instrument.
    return { &page };
}

std::vector<juce::Component*> RootComponent::getInstrumentEditors() const
{
    std::vector<juce::Component*> editors;
    for (std::size_t index = 0; index < getChildElements().size(); ++index)
        if (const auto page = builtPageAt (index))
            for (auto* editor : editorsOf (*page))
                editors.push_back (editor);
    return editors;
}

// Linked means the synth model exists and takes edits; without one, everything is veiled.
bool RootComponent::isLinked() const
{
    auto* synth = Vesk12Synth::getInstance();
    return synth != nullptr && synth->takesEdits();
}

// Rebuilds every veil from scratch: once linked, none remain; once unlinked, every built page's
// editors are covered.
void RootComponent::showLinkState()
{
    veils.clear();
    if (! isLinked())
        for (auto* editor : getInstrumentEditors())
            veils.push_back (std::make_unique<UnlinkedVeil> (*editor));
}

// Any other message is ignored.
void RootComponent::actionListenerCallback (const juce::String& message)
{
    if (message == Vesk12SynthConnectionStateChange)
        showLinkState();
    else if (message == ConnectionDataUnreadMessageID)
        tellUnreadConnectionData();
}

// Says nothing while disconnected or when everything arrived.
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

// For bounds of 800 by 600: left strip x 0 to 20, right strip x 780 to 800, both full height;
// status bar x 20 to 780, 40 high; page at (20, 40), 760 by 560.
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

    // Null before any page was shown.
    if (currentPage != nullptr)
        currentPage->setBounds (layout.page);
}

// When child is not one of the slots, chosen stays null: every built page is hidden and
// currentPage is kept.
void RootComponent::showChildElement (NavigationController::Element* child)
{
    // The chosen page is built on its first showing, before the others are hidden.
    std::shared_ptr<NavigationController::Element> chosen;
    for (std::size_t index = 0; index < getChildElements().size(); ++index)
        if (getChildElements()[index].get() == child)
            chosen = pageAt (index);

    for (std::size_t index = 0; index < getChildElements().size(); ++index)
        if (const auto page = builtPageAt (index))
            page->setVisible (page == chosen);
    if (chosen != nullptr)
        currentPage = chosen;

    resized();
    // The pictures of the page that went are let go once the window has drawn the new one.
    DrawnPictures::sweepAfterWholePaint (*this);
}

// Opens the first row's slot, the overview, as soon as a controller is set.
void RootComponent::navigationControllerChanged()
{
    auto* controller = getNavigationController();
    if (controller != nullptr && ! getChildElements().empty())
        controller->showElement (getChildElements().front());
}
