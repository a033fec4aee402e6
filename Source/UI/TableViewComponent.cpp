#include "UI/TableViewComponent.h"

#include "UI/ScrollViewComponent.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace
{
using Rect = juce::Rectangle<int>;
} // namespace

//==============================================================================
/** One section: an optional header that sticks to the top of the visible part, above its
    rows stacked from the top. Only the rows in view exist as components (and those
    someone holds or edits): a row that scrolls away is hidden and given to the next row
    that comes into view, as a list box does, so a long list costs what is on screen.
    Message thread only. */
class TableViewComponent::Section : public juce::Component
{
public:
    Section (TableViewComponent& tableToUse, std::uint64_t sectionIndex) : table (tableToUse), index (sectionIndex) {}

    ~Section() override = default;

    /** The height the data source asks for: header plus every row it counts. Measures
        the rows again (their heights only, no row is made). */
    int neededHeight()
    {
        measure();
        return rowTops.back();
    }

    void reload()
    {
        measure();
        const auto count = rowCount();

        // Rows past the new end go; a row still held by someone stays theirs alone.
        for (auto it = live.begin(); it != live.end();)
        {
            if (it->first < count)
            {
                ++it;
                continue;
            }
            release (it->second);
            it = live.erase (it);
        }

        for (auto& [row, component] : live)
        {
            component->setIndexPath ({ index, row });
            table.dataSource.configureRow (table, *component);
        }

        if (header != nullptr)
            removeChildComponent (header.get());

        // Added after the rows so that it lies above them; rows made later go behind it.
        header = table.dataSource.sectionHeader (table, index);
        if (header != nullptr)
            addAndMakeVisible (header.get());

        resized();
    }

    /** The part of this section the view shows, in the section's own coordinates (empty at
        the origin when none of it shows). */
    void setVisibleArea (Rect part)
    {
        if (part == visibleArea)
            return;

        visibleArea = part;
        positionHeader();
        showRowsInView();
    }

    void resized() override
    {
        measure();
        positionHeader();
        for (auto& [row, component] : live)
            component->setBounds (rowBounds (row));
        showRowsInView();
    }

    /** The row's component, made for it when it has none (a row out of view is made too,
        and kept while the caller holds it); empty past the end. */
    std::shared_ptr<Row> rowAt (std::uint64_t row)
    {
        if (row >= rowCount())
            return nullptr;
        if (const auto found = live.find (row); found != live.end())
            return found->second;
        return make (row);
    }

    /** The row whose bounds contain the point (section coordinates), or empty. */
    std::shared_ptr<Row> rowContaining (juce::Point<float> p)
    {
        const auto y = (int) std::floor (p.y);
        if (p.x < 0.0f || p.x >= (float) getWidth() || rowCount() == 0 || y < rowTops.front() || y >= rowTops.back())
            return nullptr;
        // The first row whose bottom lies below the point.
        const auto bottom = std::upper_bound (rowTops.begin() + 1, rowTops.end(), y);
        return rowAt ((std::uint64_t) (bottom - rowTops.begin() - 1));
    }

    /** The row's place in the section, whether or not it has a component. */
    Rect rowBounds (std::uint64_t row) const
    {
        if (row + 1 >= rowTops.size())
            return {};
        const auto r = (std::size_t) row;
        return { 0, rowTops[r], getWidth(), rowTops[r + 1] - rowTops[r] };
    }

    /** The rows that have a component now, by row number. */
    const std::map<std::uint64_t, std::shared_ptr<Row>>& getLiveRows() const noexcept { return live; }
    juce::Component* getHeader() const noexcept { return header.get(); }

private:
    std::uint64_t rowCount() const noexcept { return (std::uint64_t) rowTops.size() - 1; }

    // The header stays at the top of the visible part and is pushed up by the section's end.
    void positionHeader()
    {
        if (header == nullptr)
            return;

        const int h = table.dataSource.sectionHeaderHeight (table, index);
        header->setBounds (0, std::min (visibleArea.getY(), getHeight() - h), getWidth(), h);
    }

    /** Where each row starts, from the data source's heights: rowTops[n] is row n's top,
        the last entry the section's bottom. */
    void measure()
    {
        auto& source = table.dataSource;
        const auto count = source.rowsInSection (table, index);
        rowTops.resize ((std::size_t) count + 1);
        int y = source.sectionHeaderHeight (table, index);
        for (std::uint64_t i = 0; i < count; ++i)
        {
            rowTops[(std::size_t) i] = y;
            y += source.rowHeight (table, { index, i });
        }
        rowTops.back() = y;
    }

