/*
 * Lists banks as rows of a table, one bank per row, and tells listeners when the user selects a
 * row or renames a bank. Each Row shows its bank's name in an editable cell, listens to that bank
 * for renames and, for a bank that is not local, shows an icon at its right. The component keeps
 * the vector of banks and feeds it to the table through rowsInSection and configureRow. setBanks
 * keeps the selection on the same bank, not the same row, when the list changes. A long press on a
 * row that is not a FlashPresetBank's selects that row and opens its name editor; a changed name
 * is passed to listeners through notifyBankNameEdited.
 */
#include "Tabs/PresetManager/PresetBankTableViewComponent.h"

#include "Models/FlashPresetBank.h"
#include "Models/LocalPresetBank.h"
#include "Models/NamesInText.h"
#include "Tabs/PresetManager/BankNameFilter.h"
#include "UI/KeyboardController_fallback.h"
#include "UI/LayoutHelpers.h"
#include "UI/SectionHeaderLabel.h"

#include <BinaryData.h>

#include <algorithm>

namespace
{
// Border insets and scale passed to makeResizableImage for the frame image; its top inset is 0.
constexpr int frameSideInset = 16;
constexpr int frameBottomInset = 16;
constexpr int frameScale = 4;

// One controller instance shared by every row; whether a cell is being edited is always asked of
// it.
KeyboardController_fallback& editing() { return KeyboardController_fallback::getInstance(); }
} // namespace

// The frame that paint draws over the table's whole area.
ResizableImage makePresetListFrame()
{
    return makeResizableImage (BinaryData::arp_background_png, BinaryData::arp_background_pngSize,
                               frameSideInset, frameSideInset, 0, frameBottomInset, frameScale);
}

//==============================================================================
PresetBankTableViewComponent::Row::Row (PresetBankTableViewComponent& ownerList)
    : owner (ownerList),
      flashIcon (BinaryData::icon_instrument_png, BinaryData::icon_instrument_pngSize)
{
    cell.setSelected (false);
    // Only what the bank's file name will hold can be typed.
    BankNameFilter::applyTo (cell);
    addAndMakeVisible (cell);
    // Added hidden; setBank shows it only for a bank that is not local.
    addChildComponent (flashIcon);
    // A press on the icon goes to the cell beneath it, so the row still takes it.
    flashIcon.setInterceptsMouseClicks (false, false);
}

// Without this the bank would keep calling a destroyed row.
PresetBankTableViewComponent::Row::~Row()
{
    if (bank != nullptr)
        bank->removeListener (this);
}

// Moves the listener registration from the old bank to the new one, so a row that is reused for
// another bank hears only that bank's renames.
void PresetBankTableViewComponent::Row::setBank (std::shared_ptr<PresetBank> newBank)
{
    // The bank shown already: its name may need telling apart from one listed since.
    if (newBank == bank)
    {
        if (bank != nullptr)
            showName();
        return;
    }

    if (bank != nullptr)
        bank->removeListener (this);

    bank = std::move (newBank);

    if (bank != nullptr)
        bank->addListener (this);

    if (bank != nullptr && ! bank->isLocal())
    {
        // Brought in front of the cell so the cell's text is not drawn over it.
        flashIcon.toFront (false);
        flashIcon.setVisible (true);
    }
    else
    {
        flashIcon.setVisible (false);
    }
    showName();
}

void PresetBankTableViewComponent::Row::bankRenamed (PresetBank*, std::string)
{
    if (bank != nullptr)
        showName();
}

// The readable form of the name, cut to fit the area; an empty area, as before the first layout,
// gives the whole readable name.
juce::String PresetBankTableViewComponent::Row::shownName (const juce::String& name, const juce::Font& font, juce::Rectangle<int> area)
{
    const auto readable = names_in_text::shown (name);
    return area.isEmpty() ? readable : SectionHeaderLabel::shortenedToFit (readable, font, area);
}

