/*
 * Builds the overview page: it creates the eleven sections, a dimming overlay and a framed holder,
 * and lays them all out again on every resize. resized picks the level of detail from the page
 * size (full when isLargeSize holds, compact otherwise) and packs the sections into a grid above
 * the footer. On a compact page with a zoomed section, it raises the overlay, holder and section
 * in that order and sizes the section to its own full-detail shape. Every zoom change goes through
 * setZoomedSection, which relays the page; mouseDown, Escape, the overlay's click and
 * showChildElement all reach it. Each layout ends by refitting the text sizing groups, with the
 * zoomed section's texts fitted apart from the rest.
 */
#include "Tabs/OverviewComponent.h"

#include "Tabs/DCO1Section.h"
#include "Tabs/DCO2Section.h"
#include "Tabs/EnvelopeSection.h"
#include "Tabs/LFOSection.h"
#include "Tabs/ModMatrixSection.h"
#include "Tabs/PortamentoSection.h"
#include "Tabs/SectionGridLayout.h"
#include "Tabs/VCAHPFSection.h"
#include "Tabs/VCFSection.h"
#include "UI/LayoutHelpers.h"

#include <BinaryData.h>

namespace
{
// The dimming colour of the overlay shown behind a zoomed section.
const juce::Colour overlayColour = juce::Colour (49, 49, 49).withAlpha (0.8f);
// Level-of-detail numbers given to setLevelOfDetail and getSizeForLevelOfDetail: 2 for full
// detail, 0 for compact.
constexpr int fullDetail = 2;
constexpr int compactDetail = 0;
} // namespace

// ------------------------------------------------------------------ the holder
OverviewComponent::HolderComp::HolderComp()
{
    // Both side strips show the same picture; resized gives each a band holderSideWidth pixels
    // wide.
    for (auto* strip : { &leftSide, &rightSide })
    {
        strip->setImage (BinaryData::side_strip_png, BinaryData::side_strip_pngSize);
        addAndMakeVisible (*strip);
    }

    // The frame gets holderFrameInset (16) for each of its four insets.
    frame.setImage (BinaryData::holder_frame_png, BinaryData::holder_frame_pngSize, holderFrameInset, holderFrameInset,
                    holderFrameInset, holderFrameInset);
    backgroundTile = juce::ImageCache::getFromMemory (BinaryData::background_tile_png, BinaryData::background_tile_pngSize);
    setOpaque (true);
}

OverviewComponent::HolderComp::~HolderComp() = default;

void OverviewComponent::HolderComp::paint (juce::Graphics& g)
{
    // The tile fills the whole holder before the frame is drawn over it.
    g.setTiledImageFill (backgroundTile, 0, 0, 1.0f);
    g.fillRect (getLocalBounds());
    frame.draw (g, getLocalBounds());
}

void OverviewComponent::HolderComp::resized()
{
    // Cuts holderSideWidth (10) pixels off each side for the strips. The middle is left empty,
    // because the zoomed section is a sibling raised above the holder and covers it.
    const auto [left, rest] = sliceLeft (holderSideWidth, getLocalBounds(), 0);
    const auto [middle, right] = sliceRight (holderSideWidth, rest, 0);
    juce::ignoreUnused (middle);
    leftSide.setBounds (left);
    rightSide.setBounds (right);
}

// ------------------------------------------------------------------ layout maths
juce::Rectangle<int> OverviewComponent::zoomedBoundsFor (juce::Rectangle<int> page, GridLayout::Size fullSize)
{
    // A grid with no rows or no columns has no shape to fit, so the zoom gets empty bounds instead
    // of a division by zero.
    if (fullSize.rows <= 0 || fullSize.columns <= 0)
        return {};

    // Example: 6 columns by 4 rows gives a ratio of 1.5. The largest 1.5:1 rectangle in the page
    // then loses zoomMargin (40) on every side.
    const float ratio = static_cast<float> (fullSize.columns) / static_cast<float> (fullSize.rows);
    return fitRectangleToAspectRatio (ratio, page).reduced (zoomMargin);
}

juce::Rectangle<int> OverviewComponent::holderBoundsFor (juce::Rectangle<int> zoomedSection)
{
    // Grows by 10 on the left and right and by 5 on the top and bottom. A 400 x 300 section thus
    // gets a 420 x 310 holder, with the side strips just outside the section's edges.
    return zoomedSection.expanded (holderSideWidth, holderFrameHeight);
}

