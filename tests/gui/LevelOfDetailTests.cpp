// Level of detail: how a level passes down registered child elements, and how a grid
// component lays itself out and tells its listeners, alone and nested like a voice
// section holding faders and slot items.
#include "UI/GridLODComponent.h"
#include "UI/LODComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Rect = juce::Rectangle<int>;

/** An element that writes "<name>:<level>" to a shared log when its hook runs. */
struct RecordingElement : LODElement
{
    RecordingElement (std::string elementName, std::vector<std::string>& sharedLog)
        : name (std::move (elementName)), log (sharedLog) {}

    void levelOfDetailChanged() override { log.push_back (name + ":" + std::to_string (getLevelOfDetail())); }

    std::string name;
    std::vector<std::string>& log;
};

struct GridCall
{
    GridLODComponent* source;
    GridLayout::Size gridSize;
    Rect cellSize;
};

/** A fader-like control: a level of its own plus a grid listener, as the sections use. */
struct RecordingControl : LODComponent, GridLODComponent::GridLODComponentListener
{
    RecordingControl (std::string controlName, std::vector<std::string>& sharedLog)
        : name (std::move (controlName)), log (sharedLog) {}

    void levelOfDetailChanged() override { log.push_back (name + ":" + std::to_string (getLevelOfDetail())); }

    void gridLayoutChanged (GridLODComponent* source, const GridLayout& layout, Rect cellSize) override
    {
        log.push_back (name + " told");
        calls.push_back ({ source, layout.size, cellSize });
    }

    std::string name;
    std::vector<std::string>& log;
    std::vector<GridCall> calls;
};

/** A section-like grid component: its grid grows with the level and it lays itself out
    again when the level changes at an unchanged size. */
class TestSection : public GridLODComponent
{
public:
    TestSection (std::vector<GridLayout::Size> sizesPerLevel, std::vector<juce::Component*> placed)
        : sizes (std::move (sizesPerLevel)), children (std::move (placed))
    {
        for (auto* child : children)
            addAndMakeVisible (child);
    }

    GridLayout::Size getSizeForLevelOfDetail (int level) const override
    {
        return level >= 0 && level < static_cast<int> (sizes.size()) ? sizes[static_cast<std::size_t> (level)]
                                                                      : GridLayout::Size {};
    }

    // Children side by side, one column each, over every row.
    GridLayout getGridLayoutForLevelOfDetail (int level) override
    {
        ++layoutsBuilt;
        GridLayout layout (getSizeForLevelOfDetail (level));
        for (std::size_t i = 0; i < children.size(); ++i)
            layout.add (children[i], static_cast<int> (i), 0, 1, layout.size.rows);
        return layout;
    }

    void levelOfDetailChanged() override { resized(); }

    int layoutsBuilt = 0;

private:
    std::vector<GridLayout::Size> sizes;
    std::vector<juce::Component*> children;
};
} // namespace

TEST (LevelOfDetail, ChildrenAreUpdatedBeforeTheParentAndOnlyWhenTheirLevelChanges)
{
    std::vector<std::string> log;
    RecordingElement parent ("parent", log), first ("first", log), second ("second", log), grandchild ("grandchild", log);
    parent.addChildElement (&first);
    parent.addChildElement (&second);
    first.addChildElement (&grandchild);

    // The level already held: nothing is told and no child is visited.
    second.setLevelOfDetail (1);
    log.clear();
    parent.setLevelOfDetail (0);
    EXPECT_TRUE (log.empty());
    EXPECT_EQ (second.getLevelOfDetail(), 1);

    // A child already at the new level stops the walk there: its own child is not visited.
    first.setLevelOfDetail (2);
    grandchild.setLevelOfDetail (0);
    log.clear();
    parent.setLevelOfDetail (2);
    EXPECT_EQ (log, (std::vector<std::string> { "second:2", "parent:2" }));
    EXPECT_EQ (grandchild.getLevelOfDetail(), 0);

    // A change reaches the whole tree, deepest first.
    log.clear();
    parent.setLevelOfDetail (1);
    EXPECT_EQ (log, (std::vector<std::string> { "grandchild:1", "first:1", "second:1", "parent:1" }));
}

TEST (LevelOfDetail, ChildrenAreListedOnceAndKeepTheirLevelUntilTheNextChange)
{
    std::vector<std::string> log;
    RecordingElement parent ("parent", log), late ("late", log);
    parent.setLevelOfDetail (2);

    parent.addChildElement (&late);
    parent.addChildElement (&late);
    EXPECT_EQ (late.getLevelOfDetail(), 0);

    log.clear();
    parent.setLevelOfDetail (1);
    EXPECT_EQ (log, (std::vector<std::string> { "late:1", "parent:1" }));

    // Any int is accepted as a level.
    parent.setLevelOfDetail (-3);
    EXPECT_EQ (late.getLevelOfDetail(), -3);
}

