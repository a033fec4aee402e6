/*
 * Shows a list of texts in one section of a table view, with the list serving as its own data
 * source. setItems stores the texts and reloads. The table then asks for row counts, heights and
 * the header, creates rows through createRow and fills each through configureRow from the stored
 * items. The title is kept as a field so that the header built later by sectionHeader, and the one
 * already shown, both carry it. Selection is read and set through the table's index paths, always
 * in section 0.
 */
#include "UI/ListComponent.h"

#include "UI/ResizableImageLabel.h"

#include <BinaryData.h>

namespace
{
// Passed as all four insets when the header picture is made.
constexpr int headerInset = 16;
// Passed as all four insets of both cell pictures.
constexpr int cellInset = 32;
} // namespace

//==============================================================================
ListComponent::Row::Row()
{
    addAndMakeVisible (label);
}

void ListComponent::Row::setSelected (bool selected)
{
    label.setSelected (selected);
}

void ListComponent::Row::resized()
{
    // setBounds does nothing when the bounds are unchanged, so the repaint makes sure the label is
    // drawn again whenever a layout runs.
    label.setBounds (getLocalBounds());
    label.repaint();
}

void ListComponent::Row::setText (const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
}

void ListComponent::Row::setImages (const ResizableImage& selectedImage, const ResizableImage& unselectedImage)
{
    // Rows are reconfigured on every reload, so identical pictures are not set again on the label.
    if (selectedImage != label.getSelectedImage() || unselectedImage != label.getUnselectedImage())
        label.setImages (selectedImage, unselectedImage);
}

//==============================================================================
ListComponent::ListComponent()
    : TableViewComponent (static_cast<TableViewComponent::DataSource&> (*this)),
      headerImage (makeResizableImage (BinaryData::section_header_png, BinaryData::section_header_pngSize,
                                       headerInset, headerInset, headerInset, headerInset)),
      selectedCellImage (makeResizableImage (BinaryData::cell_selected_png, BinaryData::cell_selected_pngSize,
                                             cellInset, cellInset, cellInset, cellInset)),
      unselectedCellImage (makeResizableImage (BinaryData::cell_unselected_png, BinaryData::cell_unselected_pngSize,
                                               cellInset, cellInset, cellInset, cellInset))
{
}

void ListComponent::setItems (const juce::StringArray& newItems)
{
    // Copied into a vector so it can be compared with the stored items; setting the same list
    // again then skips reloadData and leaves the rows as they are.
    std::vector<juce::String> copied (newItems.begin(), newItems.end());
    if (copied == items)
        return;

    items = std::move (copied);
    reloadData();
}

void ListComponent::selectItem (const juce::String& text, bool notify)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == text)
        {
            // The list has one section, so the item's position is its row in section 0.
            selectRow ({ 0, static_cast<std::uint64_t> (i) }, true, notify);
            return;
        }
}

juce::String ListComponent::getSelectedItem() const
{
    // Nothing selected reads row 0; a selection left beyond the items by a shorter list
    // names no item.
    const auto row = getSelectedIndexPath().row;
    return row < items.size() ? items[static_cast<std::size_t> (row)] : juce::String();
}

void ListComponent::setTitle (const juce::String& newTitle)
{
    title = newTitle;
    // Before the table has built its header there is nothing to update; sectionHeader picks up the
    // stored title later.
    if (auto* header = dynamic_cast<ResizableImageLabel*> (getSectionHeader (0)))
        header->setText (title, juce::dontSendNotification);
}

std::uint64_t ListComponent::rowsInSection (TableViewComponent&, std::uint64_t)
{
    // The section index is ignored because every row lives in the single section.
    return items.size();
}

std::shared_ptr<TableViewComponent::Row> ListComponent::createRow()
{
    return std::make_shared<Row>();
}

void ListComponent::configureRow (TableViewComponent&, TableViewComponent::Row& row)
{
    // Only rows made by createRow carry a label; any other row is left untouched.
    auto* listRow = dynamic_cast<Row*> (&row);
    if (listRow == nullptr)
        return;

    const auto index = row.getIndexPath().row;
    // A row past the end of the items, such as one left over after a shorter list, shows empty
    // text rather than reading out of range.
    listRow->setText (index < items.size() ? items[static_cast<std::size_t> (index)] : juce::String());
    listRow->setImages (selectedCellImage, unselectedCellImage);
}

int ListComponent::rowHeight (TableViewComponent&, const IndexPath&)
{
    return itemHeight;
}

int ListComponent::sectionHeaderHeight (TableViewComponent&, std::uint64_t)
{
    return titleHeight;
}

std::shared_ptr<juce::Component> ListComponent::sectionHeader (TableViewComponent&, std::uint64_t)
{
    // A fresh header is built on each request and given the title stored at that moment.
    auto header = std::make_shared<ResizableImageLabel>();
    header->setBackgroundImage (headerImage);
    header->setText (title, juce::dontSendNotification);
    return header;
}
