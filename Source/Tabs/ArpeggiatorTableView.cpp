/*
 * Lists the instrument's arpeggiator pattern names as table rows. The table is built with this
 * view, which gives the full name count for any section, makes rows that each hold one label, and
 * writes the name for a row's index into that label. getPatternName looks up a name by value.
 */
#include "Tabs/ArpeggiatorTableView.h"

#include "Models/ValueNames.h"

ArpeggiatorTableView::Row::Row()
{
    addAndMakeVisible (label);
}

void ArpeggiatorTableView::Row::setSelected (bool selected)
{
    label.setSelected (selected);
}

void ArpeggiatorTableView::Row::resized()
{
    label.setBounds (getLocalBounds());
}

//==============================================================================
ArpeggiatorTableView::ArpeggiatorTableView()
    : patternNames (arpPatternNames()),
      table (*this)
{
    addAndMakeVisible (table);
}

std::optional<juce::String> ArpeggiatorTableView::getPatternName (int value) const
{
    // Values outside the name list give nothing rather than reading past its end.
    if (value < 0 || value >= (int) patternNames.size())
        return std::nullopt;
    return patternNames[(size_t) value];
}

std::uint64_t ArpeggiatorTableView::rowsInSection (TableViewComponent&, std::uint64_t)
{
    return patternNames.size();
}

std::shared_ptr<TableViewComponent::Row> ArpeggiatorTableView::createRow()
{
    return std::make_shared<Row>();
}

void ArpeggiatorTableView::configureRow (TableViewComponent&, TableViewComponent::Row& row)
{
    const auto index = row.getIndexPath().row;
    // Rows of another type, or an index past the list, are left untouched.
    if (auto* patternRow = dynamic_cast<Row*> (&row); patternRow != nullptr && index < patternNames.size())
        patternRow->getLabel().setText (patternNames[(size_t) index], juce::dontSendNotification);
}

void ArpeggiatorTableView::resized()
{
    table.setBounds (getLocalBounds());
}