TEST (LevelOfDetail, GridComponentLaysOutOnResizeAndTellsListenersNewestFirst)
{
    std::vector<std::string> log;
    RecordingControl a ("A", log), b ("B", log);
    TestSection section ({ { 2, 2 }, { 4, 2 } }, { &a, &b });

    section.addListener (&a);
    section.addListener (&b);
    section.addListener (&a);
    section.addListener (nullptr);

    // Size 0 x 0 still builds and applies a layout and reports an empty cell.
    section.resized();
    EXPECT_EQ (section.layoutsBuilt, 1);
    EXPECT_EQ (log, (std::vector<std::string> { "B told", "A told" }));
    ASSERT_EQ (a.calls.size(), 1u);
    EXPECT_EQ (a.calls[0].cellSize, Rect());

    log.clear();
    section.setBounds (0, 0, 100, 50);
    EXPECT_EQ (log, (std::vector<std::string> { "B told", "A told" }));
    EXPECT_EQ (a.getBounds(), Rect (0, 0, 50, 50));
    EXPECT_EQ (b.getBounds(), Rect (50, 0, 50, 50));
    ASSERT_EQ (b.calls.size(), 2u);
    EXPECT_EQ (b.calls[1].source, &section);
    EXPECT_EQ (b.calls[1].gridSize, (GridLayout::Size { 2, 2 }));
    EXPECT_EQ (b.calls[1].cellSize, Rect (0, 0, 50, 25));

    EXPECT_EQ (section.getCurrentSize(), (GridLayout::Size { 2, 2 }));

    // A removed listener hears nothing more.
    section.removeListener (&b);
    log.clear();
    section.setBounds (0, 0, 80, 50);
    EXPECT_EQ (log, (std::vector<std::string> { "A told" }));
}

TEST (LevelOfDetail, LevelChangeReachesNestedControlsAndGridListeners)
{
    // A section holding a fader and an item; the item holds a fader of its own. Every
    // control is a child element and a grid listener of the component that holds it.
    std::vector<std::string> log;
    RecordingControl sectionFader ("sectionFader", log), itemFader ("itemFader", log);
    TestSection item ({ { 4, 1 }, { 8, 2 }, { 8, 4 } }, { &itemFader });
    TestSection section ({ { 2, 1 }, { 4, 2 }, { 10, 5 } }, { &sectionFader, &item });

    item.addChildElement (&itemFader);
    item.addListener (&itemFader);
    section.addChildElement (&sectionFader);
    section.addChildElement (&item);
    section.addListener (&sectionFader);

    section.setBounds (0, 0, 200, 100);
    EXPECT_EQ (item.getBounds(), Rect (100, 0, 100, 100));
    EXPECT_EQ (itemFader.getBounds(), Rect (0, 0, 25, 100));

    log.clear();
    section.setLevelOfDetail (2);

    EXPECT_EQ (sectionFader.getLevelOfDetail(), 2);
    EXPECT_EQ (item.getLevelOfDetail(), 2);
    EXPECT_EQ (itemFader.getLevelOfDetail(), 2);

    // Children in the order they were registered, each before its parent's hook: the
    // item lays itself out for its new level (its fader told), then the section lays out
    // anew, shrinking the item, which lays out again at its new size.
    EXPECT_EQ (log, (std::vector<std::string> { "sectionFader:2", "itemFader:2", "itemFader told",
                                                "itemFader told", "sectionFader told" }));

    EXPECT_EQ (sectionFader.getBounds(), Rect (0, 0, 20, 100));
    EXPECT_EQ (item.getBounds(), Rect (20, 0, 20, 100));
    EXPECT_EQ (itemFader.getBounds(), Rect (0, 0, 2, 100));

    ASSERT_FALSE (sectionFader.calls.empty());
    EXPECT_EQ (sectionFader.calls.back().gridSize, (GridLayout::Size { 10, 5 }));
    EXPECT_EQ (sectionFader.calls.back().cellSize, Rect (0, 0, 20, 20));
    ASSERT_FALSE (itemFader.calls.empty());
    EXPECT_EQ (itemFader.calls.back().source, &item);
    EXPECT_EQ (itemFader.calls.back().cellSize, Rect (0, 0, 2, 25));
}