// ------------------------------------------------------------------ the page
OverviewComponent::OverviewComponent()
{
    setOpaque (true);
    setTitle ("Overview");
    // Escape reaches the page from whatever inside it has the focus.
    setWantsKeyboardFocus (true);

    backgroundTile = juce::ImageCache::getFromMemory (BinaryData::background_tile_png, BinaryData::background_tile_pngSize);
    addAndMakeVisible (footer);

    // Each section is shared: sections holds it for layout, and zoomedSection shares it while it
    // is zoomed.
    auto lfo1 = std::make_shared<LFO1Section>();
    auto lfo2 = std::make_shared<LFO2Section>();
    auto dco1 = std::make_shared<DCO1Section>();
    auto dco2 = std::make_shared<DCO2Section>();
    auto vcaHpf = std::make_shared<VCAHPFSection>();
    auto vcf = std::make_shared<VCFSection>();
    auto portamento = std::make_shared<PortamentoSection>();
    auto vcaEnvelope = std::make_shared<VCAEnvelopeSection>();
    auto vcfEnvelope = std::make_shared<VCFEnvelopeSection>();
    auto modEnvelope = std::make_shared<ModEnvelopeSection>();
    auto modMatrix = std::make_shared<ModMatrixSection>();

    // This order is the grid's layout order and the order mouseDown searches.
    sections = { lfo1, lfo2, dco1, dco2, vcaHpf, vcf, portamento, vcaEnvelope, vcfEnvelope, modEnvelope, modMatrix };
    for (auto& section : sections)
        addAndMakeVisible (*section);

    overlay.setColour (overlayColour);
    // Shown only behind a zoomed section: a press anywhere on the dimmed page, the footer
    // included, closes the zoom and reaches nothing under it.
    overlay.setInterceptsMouseClicks (true, false);
    // A press on the overlay clears the zoom; the relayout that follows hides the overlay again.
    overlay.onClick = [this] (const juce::MouseEvent&) { setZoomedSection (nullptr); };
    overlay.setWantsKeyboardFocus (true);
    // Added hidden; resized shows the overlay and the holder only while a section is zoomed on a
    // compact page.
    addChildComponent (overlay);

    // The shadower draws the drop shadow around the holder wherever the holder is placed.
    shadower.setOwner (&holder);
    addChildComponent (holder);

    // sectionTexts follows this order. Every section gets its title group here; the other groups
    // are filled below only for the section types that supply them.
    const std::initializer_list<SectionComponent*> inListOrder { lfo1.get(), lfo2.get(), dco1.get(), dco2.get(),
                                                                vcaHpf.get(), vcf.get(), portamento.get(), vcaEnvelope.get(),
                                                                vcfEnvelope.get(), modEnvelope.get(), modMatrix.get() };
    for (auto* section : inListOrder)
    {
        SectionTexts texts;
        texts.section = section;
        texts.titles = section->getTitleSizingGroup();
        sectionTexts.push_back (std::move (texts));
    }

    // Finds a section's entry by pointer. A section missing from sectionTexts asserts in debug
    // builds and falls back to the first entry.
    const auto textsOf = [this] (const juce::Component* section) -> SectionTexts& {
        for (auto& texts : sectionTexts)
            if (texts.section == section)
                return texts;
        jassertfalse;
        return sectionTexts.front();
    };

    // The LFOs supply captions and buttons, and the DCOs add drop-downs. VCA/HPF and VCF supply
    // captions and buttons, portamento captions and drop-downs. The envelopes supply drop-downs
    // and envelope captions, and the matrix drop-downs only.
    for (auto* lfo : std::initializer_list<LFOSection*> { lfo1.get(), lfo2.get() })
    {
        textsOf (lfo).captions = lfo->getCaptionSizingGroup();
        textsOf (lfo).buttons = lfo->getButtonSizingGroup();
    }
    textsOf (dco1.get()).captions = dco1->getCaptionSizingGroup();
    textsOf (dco1.get()).buttons = dco1->getButtonSizingGroup();
    textsOf (dco1.get()).dropDowns = dco1->getDropDownSizingGroup();
    textsOf (dco2.get()).captions = dco2->getCaptionSizingGroup();
    textsOf (dco2.get()).buttons = dco2->getButtonSizingGroup();
    textsOf (dco2.get()).dropDowns = dco2->getDropDownSizingGroup();
    textsOf (vcaHpf.get()).captions = vcaHpf->getCaptionSizingGroup();
    textsOf (vcaHpf.get()).buttons = vcaHpf->getButtonSizingGroup();
    textsOf (vcf.get()).captions = vcf->getCaptionSizingGroup();
    textsOf (vcf.get()).buttons = vcf->getButtonSizingGroup();
    textsOf (portamento.get()).captions = portamento->getCaptionSizingGroup();
    textsOf (portamento.get()).dropDowns = portamento->getDropDownSizingGroup();
    for (auto* envelope : std::initializer_list<EnvelopeSection*> { vcaEnvelope.get(), vcfEnvelope.get(), modEnvelope.get() })
    {
        textsOf (envelope).dropDowns = envelope->getDropDownSizingGroup();
        textsOf (envelope).envelopeCaptions = envelope->getCaptionSizingGroup();
    }
    textsOf (modMatrix.get()).dropDowns = modMatrix->getDropDownSizingGroup();

    for (auto& texts : sectionTexts)
    {
        texts.captions.showAlikeByFormCount();
        texts.envelopeCaptions.showAlikeByFormCount();
    }
}