    /** Gives every row in view a component and takes it from every row out of view
        that nobody holds or edits. */
    void showRowsInView()
    {
        std::uint64_t first = 0, last = 0; // the rows in view: [first, last)
        if (! visibleArea.isEmpty() && rowCount() > 0)
        {
            const auto top = std::upper_bound (rowTops.begin() + 1, rowTops.end(), visibleArea.getY());
            const auto end = std::lower_bound (rowTops.begin(), rowTops.end() - 1, visibleArea.getBottom());
            first = (std::uint64_t) (top - rowTops.begin() - 1);
            last = std::max (first, (std::uint64_t) (end - rowTops.begin()));
        }

        for (auto it = live.begin(); it != live.end();)
        {
            const bool inView = it->first >= first && it->first < last;
            if (inView || it->second->isBeingEdited() || it->second.use_count() > 1)
            {
                ++it;
                continue;
            }
            release (it->second);
            it = live.erase (it);
        }

        for (auto row = first; row < last; ++row)
            if (live.find (row) == live.end())
                make (row);
    }

    std::shared_ptr<Row> make (std::uint64_t row)
    {
        std::shared_ptr<Row> component;
        if (! spare.empty())
        {
            component = std::move (spare.back());
            spare.pop_back();
        }
        else
        {
            component = table.dataSource.createRow();
            jassert (component != nullptr); // a data source must make a row for every one it counts
            if (component == nullptr)
                return nullptr;
            addChildComponent (component.get());
            if (header != nullptr)
                header->toFront (false);
        }

        component->setIndexPath ({ index, row });
        table.dataSource.configureRow (table, *component);
        component->setSelected (table.getSelectedIndexPath() == component->getIndexPath());
        component->setBounds (rowBounds (row));
        component->setVisible (true);
        live[row] = component;
        return component;
    }

    /** Hides a row that left the view, to be given to the next one; one held elsewhere
        is left to its holder. */
    void release (const std::shared_ptr<Row>& component)
    {
        if (component.use_count() > 1)
        {
            removeChildComponent (component.get());
            return;
        }
        component->setVisible (false);
        spare.push_back (component);
    }

    TableViewComponent& table;
    const std::uint64_t index;
    std::shared_ptr<juce::Component> header;
    std::vector<int> rowTops { 0 };
    std::map<std::uint64_t, std::shared_ptr<Row>> live;
    std::vector<std::shared_ptr<Row>> spare;
    Rect visibleArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Section)
};

//==============================================================================
/** The scrolled content: the sections stacked from the top, the selection, and the
    gestures of the scroll view turned into row events. Message thread only. */