void PresetBankTableViewComponent::Row::showName()
{
    // While the cell is being edited its text is what the user is typing, and overwriting it would
    // lose that.
    if (bank == nullptr || editing().isEditing (&cell))
        return;
    // The cell's text area, ending at the icon's left edge when the icon shows, so the name is
    // never drawn under it.
    auto area = cell.getBorderSize().subtractedFrom (cell.getLocalBounds());
    if (flashIcon.isVisible())
        area.setRight (flashIcon.getX());
    const auto name = LocalPresetBank::nameTellingApart (*bank);
    cell.setText (shownName (name, cell.getLookAndFeel().getLabelFont (cell), area), juce::dontSendNotification);
}

// Only a FlashPresetBank's row refuses renaming; a row without a bank counts as editable.
bool PresetBankTableViewComponent::Row::isEditable() const
{
    return dynamic_cast<FlashPresetBank*> (bank.get()) == nullptr;
}

bool PresetBankTableViewComponent::Row::isBeingEdited() const
{
    return editing().isEditing (&cell);
}

void PresetBankTableViewComponent::Row::showEditor()
{
    // The editor starts from the whole name, not the one cut to fit, as its file will keep
    // it; it reports the text after a cancel too, and only a changed name is passed on.
    const auto before = bank != nullptr ? LocalPresetBank::nameForEditing (juce::String::fromUTF8 (bank->getName().c_str())) : cell.getText();
    cell.setText (before, juce::dontSendNotification);
    // The editor's callback can run after this row is gone, so it holds a SafePointer and checks
    // it before each use.
    juce::Component::SafePointer<Row> self (this);
    editing().beginEditing (&cell, [self, before] (const juce::String& text) {
        if (self == nullptr)
            return;
        if (text != before)
            self->owner.notifyBankNameEdited (*self, text);
        // Checked again because listeners told of the new name may reload the list and delete this
        // row.
        if (self != nullptr)
            self->showName();
    });
}

void PresetBankTableViewComponent::Row::hideEditor (bool discard)
{
    editing().endEditing (&cell, discard);
}

void PresetBankTableViewComponent::Row::resized()
{
    cell.setBounds (getLocalBounds());

    // The icon fills the height left inside the margins, and its width follows its aspect ratio: a
    // height of 20 with an aspect ratio of 1.5 gives a width of 30, placed at the right and
    // centred. The name is then fitted again, since its room has changed.
    const auto area = getLocalBounds().withTrimmedTop (iconMargin).withTrimmedBottom (iconMargin)
                          .withTrimmedLeft (iconMargin).withTrimmedRight (iconRightMargin);
    const int height = area.getHeight();
    const int width = (int) ((float) height * flashIcon.getAspectRatio());
    flashIcon.setBounds (placeInRect (width, height, area, RectAlignment::centreRight));
    showName();
}

//==============================================================================
PresetBankTableViewComponent::PresetBankTableViewComponent()
    : table (*this),
      frame (makePresetListFrame())
{
    setOpaque (true);
    table.addListener (this);
    addAndMakeVisible (table);
}

PresetBankTableViewComponent::~PresetBankTableViewComponent()
{
    table.removeListener (this);
}

void PresetBankTableViewComponent::setBanks (std::vector<std::shared_ptr<PresetBank>> newBanks)
{
    const auto selected = getSelectedIndexPath();
    const auto bankBefore = getBank (selected);

    banks = std::move (newBanks);
    reload();

    // Nothing was selected, so nothing is selected again and no listener is told.
    if (selected.isNone())
        return;

    // Kept by the bank, not by its row: a click then takes from the bank the user chose.
    if (bankBefore != nullptr && selectBank (bankBefore, false))
        return;

    // No banks are left, so the selection is cleared and listeners are told.
    if (banks.empty())
    {
        selectRow (TableViewComponent::IndexPath::none(), true);
        return;
    }

    // The old row is past the new end, so the last row is chosen: row 5 of a list now holding 3
    // banks becomes row 2.
    if (selected.row >= banks.size())
    {
        selectRow ({ 0, banks.size() - 1 }, true);
        return;
    }

    // The same row may now show another bank: whoever acts on the selection must hear of it.
    if (getBank (selected) != bankBefore)
        selectRow (selected, true);
}