// The shadower follows the holder through a weak reference, so the holder may go first.
OverviewComponent::~OverviewComponent() = default;

// The shared pointers are compared, so zooming the same section again, or clearing when nothing is
// zoomed, returns without a relayout.
void OverviewComponent::setZoomedSection (std::shared_ptr<SizedLODComponent> section)
{
    if (section == zoomedSection)
        return;

    zoomedSection = std::move (section);
    // resized applies the change; on a large page it calls back here with null.
    resized();
}

void OverviewComponent::paint (juce::Graphics& g)
{
    g.setTiledImageFill (backgroundTile, 0, 0, 1.0f);
    g.fillRect (getLocalBounds());
}

void OverviewComponent::resized()
{
    const auto bounds = getLocalBounds();
    // Below 10 pixels in either direction nothing is moved, and every child keeps its place, the
    // zoom included.
    if (bounds.getWidth() < minimumSize || bounds.getHeight() < minimumSize)
        return;

    const bool large = isLargeSize (bounds.getWidth(), bounds.getHeight());
    // A large page already shows every section at full detail, so the zoom is dropped. The nested
    // setZoomedSection call then runs resized again without it.
    if (large && zoomedSection != nullptr)
    {
        setZoomedSection (nullptr);
        return; // laid out by the call above
    }

    // Every section, the zoomed one included, first takes the page's level; the zoomed one is
    // raised to full detail further down.
    const int level = large ? fullDetail : compactDetail;
    for (auto& section : sections)
        section->setLevelOfDetail (level);

    // The bottom footerHeight (100) pixels go to the footer and the rest to the grid.
    const auto [sectionsArea, footerArea] = sliceBottom (footerHeight, bounds, 0);
    footer.setBounds (footerArea);

    // A page too low for the footer leaves the sections where they were: the search
    // finds nothing in an empty area and gives up at once.
    SectionList list;
    for (auto& section : sections)
        list.push_back (section.get());
    const SectionCellShape shape = large ? SectionCellShape (fullCellAspect)
                                         : SectionCellShape (compactCellAspect, compactSmallCellAspect, compactSmallCellWidth);
    layoutSectionsInGrid (list, sectionsArea, shape);

    // On a compact page the sections and their children take no clicks, so a press on a section
    // reaches this page's mouseDown, which zooms it.
    for (auto& section : sections)
        section->setInterceptsMouseClicks (large, large);

    if (! large && zoomedSection != nullptr)
    {
        // The stacking order matters: the overlay goes over the grid and footer, the holder over
        // the overlay, and the section over the holder. The section is raised last, and with
        // focus, so it ends on top.
        overlay.setBounds (bounds);
        overlay.setVisible (true);
        overlay.toFront (true);
        holder.toFront (false);
        zoomedSection->toFront (true);
        holder.setVisible (true);

        // Undoes the compact level and the disabled clicks just applied to every section.
        zoomedSection->setLevelOfDetail (fullDetail);
        zoomedSection->setInterceptsMouseClicks (true, true);

        // The section is sized from its full-detail grid shape, not from the cell the grid gave
        // it.
        const auto sectionBounds = zoomedBoundsFor (bounds, zoomedSection->getSizeForLevelOfDetail (fullDetail));
        zoomedSection->setBounds (sectionBounds);
        holder.setBounds (holderBoundsFor (sectionBounds));
    }
    else
    {
        // No zoom, or a large page: the overlay and holder are hidden.
        holder.setVisible (false);
        overlay.setVisible (false);
    }

    // Refitted after every layout, since the fonts depend on the bounds just set.
    fitSizingGroups();
}