class TableViewComponent::ContentComponent : public juce::Component,
                                             public ScrollViewComponent::Listener
{
public:
    ContentComponent (TableViewComponent& tableToUse, ScrollViewComponent& viewToUse)
        : table (tableToUse), view (viewToUse)
    {
    }

    ~ContentComponent() override = default;

    void reload()
    {
        const auto count = static_cast<std::size_t> (std::max (0, table.dataSource.numberOfSections (table)));

        while (sections.size() > count)
        {
            removeChildComponent (sections.back().get());
            sections.pop_back();
        }

        while (sections.size() < count)
        {
            auto section = std::make_shared<Section> (table, static_cast<std::uint64_t> (sections.size()));
            addAndMakeVisible (section.get());
            sections.push_back (std::move (section));
        }

        // Reloaded before they are laid out: a row that comes into view then is filled once.
        for (auto& section : sections)
            section->reload();

        resized();
        showSelection();
    }

    int neededHeight()
    {
        int total = 0;
        for (const auto& section : sections)
            total += section->neededHeight();
        return total;
    }

    void resized() override
    {
        int y = 0;
        for (auto& section : sections)
        {
            const int h = section->neededHeight();
            section->setBounds (0, y, getWidth(), h);
            y += h;
        }

        updateVisibleParts (view.getViewArea());
    }

    void showSelection()
    {
        for (auto& section : sections)
            for (auto& [index, row] : section->getLiveRows())
                row->setSelected (row->getIndexPath() == selected);
    }

    std::shared_ptr<Row> rowAt (const IndexPath& path) const
    {
        return path.section < sections.size() ? sections[static_cast<std::size_t> (path.section)]->rowAt (path.row)
                                              : nullptr;
    }

    /** The row's component when it has one now; never makes one. */
    std::shared_ptr<Row> liveRowAt (const IndexPath& path) const
    {
        if (path.section >= sections.size())
            return nullptr;
        const auto& live = sections[static_cast<std::size_t> (path.section)]->getLiveRows();
        const auto found = live.find (path.row);
        return found != live.end() ? found->second : nullptr;
    }

    void forEachLiveRow (const std::function<void (Row&)>& callback) const
    {
        for (auto& section : sections)
            for (auto& [index, row] : section->getLiveRows())
                callback (*row);
    }

    juce::Component* headerOf (std::uint64_t section) const
    {
        return section < sections.size() ? sections[static_cast<std::size_t> (section)]->getHeader() : nullptr;
    }

    /** The row's bounds in content coordinates, or an empty rectangle at the origin. */
    Rect boundsOf (const IndexPath& path) const
    {
        if (path.isNone() || path.section >= sections.size())
            return {};
        const auto& section = sections[static_cast<std::size_t> (path.section)];
        const auto bounds = section->rowBounds (path.row);
        return bounds.isEmpty() ? Rect() : bounds + section->getPosition();
    }

    void visibleAreaChanged (ScrollViewComponent*, Rect area) override { updateVisibleParts (area); }

    void contentClicked (ScrollViewComponent*, juce::Point<float> position) override
    {
        if (const auto hit = rowUnder (position))
        {
            table.selectRow (hit.path, true, true);
            table.listeners.call ([&] (TableViewComponent::Listener& l) { l.rowClicked (&table, hit.path, hit.position); });
        }
    }

    void contentLongPressed (ScrollViewComponent*, juce::Point<float> position) override
    {
        if (const auto hit = rowUnder (position))
            table.listeners.call ([&] (TableViewComponent::Listener& l) { l.rowLongPressed (&table, hit.path, hit.position); });
    }

    void contentDoubleClicked (ScrollViewComponent*, juce::Point<float> position) override
    {
        if (const auto hit = rowUnder (position))
            table.listeners.call ([&] (TableViewComponent::Listener& l) { l.rowDoubleClicked (&table, hit.path, hit.position); });
    }

    IndexPath selected = IndexPath::none();

private:
    struct Hit
    {
        IndexPath path = IndexPath::none();
        juce::Point<int> position;
        bool found = false;

        explicit operator bool() const noexcept { return found; }
    };

    // The section under the truncated point, then the row under the point within it; the
    // position in the row is truncated towards zero.
    Hit rowUnder (juce::Point<float> position) const
    {
        const juce::Point<int> truncated (static_cast<int> (position.x), static_cast<int> (position.y));

        for (const auto& section : sections)
        {
            if (! section->getBounds().contains (truncated))
                continue;

            const auto inSection = position - section->getPosition().toFloat();
            if (auto row = section->rowContaining (inSection))
            {
                const auto inRow = inSection - row->getPosition().toFloat();
                return { row->getIndexPath(), { static_cast<int> (inRow.x), static_cast<int> (inRow.y) }, true };
            }
            return {};
        }
        return {};
    }

    void updateVisibleParts (Rect visible)
    {
        for (auto& section : sections)
        {
            const auto part = section->getBounds().getIntersection (visible);
            section->setVisibleArea (part.isEmpty() ? Rect() : part - section->getPosition());
        }
    }

    TableViewComponent& table;
    ScrollViewComponent& view;
    std::vector<std::shared_ptr<Section>> sections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComponent)
};

//==============================================================================
/** The table's scroll view, holding the content and the background picture. Message
    thread only. */
class TableViewComponent::Pimpl : public ScrollViewComponent
{
public:
    explicit Pimpl (TableViewComponent& table) : content (table, *this)
    {
        // The content is a member: the scroll view shares it without ever deleting it.
        setContentComponent (std::shared_ptr<juce::Component> (&content, [] (juce::Component*) {}));
        addListener (&content);
    }

    ~Pimpl() override
    {
        removeListener (&content);
        setContentComponent (nullptr);
    }

    /** Gives the content its needed height at this width without scrolling: the view
        position is put back after the resize, limited to the new content. */
    void sizeContent()
    {
        const auto position = getViewPosition();
        setContentBounds ({ 0, 0, getWidth(), content.neededHeight() });
        setViewPosition (position.x, position.y);
    }

    void resized() override { sizeContent(); }

    void paint (juce::Graphics& g) override
    {
        if (backgroundImage.isValid())
            backgroundImage.draw (g, getLocalBounds());
    }

    void setBackgroundImage (const ResizableImage& image)
    {
        backgroundImage = image;
        repaint();
    }

    ContentComponent content;

private:
    ResizableImage backgroundImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pimpl)
};

//==============================================================================
TableViewComponent::TableViewComponent (DataSource& source)
    : pimpl (std::make_shared<Pimpl> (*this)), dataSource (source)
{
    addAndMakeVisible (pimpl.get());
}

