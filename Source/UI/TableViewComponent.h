#pragma once

#include "UI/ResizableImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

/** A sectioned, vertically scrolling list of row components supplied by a data source.

    The table keeps one selected IndexPath and shows it through its rows, moves it with the
    Up and Down keys, opens and closes a row's in-place editor with Return and Escape, and
    reports selection, clicks, double clicks and long presses on rows to its listeners.
    Only the rows in view have a component (as well as rows someone holds or edits): a row
    that scrolls out of view is hidden and reused for the next one that comes in, so
    reloading, laying out and selecting cost what is on screen, not the length of the
    list. The table reloads itself each time it becomes visible.

    Message thread only. The data source and the listeners are not owned. */
class TableViewComponent : public juce::Component
{
public:
    /** The address of a row. The none path stands for no row at all. */
    class IndexPath
    {
    public:
        IndexPath (std::uint64_t sectionIndex, std::uint64_t rowIndex) noexcept
            : section (sectionIndex), row (rowIndex) {}

        /** Section 0, row 0, marked as naming no row. */
        static IndexPath none() noexcept
        {
            IndexPath path (0, 0);
            path.noneFlag = true;
            return path;
        }

        bool isNone() const noexcept { return noneFlag; }

        /** Two none paths are equal; a none path equals no real one. */
        bool operator== (const IndexPath& other) const noexcept
        {
            if (noneFlag || other.noneFlag)
                return noneFlag == other.noneFlag;
            return section == other.section && row == other.row;
        }
        bool operator!= (const IndexPath& other) const noexcept { return ! operator== (other); }

        std::uint64_t section = 0;
        std::uint64_t row = 0;

    private:
        bool noneFlag = false;
    };

    /** One row of the table, made by the data source and numbered by the table. */
    class Row : public juce::Component
    {
    public:
        ~Row() override = default;

        /** Shows the row selected or not. */
        virtual void setSelected (bool selected) = 0;
        virtual void setIndexPath (IndexPath path) { indexPath = path; }
        virtual bool isEditable() const { return false; }
        virtual bool isBeingEdited() const { return false; }
        virtual void showEditor() {}
        /** Closes the editor, keeping the edit unless discard is set. */
        virtual void hideEditor (bool /*discard*/) {}

        IndexPath getIndexPath() const noexcept { return indexPath; }

    private:
        IndexPath indexPath = IndexPath::none();
    };

    /** Supplies the table's sections, rows and headers. */
    class DataSource
    {
    public:
        virtual ~DataSource() = default;

        virtual int numberOfSections (TableViewComponent&) { return 1; }
        virtual std::uint64_t rowsInSection (TableViewComponent&, std::uint64_t section) = 0;
        virtual std::shared_ptr<Row> createRow() = 0;
        /** Fills the row for the path it already holds. */
        virtual void configureRow (TableViewComponent&, Row& row) = 0;
        virtual int rowHeight (TableViewComponent&, const IndexPath& path) = 0;
        virtual int sectionHeaderHeight (TableViewComponent&, std::uint64_t /*section*/) { return 0; }
        virtual std::shared_ptr<juce::Component> sectionHeader (TableViewComponent&, std::uint64_t /*section*/) { return {}; }
    };

    /** Told about selection and gestures on rows. Positions are in the row's coordinates. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** A selection made with notification. */
        virtual void rowSelected (TableViewComponent*, const IndexPath&) {}
        /** A long press on a row; the selection does not change. */
        virtual void rowLongPressed (TableViewComponent*, const IndexPath&, juce::Point<int> /*position*/) {}
        /** A double click on a row; its first click has already selected the row. */
        virtual void rowDoubleClicked (TableViewComponent*, const IndexPath&, juce::Point<int> /*position*/) {}
        /** A click on a row, told after the row has been selected. */
        virtual void rowClicked (TableViewComponent*, const IndexPath&, juce::Point<int> /*position*/) {}
    };

    /** The data source must outlive the table; it is not asked anything until a reload. */
    explicit TableViewComponent (DataSource& dataSource);
    ~TableViewComponent() override;

    /** Rebuilds sections and rows from the data source, keeping existing row components,
        and keeps the scroll position as far as the new content allows. The stored
        selection does not change, even when it no longer names a row. */
    void reloadData();

    /** Stores the selection and shows it on the rows; optionally scrolls the row into view
        (a path naming no row scrolls to the top-left) and tells the listeners. */
    void selectRow (const IndexPath& path, bool scrollToRow, bool notify);
    IndexPath getSelectedIndexPath() const;

    /** The row component at the section and row (the none flag is ignored), or empty past
        the end. A row out of view gets a component for the asking, kept while the caller
        holds it; once it is let go and out of view, it may show another row. */
    std::shared_ptr<Row> getRow (const IndexPath& path) const;
    std::shared_ptr<Row> getRow (std::uint64_t section, std::uint64_t row) const;
    /** The row component at the path only when it has one now (in view, or held by
        someone); never makes one. */
    std::shared_ptr<Row> getLiveRow (const IndexPath& path) const;
    /** Calls back with every row that has a component now; makes none. */
    void forEachLiveRow (const std::function<void (Row&)>& callback) const;
    juce::Component* getSectionHeader (std::uint64_t section) const;

    /** Every path the data source counts, section by section and row by row. */
    void forEachIndexPath (const std::function<void (const IndexPath&)>& callback);

    /** The height the content needs: every row height plus every section header height. */
    int getContentHeight();

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    void visibilityChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

protected:
    /** A picture drawn behind the rows; an empty one draws nothing. */
    void setBackgroundImage (const ResizableImage& image);

private:
    class Pimpl;
    class ContentComponent;
    class Section;

    void moveSelection (bool down);

    // Declared first so that it goes last: the listener list is released before the rows.
    std::shared_ptr<Pimpl> pimpl;
    DataSource& dataSource;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TableViewComponent)
};
