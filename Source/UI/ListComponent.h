#pragma once

#include "UI/ResizableImage.h"
#include "UI/SelectableLabel.h"
#include "UI/TableViewComponent.h"

#include <vector>

/** A single-section list of texts under a title header, built on the table view and
    acting as its own data source. Selection, keys, gestures and listeners are the table's.
    Message thread only. */
class ListComponent : public TableViewComponent,
                      public TableViewComponent::DataSource
{
public:
    static constexpr int itemHeight = 44;
    static constexpr int titleHeight = 44;

    /** One item: a selectable label over the whole row. */
    class Row : public TableViewComponent::Row
    {
    public:
        Row();
        ~Row() override = default;

        void setSelected (bool selected) override;
        void resized() override;

        /** Sets the text without notification. */
        void setText (const juce::String& text);
        /** Sets the two cell pictures; pictures equal to the label's current ones are kept. */
        void setImages (const ResizableImage& selectedImage, const ResizableImage& unselectedImage);

        const SelectableLabel& getLabel() const noexcept { return label; }

    private:
        SelectableLabel label;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Row)
    };

    ListComponent();
    ~ListComponent() override = default;

    /** Replaces the items and reloads, unless they equal the current ones element by
        element. The selection is left as it is. */
    void setItems (const juce::StringArray& newItems);
    const std::vector<juce::String>& getItems() const noexcept { return items; }

    /** Selects and scrolls to the first item equal to the text (case-sensitive); does
        nothing when there is none. */
    void selectItem (const juce::String& text, bool notify);

    /** The item at the selected row: the first item while nothing is selected, and an empty
        text when the selected row lies beyond the items. */
    juce::String getSelectedItem() const;

    /** Stores the title and shows it in the current header at once. */
    void setTitle (const juce::String& newTitle);
    const juce::String& getTitle() const noexcept { return title; }

    /** A picture drawn behind the rows. */
    using TableViewComponent::setBackgroundImage;

    // Data source: one section of items under the title header.
    std::uint64_t rowsInSection (TableViewComponent&, std::uint64_t section) override;
    std::shared_ptr<TableViewComponent::Row> createRow() override;
    void configureRow (TableViewComponent&, TableViewComponent::Row& row) override;
    int rowHeight (TableViewComponent&, const IndexPath& path) override;
    int sectionHeaderHeight (TableViewComponent&, std::uint64_t section) override;
    std::shared_ptr<juce::Component> sectionHeader (TableViewComponent&, std::uint64_t section) override;

private:
    juce::String title;
    std::vector<juce::String> items;
    ResizableImage headerImage, selectedCellImage, unselectedCellImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListComponent)
};