TableViewComponent::~TableViewComponent() = default;

void TableViewComponent::reloadData()
{
    pimpl->content.reload();
    pimpl->sizeContent();
}

void TableViewComponent::selectRow (const IndexPath& path, bool scrollToRow, bool notify)
{
    pimpl->content.selected = path;
    pimpl->content.showSelection();

    if (scrollToRow)
        pimpl->scrollToShowArea (pimpl->content.boundsOf (path));

    if (notify)
        listeners.call ([&] (TableViewComponent::Listener& l) { l.rowSelected (this, path); });
}

TableViewComponent::IndexPath TableViewComponent::getSelectedIndexPath() const
{
    return pimpl->content.selected;
}

std::shared_ptr<TableViewComponent::Row> TableViewComponent::getRow (const IndexPath& path) const
{
    return pimpl->content.rowAt (path);
}

std::shared_ptr<TableViewComponent::Row> TableViewComponent::getRow (std::uint64_t section, std::uint64_t row) const
{
    return pimpl->content.rowAt ({ section, row });
}

std::shared_ptr<TableViewComponent::Row> TableViewComponent::getLiveRow (const IndexPath& path) const
{
    return pimpl->content.liveRowAt (path);
}

void TableViewComponent::forEachLiveRow (const std::function<void (Row&)>& callback) const
{
    pimpl->content.forEachLiveRow (callback);
}

juce::Component* TableViewComponent::getSectionHeader (std::uint64_t section) const
{
    return pimpl->content.headerOf (section);
}

void TableViewComponent::forEachIndexPath (const std::function<void (const IndexPath&)>& callback)
{
    const auto sections = static_cast<std::uint64_t> (std::max (0, dataSource.numberOfSections (*this)));
    for (std::uint64_t s = 0; s < sections; ++s)
    {
        const auto rows = dataSource.rowsInSection (*this, s);
        for (std::uint64_t r = 0; r < rows; ++r)
            callback ({ s, r });
    }
}

int TableViewComponent::getContentHeight()
{
    int total = 0;
    forEachIndexPath ([&] (const IndexPath& path) { total += dataSource.rowHeight (*this, path); });

    const auto sections = static_cast<std::uint64_t> (std::max (0, dataSource.numberOfSections (*this)));
    for (std::uint64_t s = 0; s < sections; ++s)
        total += dataSource.sectionHeaderHeight (*this, s);
    return total;
}

void TableViewComponent::addListener (Listener* listener)
{
    listeners.add (listener);
}

void TableViewComponent::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void TableViewComponent::visibilityChanged()
{
    if (isVisible())
        reloadData();
}

bool TableViewComponent::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        moveSelection (code == juce::KeyPress::downKey);
        return true;
    }

    // With no selection these act on the row at section 0, row 0.
    if (code == juce::KeyPress::returnKey)
    {
        if (auto row = getRow (getSelectedIndexPath()); row != nullptr && row->isEditable())
        {
            if (row->isBeingEdited())
                row->hideEditor (false);
            else
                row->showEditor();
        }
        return true;
    }

    if (code == juce::KeyPress::escapeKey)
    {
        if (auto row = getRow (getSelectedIndexPath()); row != nullptr && row->isBeingEdited())
            row->hideEditor (true);
        return true;
    }

    return false;
}

// Up and Down stay within the selected row's section. With nothing selected, Down selects
// the first row, so the selection the listeners are told about is the one the rows show.
void TableViewComponent::moveSelection (bool down)
{
    const auto current = getSelectedIndexPath();
    const auto sections = static_cast<std::uint64_t> (std::max (0, dataSource.numberOfSections (*this)));

    if (! down)
    {
        if (! current.isNone() && current.row > 0)
            selectRow ({ current.section, current.row - 1 }, true, true);
        return;
    }

    if (current.isNone())
    {
        for (std::uint64_t s = 0; s < sections; ++s)
            if (dataSource.rowsInSection (*this, s) > 0)
            {
                selectRow ({ s, 0 }, true, true);
                return;
            }
        return;
    }

    if (current.section >= sections)
        return;

    const auto rows = dataSource.rowsInSection (*this, current.section);
    if (rows > 0 && current.row < rows - 1)
        selectRow ({ current.section, current.row + 1 }, true, true);
}

void TableViewComponent::resized()
{
    pimpl->setBounds (getLocalBounds());
}

void TableViewComponent::setBackgroundImage (const ResizableImage& image)
{
    pimpl->setBackgroundImage (image);
}
