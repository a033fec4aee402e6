#pragma once

#include "Tabs/OverviewFooterComponent.h"
#include "UI/ColouredComponent.h"
#include "UI/DropDownBox.h"
#include "UI/NavigationController.h"
#include "UI/ResizableImage.h"
#include "UI/SizedLODComponent.h"
#include "UI/TextSizingGroup.h"
#include "UI/VeskImageComponent.h"

#include <memory>
#include <vector>

/** "Overview", the first page: the eleven voice sections packed into a grid that follows
    the page's shape, and the footer strip of summaries along the bottom. A page large
    enough for every text of full detail to be legible shows every section at full detail;
    a smaller one shows them compact, and a click on one zooms it (full detail, framed,
    over a dimmed page) until a click elsewhere or Escape.

    Message thread only. */
class OverviewComponent : public NavigationController::Element
{
public:
    static constexpr int minimumSize = 10;
    /** The smallest page that shows every section at full detail: below this width the
        envelope captions at full detail fall under the legible height, and below this height
        the titles and captions stand lower than the compact page's at the opening size
        (1024 x 700), so a larger window would show smaller texts. Measured over page sizes
        up to the window's largest; the texts at full detail only grow from here. */
    static constexpr int largeWidth = 1484;
    static constexpr int largeHeight = 1090;
    static constexpr int footerHeight = 100;
    /** The shape of the sections' unit cell (SectionCellShape), one at each level of
        detail: every page size gives the cell this shape, so a larger page only gives it
        more pixels. The compact one is the shape the opening size (1024 x 700) fills best,
        with small cells as wide as the smallest window (800 x 500) allows. */
    static constexpr float compactCellAspect = 1.1f;
    static constexpr float compactSmallCellAspect = 1.4f;
    static constexpr float compactSmallCellWidth = 29.2f;
    static constexpr float fullCellAspect = 1.2f;
    static constexpr int zoomMargin = 40;
    static constexpr int holderSideWidth = 10;
    static constexpr int holderFrameHeight = 5;
    static constexpr int holderFrameInset = 16;
    static constexpr int sectionCount = 11;
    static constexpr int escapeKeyCode = 27;
    static constexpr int textMinimumHeight = 0;
    static constexpr int textThresholdHeight = 16;
    static constexpr int textMaximumHeight = 40;
    /** The text inset of a compact section's buttons, within their thin border. */
    static constexpr int compactButtonTextInset = 2;

    /** The frame behind a zoomed section: the side strips left and right, the tiled page
        background and a frame over it. Takes no clicks. */
    class HolderComp : public juce::Component
    {
    public:
        HolderComp();
        ~HolderComp() override;

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        VeskImageComponent leftSide, rightSide;   // the side picture, stretched
        ResizableImage frame;
        juce::Image backgroundTile;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HolderComp)
    };

    /** The zoomed section's bounds in a page of these bounds, for a section of this grid
        size at full detail: the largest rectangle of its shape, centred, less the margin. */
    static juce::Rectangle<int> zoomedBoundsFor (juce::Rectangle<int> page, GridLayout::Size fullSize);
    /** The holder around a zoomed section's bounds. */
    static juce::Rectangle<int> holderBoundsFor (juce::Rectangle<int> zoomedSection);
    static bool isLargeSize (int width, int height) noexcept { return width >= largeWidth && height >= largeHeight; }

    OverviewComponent();
    ~OverviewComponent() override;

    /** Zooms the section (null clears the zoom) and lays the page out again; the section
        already zoomed changes nothing. */
    void setZoomedSection (std::shared_ptr<SizedLODComponent> section);
    std::shared_ptr<SizedLODComponent> getZoomedSection() const { return zoomedSection; }

    const std::vector<std::shared_ptr<SizedLODComponent>>& getSections() const noexcept { return sections; }
    OverviewFooterComponent& getFooter() noexcept { return footer; }
    const ColouredComponent& getOverlay() const noexcept { return overlay; }
    const HolderComp& getHolder() const noexcept { return holder; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** Showing the page, whichever way, starts it without a zoom. */
    void showChildElement (NavigationController::Element* child) override;
    void navigationControllerChanged() override;

private:
    /** One section's members of the five text groups. */
    struct SectionTexts
    {
        const juce::Component* section = nullptr;
        TextSizingGroup<juce::Label> titles;
        TextSizingGroup<juce::Label> captions;
        TextSizingGroup<VeskButton> buttons;
        TextSizingGroup<DropDownBox> dropDowns;
        TextSizingGroup<juce::Label> envelopeCaptions;

        void addAll (const SectionTexts& other);
        void setButtonTextInsets (int inset);
        /** Each group at its largest common font, its texts left out below the legible height. */
        void fit();
    };

    void fitSizingGroups();

    juce::DropShadow dropShadow { juce::Colours::black, 30, { 0, 0 } };
    juce::DropShadower shadower { dropShadow };
    juce::Image backgroundTile;
    std::vector<std::shared_ptr<SizedLODComponent>> sections;
    std::shared_ptr<SizedLODComponent> zoomedSection;
    ColouredComponent overlay;
    OverviewFooterComponent footer;
    HolderComp holder;
    // Per section, in list order: the page fits them together, a zoomed section alone.
    std::vector<SectionTexts> sectionTexts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverviewComponent)
};