std::shared_ptr<PresetBank> PresetBankTableViewComponent::getBank (TableViewComponent::IndexPath path) const
{
    // A path that is none or past the end gives a null bank.
    if (path.isNone() || path.row >= banks.size())
        return {};
    return banks[(std::size_t) path.row];
}

void PresetBankTableViewComponent::selectRow (TableViewComponent::IndexPath path, bool notify)
{
    table.selectRow (path, true, notify);
}

bool PresetBankTableViewComponent::selectBankNamed (const std::string& name, bool notify)
{
    // Selects the first bank whose name is exactly equal; false when no bank has that name.
    for (std::size_t n = 0; n < banks.size(); ++n)
    {
        if (banks[n] != nullptr && banks[n]->getName() == name)
        {
            selectRow ({ 0, n }, notify);
            return true;
        }
    }
    return false;
}

bool PresetBankTableViewComponent::selectBank (const std::shared_ptr<PresetBank>& bank, bool notify)
{
    const auto found = std::find (banks.begin(), banks.end(), bank);
    // A null bank is never selected, even when the list holds a null entry.
    if (bank == nullptr || found == banks.end())
        return false;
    selectRow ({ 0, (std::uint64_t) std::distance (banks.begin(), found) }, notify);
    return true;
}

std::uint64_t PresetBankTableViewComponent::rowsInSection (TableViewComponent&, std::uint64_t)
{
    return banks.size();
}

std::shared_ptr<TableViewComponent::Row> PresetBankTableViewComponent::createRow()
{
    return std::make_shared<Row> (*this);
}

void PresetBankTableViewComponent::configureRow (TableViewComponent&, TableViewComponent::Row& row)
{
    // A reused row is given the bank now at its index path, which may be a different bank from
    // before.
    if (auto* bankRow = dynamic_cast<Row*> (&row))
        bankRow->setBank (getBank (row.getIndexPath()));
}

void PresetBankTableViewComponent::rowSelected (TableViewComponent*, const TableViewComponent::IndexPath& path)
{
    listeners.call ([this, path] (Listener& l) { l.bankSelectionChanged (this, path); });
}

void PresetBankTableViewComponent::rowLongPressed (TableViewComponent*, const TableViewComponent::IndexPath& path,
                                                   juce::Point<int>)
{
    if (path.isNone())
        return;
    // Only editable rows open a name editor.
    auto* row = dynamic_cast<Row*> (table.getRow (0, path.row).get());
    if (row == nullptr || ! row->isEditable())
        return;
    // The row being renamed is the one highlighted (and the one the buttons act on).
    if (getSelectedIndexPath() != path)
    {
        selectRow (path, true);
        // Looked up again after selecting, in case listeners told of the selection reloaded the
        // table and replaced the row objects.
        row = dynamic_cast<Row*> (table.getRow (0, path.row).get());
    }
    if (row != nullptr)
        row->showEditor();
}

void PresetBankTableViewComponent::notifyBankNameEdited (Row& row, const juce::String& text)
{
    // The row's current path and the bank at that path now, which listeners use to find the bank
    // being renamed.
    const auto path = row.getIndexPath();
    const auto bank = getBank (path);
    const auto name = text.toStdString();
    listeners.call ([&] (Listener& l) { l.bankNameEdited (this, path, bank, name); });
}

void PresetBankTableViewComponent::paint (juce::Graphics& g)
{
    // The component is opaque, so its whole area is painted, black under the frame.
    g.fillAll (juce::Colours::black);
    frame.draw (g, getLocalBounds());
}

void PresetBankTableViewComponent::resized()
{
    // The table is inset by one pixel on every side.
    table.setBounds (getLocalBounds().reduced (1));
}