// Merges another section's groups into these, group by group.
void OverviewComponent::SectionTexts::addAll (const SectionTexts& other)
{
    titles.addAll (other.titles);
    captions.addAll (other.captions);
    buttons.addAll (other.buttons);
    dropDowns.addAll (other.dropDowns);
    envelopeCaptions.addAll (other.envelopeCaptions);
}

void OverviewComponent::SectionTexts::setButtonTextInsets (int inset)
{
    // The same inset is applied on all four sides of each button's text.
    for (auto* button : buttons.getComponents())
        button->setTextInsets (juce::BorderSize<int> (inset));
}

void OverviewComponent::SectionTexts::fit()
{
    // Every group uses the same heights: minimum 0, threshold 16, maximum 40.
    titles.fitLegibleText (textMinimumHeight, textThresholdHeight, textMaximumHeight, legibleTextHeight);
    captions.fitLegibleText (textMinimumHeight, textThresholdHeight, textMaximumHeight, legibleTextHeight);
    buttons.fitLegibleText (textMinimumHeight, textThresholdHeight, textMaximumHeight, legibleTextHeight);
    dropDowns.fitLegibleText (textMinimumHeight, textThresholdHeight, textMaximumHeight, legibleTextHeight);
    envelopeCaptions.fitLegibleText (textMinimumHeight, textThresholdHeight, textMaximumHeight, legibleTextHeight);
}

void OverviewComponent::fitSizingGroups()
{
    // A zoomed section is sized on its own: the compact sections behind it would otherwise
    // hold its texts to their small font.
    SectionTexts behind;
    // Stays null when nothing is zoomed; every section is then fitted as one set.
    const SectionTexts* zoomed = nullptr;
    for (const auto& texts : sectionTexts)
    {
        if (texts.section == zoomedSection.get())
            zoomed = &texts;
        else
            behind.addAll (texts);
    }

    // A compact section's button is small: its caption takes the face but for the thin
    // border, so that it still reaches a font whose capitals can be read. A group whose
    // common font comes out lower than that shows no text (the smallest page shows the
    // buttons alone).
    const bool large = isLargeSize (getWidth(), getHeight());
    // On a compact page the buttons behind the zoom get an inset of 2 instead of the default.
    behind.setButtonTextInsets (large ? VeskButton::defaultTextInset : compactButtonTextInset);
    behind.fit();
    if (zoomed != nullptr)
    {
        // A copy, since zoomed points into sectionTexts through a const pointer. It is fitted with
        // the default button inset, as at full detail.
        auto alone = *zoomed;
        alone.setButtonTextInsets (VeskButton::defaultTextInset);
        alone.fit();
    }
}

void OverviewComponent::mouseDown (const juce::MouseEvent& e)
{
    // While a section is zoomed, any press that reaches the page clears the zoom.
    if (zoomedSection != nullptr)
    {
        setZoomedSection (nullptr);
        return;
    }

    // The position is taken in page coordinates, the same space as the sections' bounds.
    const auto position = e.getEventRelativeTo (this).getPosition();
    std::shared_ptr<SizedLODComponent> hit;
    // The last section whose bounds contain the point wins. A press on the footer or between
    // sections finds none, and setting null when nothing is zoomed changes nothing.
    for (auto& section : sections)
        if (section->getBounds().contains (position))
            hit = section;

    setZoomedSection (hit);
}

bool OverviewComponent::keyPressed (const juce::KeyPress& key)
{
    // Only Escape (key code 27) is consumed; every other key passes on.
    if (key.getKeyCode() != escapeKeyCode)
        return false;

    setZoomedSection (nullptr);
    // Escape is consumed even when no zoom was open.
    return true;
}

void OverviewComponent::showChildElement (NavigationController::Element*)
{
    // Any navigation to the page starts it without a zoom.
    setZoomedSection (nullptr);
}

void OverviewComponent::navigationControllerChanged() {}
