/*
 * Runs the preset manager page: two panes side by side, each a bank list over a preset list, both
 * with a strip of icon buttons, and the preset strip also holds a category drop-down. layoutFor
 * turns the page bounds into every part's rectangle. The page listens to both lists, every button,
 * both category boxes, each bank a pane shows and the synth. Buttons, drops, renames and category
 * choices go to the actions object; banks it makes come back through showIn and are selected in
 * the pane they were asked from. refreshBanks reads the bank library into both lists and keeps
 * each pane on its bank while that bank is still listed. Category reads are asynchronous and are
 * shown only while the same preset is still selected.
 */
#include "Tabs/PresetManager/PresetManagerComponent.h"

#include "AppConstants.h"
#include "Models/Continuation.h"
#include "Models/FlashPresetBank.h"
#include "Models/LocalPresetBank.h"
#include "Models/Preset.h"
#include "Tabs/PageParts.h"
#include "UI/LayoutHelpers.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

#include <algorithm>
#include <future>

namespace
{
// Text for both bank headers; the preset headers show the name of the bank their pane shows
// instead.
const char* const bankHeaderText = "Preset Banks";
// Title given to both category drop-downs.
const char* const categoryTitle = "Category";

// One button's embedded image, as data and byte size, and the caption shown under it.
struct Icon
{
    const char* data;
    int size;
    const char* caption;
};

// Row order: new, duplicate, delete, copy across; the copy icon differs per side.
const Icon leftBankIcons[] {
    { BinaryData::icon_bank_new_png, BinaryData::icon_bank_new_pngSize, "New Bank" },
    { BinaryData::icon_bank_duplicate_png, BinaryData::icon_bank_duplicate_pngSize, "Duplicate Bank" },
    { BinaryData::icon_bank_delete_png, BinaryData::icon_bank_delete_pngSize, "Delete Bank" },
    { BinaryData::icon_bank_copy_right_png, BinaryData::icon_bank_copy_right_pngSize, "Copy to Right" },
};
// Same as the left row except the last icon, whose caption points the copy toward the left pane.
const Icon rightBankIcons[] {
    { BinaryData::icon_bank_new_png, BinaryData::icon_bank_new_pngSize, "New Bank" },
    { BinaryData::icon_bank_duplicate_png, BinaryData::icon_bank_duplicate_pngSize, "Duplicate Bank" },
    { BinaryData::icon_bank_delete_png, BinaryData::icon_bank_delete_pngSize, "Delete Bank" },
    { BinaryData::icon_bank_copy_left_png, BinaryData::icon_bank_copy_left_pngSize, "Copy to Left" },
};
// makeRow turns a position in these arrays into the vector index that buttonClicked tests, so the
// order here must match the button indexes used there.
const Icon leftPresetIcons[] {
    { BinaryData::icon_preset_save_png, BinaryData::icon_preset_save_pngSize, "Save Preset" },
    { BinaryData::icon_preset_load_png, BinaryData::icon_preset_load_pngSize, "Load Preset" },
    { BinaryData::icon_preset_reset_png, BinaryData::icon_preset_reset_pngSize, "Reset Preset" },
    { BinaryData::icon_preset_copy_right_png, BinaryData::icon_preset_copy_right_pngSize, "Copy to Right" },
};
const Icon rightPresetIcons[] {
    { BinaryData::icon_preset_save_png, BinaryData::icon_preset_save_pngSize, "Save Preset" },
    { BinaryData::icon_preset_load_png, BinaryData::icon_preset_load_pngSize, "Load Preset" },
    { BinaryData::icon_preset_reset_png, BinaryData::icon_preset_reset_pngSize, "Reset Preset" },
    { BinaryData::icon_preset_copy_left_png, BinaryData::icon_preset_copy_left_pngSize, "Copy to Left" },
};

} // namespace

//==============================================================================
std::array<PresetManagerComponent::PaneLayout, 2> PresetManagerComponent::layoutFor (juce::Rectangle<int> bounds)
{
    const auto area = bounds.withTrimmedTop (topMargin);
    // Two columns, one per pane, across the area below the top margin.
    const auto columns = columnsScaled (area, 2, columnShare);

    // Room for both rows once the gap between them is taken out, never negative. Integer division
    // splits it 2 : 3, so 501 pixels give 200 upper and 300 lower, and the pixel left over goes
    // unused.
    const int rowsHeight = juce::jmax (0, area.getHeight() - rowGap);
    int upperHeight = rowsHeight * 2 / 5;
    int lowerHeight = rowsHeight * 3 / 5;
    int iconHeight = iconRowHeight;

    // What the 2 : 3 split leaves a bank list, and what two whole rows need. A short page
    // gives up icon height first (in both panes), then preset-list height, as long as the
    // preset list keeps as many rows as the bank list is given.
    const int bankFixed = headerHeight + gap + stripHeight + gap;
    // The same fixed parts as the bank pane, in the preset pane's order: header, gap, list, gap,
    // strip.
    const int presetFixed = headerHeight + gap + gap + stripHeight;
    // Height a list needs to show leastVisibleRows whole rows inside its frame, top and bottom.
    const int leastList = leastVisibleRows * listRowHeight + 2 * listFrame;
    // Positive when the bank list, after its header, strip and gaps are taken out, is smaller than
    // that.
    const int bankShort = leastList - (upperHeight - bankFixed);
    if (bankShort > 0)
    {
        // The icons shrink by the whole shortage but not below smallestIconRowHeight. For example,
        // short by 30 with only 20 to give, the icons lose 20 and 10 is still short.
        iconHeight = juce::jmax (smallestIconRowHeight, iconRowHeight - bankShort);
        const int stillShort = bankShort - (iconRowHeight - iconHeight);
        // What the preset list can give up and still keep leastList. Its strip has shrunk by the
        // same icon loss, so that loss is added back to its room.
        const int presetRoom = lowerHeight - (presetFixed - (iconRowHeight - iconHeight)) - leastList;
        // stillShort is never negative, since the icons gave at most bankShort. At most the preset
        // list's spare room moves up, so a page too short for both leaves the bank list below
        // leastVisibleRows rather than the preset list.
        const int moved = juce::jlimit (0, juce::jmax (0, presetRoom), stillShort);
        upperHeight += moved;
        lowerHeight -= moved;
    }
    // Both panes' strips use the shrunk icon height, so their icons line up.
    const int strip = stripHeight - (iconRowHeight - iconHeight);

    // A strip of icons over their captions, split into equal columns.
    auto makeStrip = [iconHeight] (juce::Rectangle<int> stripArea, std::size_t count) {
        // Icons take the top iconHeight; the captions take what follows, cut to captionRowHeight.
        const auto [icons, captions] = sliceTop (iconHeight, stripArea, 0);
        return std::pair (columnsScaled (icons, count, columnShare),
                          columnsScaled (captions.withHeight (captionRowHeight), count, columnShare));
    };

    std::array<PaneLayout, 2> panes {};
    for (std::size_t side = 0; side < 2; ++side)
    {
        const auto& column = columns[side];
        // Upper and lower rows span the column's width, one rowGap apart.
        const juce::Rectangle<int> upper (column.getX(), area.getY(), column.getWidth(), upperHeight);
        const juce::Rectangle<int> lower (column.getX(), area.getY() + upperHeight + rowGap, column.getWidth(), lowerHeight);
        auto& pane = panes[side];

        // Bank pane: header and list over the button strip.
        {
            const auto [above, bankStrip] = sliceBottom (strip, upper, gap);
            const auto [header, list] = sliceTop (headerHeight, above, gap);
            pane.bankHeader = header;
            pane.bankList = list;
            const auto [icons, captions] = makeStrip (bankStrip, buttonsPerRow);
            std::copy_n (icons.begin(), buttonsPerRow, pane.bankButtons.begin());
            std::copy_n (captions.begin(), buttonsPerRow, pane.bankCaptions.begin());
        }

        // Preset pane: header, list, then the strip with a fifth column for the drop-down.
        {
            const auto [header, rest] = sliceTop (headerHeight, lower, gap);
            const auto [list, presetStrip] = sliceBottom (strip, rest, gap);
            pane.presetHeader = header;
            pane.presetList = list;
            // One more column than there are buttons, so the category box gets an icon's width in
            // the strip's last column.
            const auto [icons, captions] = makeStrip (presetStrip, buttonsPerRow + 1);
            std::copy_n (icons.begin(), buttonsPerRow, pane.presetButtons.begin());
            std::copy_n (captions.begin(), buttonsPerRow, pane.presetCaptions.begin());
            pane.category = icons[buttonsPerRow];
        }
    }
    return panes;
}

//==============================================================================
PresetManagerComponent::PresetManagerComponent()
    : actions (*this, { [this] (bool tellWhatWentAway) { refreshBanks (tellWhatWentAway); }, [this] { showReplacedBanks(); } })
{
    // Opaque because paint fills the whole page with the tile.
    setOpaque (true);
    setTitle ("Preset Manager");
    background = PageParts::backgroundTile();

    for (auto& pane : panes)
    {
        pane.banks.addListener (this);
        pane.presets.addListener (this);
        // Preset names can be typed in place; for banks each row decides, and flash banks refuse.
        pane.presets.setEditable (true);
        addAndMakeVisible (pane.banks);
        addAndMakeVisible (pane.presets);
    }

    for (auto& pane : panes)
    {
        pane.bankHeader.setText (bankHeaderText, juce::dontSendNotification);
        addAndMakeVisible (pane.bankHeader);
        addAndMakeVisible (pane.presetHeader);
    }

    // Adds one strip's buttons and then its captions, in the icon array's order, so position i in
    // each vector belongs to icon i. The page listens to every button.
    auto makeRow = [this] (const Icon (&icons)[buttonsPerRow], std::vector<std::shared_ptr<StandardButton>>& buttons,
                           std::vector<std::shared_ptr<SliderBackgroundLabel>>& captions) {
        for (const auto& icon : icons)
        {
            auto button = std::make_shared<StandardButton>();
            button->addListener (this);
            button->setIconScale (iconScale);
            button->setIcon (icon.data, icon.size);
            buttons.push_back (button);
            addAndMakeVisible (*button);
        }
        for (const auto& icon : icons)
        {
            auto caption = std::make_shared<SliderBackgroundLabel>();
            caption->setText (icon.caption, juce::dontSendNotification);
            captions.push_back (caption);
            addAndMakeVisible (*caption);
        }
    };
    makeRow (leftBankIcons, panes[leftSide].bankButtons, panes[leftSide].bankCaptions);
    makeRow (rightBankIcons, panes[rightSide].bankButtons, panes[rightSide].bankCaptions);
    makeRow (leftPresetIcons, panes[leftSide].presetButtons, panes[leftSide].presetCaptions);
    makeRow (rightPresetIcons, panes[rightSide].presetButtons, panes[rightSide].presetCaptions);

    for (auto& pane : panes)
        pane.category.setTitle (categoryTitle);
    updateCategoryOptions();
    for (auto& pane : panes)
    {
        pane.category.addListener (this);
        addAndMakeVisible (pane.category);
    }

    // Fills both lists, then selects the first bank in each pane with notification. That runs
    // bankSelectionChanged, which moves the preset list and the buttons along.
    refreshBanks();
    for (auto& pane : panes)
        pane.banks.selectRow ({ 0, 0 }, true);

    for (auto& pane : panes)
    {
        // Captions of all four strips get the border and are registered with their text, so
        // resized can size their text.
        for (auto* captions : { &pane.bankCaptions, &pane.presetCaptions })
        {
            for (auto& caption : *captions)
            {
                caption->setBorderSize (juce::BorderSize<int> (captionBorder));
                captionSizing.add (caption.get(), caption->getText());
            }
        }
    }

    // The synth sends PresetCategoryStringsChangedMessageID when category names change (see
    // actionListenerCallback). Without a synth the boxes get no options.
    if (auto* synth = Vesk12Synth::getInstance())
        synth->addActionListener (this);

    // The watch asks back through these callbacks: whether the page is on screen, which local
    // banks the panes show, and what to do when the folder or a shown file changes.
    BankLibraryWatch::Callbacks watched;
    watched.isShowing = [this] { return isShowing(); };
    watched.shownBanks = [this] {
        std::vector<std::shared_ptr<LocalPresetBank>> shown;
        for (auto& pane : panes)
            if (auto local = std::dynamic_pointer_cast<LocalPresetBank> (pane.presets.getBank()))
                shown.push_back (std::move (local));
        return shown;
    };
    watched.folderChanged = [this] { refreshBanks(); };
    // A changed file is read again, and the page is passed along so that an unreadable file can be
    // reported over it.
    watched.fileChanged = [this] (const std::shared_ptr<LocalPresetBank>& bank) { BankLibraryWatch::readAgainAndTellIfUnreadable (bank, this); };
    libraryWatch = std::make_unique<BankLibraryWatch> (std::move (watched));
}

// Undoes the listener registrations made by the constructor and by showSelectedBank.
PresetManagerComponent::~PresetManagerComponent()
{
    if (auto* synth = Vesk12Synth::getInstance())
        synth->removeActionListener (this);

    for (auto& pane : panes)
    {
        if (auto bank = pane.presets.getBank())
            bank->removeListener (this);
        pane.category.removeListener (this);
        pane.presets.removeListener (this);
        pane.banks.removeListener (this);
    }
}

// Sorts a list, a drop-down or another part into its pane by address. Only the right pane's parts
// are tested, so anything else counts as left.
PresetManagerComponent::Side PresetManagerComponent::sideOf (const void* part) const
{
    const auto& right = panes[rightSide];
    // The category box is compared as the Vesk12Control<int> base that controlValueChanged
    // receives, because that base's address can differ from the box's own.
    const bool onRight = part == &right.banks || part == &right.presets
                      || part == static_cast<const Vesk12Control<int>*> (&right.category);
    return onRight ? rightSide : leftSide;
}

//==============================================================================
// Banks and selections

void PresetManagerComponent::refreshBanks (bool tellWhatWentAway)
{
    // A bank file's object lives on while a pane holds it, so each pane finds its bank again
    // wherever new files put it in the list, and keeps showing it and its selected preset.
    // What the lists report while they take the new banks is settled here instead.
    std::array<std::shared_ptr<PresetBank>, 2> shown;
    // Remembered before setBanks, which may move a selection to another row.
    for (auto side : { leftSide, rightSide })
        shown[side] = panes[side].banks.getSelectedBank();

    const auto banks = PresetBank::getAllBanks();
    {
        // While this is set, bankSelectionChanged ignores what setBanks reports, so no pane reacts
        // to a row that is about to be corrected.
        const juce::ScopedValueSetter<bool> quiet (refreshingBanks, true);
        for (auto& pane : panes)
            pane.banks.setBanks (banks);
    }

    for (auto side : { leftSide, rightSide })
    {
        // Found by pointer, not by name: two files may read alike.
        const auto found = std::find (banks.begin(), banks.end(), shown[side]);
        // When the bank is not found, the selection setBanks chose stays.
        if (shown[side] != nullptr && found != banks.end())
            panes[side].banks.selectRow ({ 0, (std::uint64_t) std::distance (banks.begin(), found) }, false);
    }

    // A pane whose bank is gone from the list (its file was deleted) moves on to what its
    // bank list now selects; when another program took the file away, the pane says why.
    std::array<std::shared_ptr<LocalPresetBank>, 2> takenAway;
    for (auto side : { leftSide, rightSide })
    {
        const auto before = panes[side].presets.getBank();
        // A pane that still shows its selected bank needs nothing. This covers both a bank that
        // stayed and a pane with no bank before or after.
        if (before == panes[side].banks.getSelectedBank())
            continue;
        // Only a local bank that is missing from the new list and not marked by wasDeleted counts
        // as taken away.
        if (auto local = std::dynamic_pointer_cast<LocalPresetBank> (before);
            local != nullptr && ! local->wasDeleted() && std::find (banks.begin(), banks.end(), before) == banks.end())
            takenAway[side] = std::move (local);
        closePopups();
        showSelectedBank (side);
    }
    // The buttons follow the new selections whether or not any pane changed.
    updateBankButtons();
    if (tellWhatWentAway)
        tellBanksTakenAway (takenAway);
}

// When one file was shown in both panes, a single message covers both; otherwise each pane's loss
// gets its own.
void PresetManagerComponent::tellBanksTakenAway (const std::array<std::shared_ptr<LocalPresetBank>, 2>& takenAway)
{
    // Said to the user looking at the page, not to a page being put away or taken down.
    if (! isShowing())
        return;
    // Names each pane's bank as it is now, after showSelectedBank moved it.
    const auto nowShown = [this] (Side side) { return PageParts::quotedBankName (panes[side].presets.getBank().get()); };
    const auto& left = takenAway[leftSide];
    const auto& right = takenAway[rightSide];
    if (left != nullptr && left == right)
    {
        // Both panes lost the same file but may have moved on to different banks.
        const bool same = panes[leftSide].presets.getBank() == panes[rightSide].presets.getBank();
        PageParts::tellBankFileGone (*left, same ? "Both panes now show " + nowShown (leftSide) + "."
                                                 : "The left pane now shows " + nowShown (leftSide) + ", the right pane "
                                                       + nowShown (rightSide) + ".",
                                     this);
        return;
    }
    if (left != nullptr)
        PageParts::tellBankFileGone (*left, "The left pane now shows " + nowShown (leftSide) + ".", this);
    if (right != nullptr)
        PageParts::tellBankFileGone (*right, "The right pane now shows " + nowShown (rightSide) + ".", this);
}

// Called through actions after banks were overwritten: the preset lists keep their banks and only
// read their rows again.
void PresetManagerComponent::showReplacedBanks()
{
    for (auto& pane : panes)
        pane.presets.reload();
    // The selected presets hold the copied programs now.
    updateCategory (leftSide);
    updateCategory (rightSide);
}

// Moves a pane's preset list and header to the bank its bank list selects; an empty selection
// clears both.
void PresetManagerComponent::showSelectedBank (Side side)
{
    auto& pane = panes[side];
    const auto& other = panes[side == leftSide ? rightSide : leftSide];
    const auto bank = pane.banks.getSelectedBank();
    const auto before = pane.presets.getBank();

    // Both panes may show one bank; the page listens to it while either does.
    if (before != nullptr && before != bank && before != other.presets.getBank())
        before->removeListener (this);
    if (bank != nullptr)
        bank->addListener (this);

    // With no bank the header is emptied.
    pane.presetHeader.setTextShortenedToFit (bank != nullptr ? LocalPresetBank::nameTellingApart (*bank) : juce::String());
    pane.presets.setBank (bank);

    // A file that cannot be read would show as empty rows: say so when it is opened (once
    // while both panes show it).
    auto local = std::dynamic_pointer_cast<LocalPresetBank> (bank);
    // openBank runs only for a local bank that is newly shown here and not already shown in the
    // other pane; flash banks never reach it.
    if (local == nullptr || bank == before || bank == other.presets.getBank())
        return;
    actions.openBank (std::move (local));
}

// Comes from either bank list; the list's address gives the side.
void PresetManagerComponent::bankSelectionChanged (PresetBankTableViewComponent* list, TableViewComponent::IndexPath)
{
    // refreshBanks settles the panes itself after setBanks.
    if (refreshingBanks)
        return;
    // An open category popup would belong to the preset being replaced.
    closePopups();
    showSelectedBank (sideOf (list));
    updateBankButtons();
}

void PresetManagerComponent::presetSelectionChanged (PresetTableViewComponent*, TableViewComponent::IndexPath)
{
    closePopups();
    updatePresetButtons();
    updateCategory (leftSide);
    updateCategory (rightSide);
}

void PresetManagerComponent::closePopups()
{
    for (auto& pane : panes)
        pane.category.closePopup();
}

void PresetManagerComponent::updateBankButtons()
{
    const bool bothSelected = panes[leftSide].banks.getSelectedBank() != nullptr
                           && panes[rightSide].banks.getSelectedBank() != nullptr;
    for (auto& pane : panes)
    {
        const auto bank = pane.banks.getSelectedBank();
        pane.bankButtons[duplicateBankButton]->setEnabled (bank != nullptr);
        // Flash banks can be duplicated but never deleted.
        pane.bankButtons[deleteBankButton]->setEnabled (bank != nullptr && dynamic_cast<const FlashPresetBank*> (bank.get()) == nullptr);
        // Copying needs a bank on each side: the source is this pane's and the target the other
        // pane's, as buttonClicked passes them.
        pane.bankButtons[copyBankButton]->setEnabled (bothSelected);
    }
}

void PresetManagerComponent::updatePresetButtons()
{
    auto hasPreset = [] (const Pane& pane) { return pane.presets.getSelectedPreset() != nullptr; };
    auto hasBank = [] (const Pane& pane) { return pane.banks.getSelectedBank() != nullptr; };
    const bool allSelected = hasBank (panes[leftSide]) && hasBank (panes[rightSide])
                          && hasPreset (panes[leftSide]) && hasPreset (panes[rightSide]);

    for (auto& pane : panes)
    {
        const bool both = hasBank (pane) && hasPreset (pane);
        pane.presetButtons[savePresetButton]->setEnabled (both);
        pane.presetButtons[loadPresetButton]->setEnabled (both);
        // Reset needs only a preset; save and load also need a bank; copy needs a bank and a
        // preset on both sides.
        pane.presetButtons[resetPresetButton]->setEnabled (hasPreset (pane));
        pane.presetButtons[copyPresetButton]->setEnabled (allSelected);
        // Each category box follows only its own pane's preset.
        pane.category.setEnabled (hasPreset (pane));
    }
}

void PresetManagerComponent::buttonClicked (juce::Button* button)
{
    // Each button belongs to one pane, so over both passes at most one branch matches.
    for (auto side : { leftSide, rightSide })
    {
        auto& pane = panes[side];
        auto& other = panes[side == leftSide ? rightSide : leftSide];

        if (button == pane.bankButtons[newBankButton].get())
            actions.newBank (showIn (side));
        else if (button == pane.bankButtons[duplicateBankButton].get())
            actions.duplicateBank (pane.banks.getSelectedBank(), showIn (side));
        else if (button == pane.bankButtons[deleteBankButton].get())
            actions.deleteBank (pane.banks.getSelectedBank());
        else if (button == pane.bankButtons[copyBankButton].get())
            actions.copyBank (pane.banks.getSelectedBank(), other.banks.getSelectedBank());
        else if (button == pane.presetButtons[savePresetButton].get())
            actions.savePreset (pane.presets.getSelectedPreset());
        else if (button == pane.presetButtons[loadPresetButton].get())
            actions.loadPreset (pane.presets.getSelectedPreset());
        else if (button == pane.presetButtons[resetPresetButton].get())
            actions.resetPreset (pane.presets.getSelectedPreset());
        else if (button == pane.presetButtons[copyPresetButton].get())
            actions.copyPreset (pane.presets.getSelectedPreset(), other.presets.getSelectedPreset());
    }
}

LibraryActions::ShowBank PresetManagerComponent::showIn (Side side)
{
    // A bank an action made is shown, selected and in view, in the pane it was asked from.
    juce::Component::SafePointer<PresetManagerComponent> self (this);
    return [self, side] (std::shared_ptr<PresetBank> bank) {
        // The SafePointer turns a bank that arrives after the page is gone into a no-op.
        if (self != nullptr)
            self->panes[side].banks.selectBank (bank, true);
    };
}

void PresetManagerComponent::presetDoubleClicked (PresetTableViewComponent*, TableViewComponent::IndexPath,
                                                  std::shared_ptr<Preset> preset)
{
    // Loads like the Load button, though that button also needs a selected bank.
    actions.loadPreset (std::move (preset));
}

//==============================================================================
// Names and categories

void PresetManagerComponent::bankNameEdited (PresetBankTableViewComponent*, TableViewComponent::IndexPath path,
                                             std::shared_ptr<PresetBank> bank, std::string newName)
{
    // path is none when the renamed bank is no longer listed, so the action learns whether the
    // bank is still shown.
    actions.renameBank (std::move (bank), ! path.isNone(), std::move (newName));
}

void PresetManagerComponent::presetNameEdited (PresetTableViewComponent* list, TableViewComponent::IndexPath,
                                               std::shared_ptr<Preset> preset, std::string newName)
{
    // shown is true only when this list still shows the preset's bank; a null list or preset
    // counts as not shown.
    const bool shown = list != nullptr && preset != nullptr && list->getBank() == preset->getBank();
    if (! actions.renamePreset (std::move (preset), shown, std::move (newName)) && list != nullptr)
        list->reload(); // the typed name is not the preset's
}

void PresetManagerComponent::updateCategoryOptions()
{
    auto* synth = Vesk12Synth::getInstance();
    // No synth leaves both boxes without options.
    const auto options = synth != nullptr ? PageParts::optionsOf (synth->getCategoryNames()) : juce::StringArray();
    for (auto& pane : panes)
        pane.category.setOptions (options);
}

void PresetManagerComponent::updateCategory (Side side)
{
    const auto preset = panes[side].presets.getSelectedPreset();
    if (preset == nullptr)
    {
        showCategory (side, noCategory);
        return;
    }

    // getCategory can throw when the preset's bank has been freed; the box then shows no category
    // instead of failing.
    std::future<unsigned char> category;
    try
    {
        category = preset->getCategory();
    }
    catch (const DeallocatedPresetBankAccess&)
    {
        showCategory (side, noCategory);
        return;
    }

    juce::Component::SafePointer<PresetManagerComponent> self (this);
    // The answer is handled on the message thread. self, side and preset are captured so a late
    // answer can be checked against what is selected by then.
    Continuation::then<unsigned char> (
        std::move (category),
        [self, side, preset] (unsigned char value) {
            // An answer for a preset no longer selected is not shown.
            if (self == nullptr || self->panes[side].presets.getSelectedPreset() != preset)
                return;
            self->showCategory (side, value);
        },
        [self, side, preset] {
            // Another preset's category is no answer for this one.
            if (self != nullptr && self->panes[side].presets.getSelectedPreset() == preset)
                self->showCategory (side, noCategory);
        },
        Continuation::deliverOnMessageThread);
}

// Records the value as shownCategory, the one a refused change goes back to.
void PresetManagerComponent::showCategory (Side side, int category)
{
    auto& pane = panes[side];
    pane.shownCategory = category;
    if (category != noCategory)
    {
        pane.category.setValue (category, juce::dontSendNotification);
        return;
    }

    // The box names no option for a value outside its options, but its range would clamp
    // one: the range takes the value in only while it is stored.
    const auto range = pane.category.getRange();
    const auto step = pane.category.getStep();
    pane.category.setRange (range.withStart (noCategory), step);
    pane.category.setValue (noCategory, juce::dontSendNotification);
    // Restored at once, so the user still picks only real options.
    pane.category.setRange (range, step);
}

void PresetManagerComponent::controlValueChanged (Vesk12Control<int>* control, int newValue)
{
    const auto side = sideOf (control);
    auto& pane = panes[side];
    // When the action refuses, the box goes back to the category shown last.
    if (! actions.setCategory (pane.presets.getSelectedPreset(), (std::uint8_t) newValue))
        showCategory (side, pane.shownCategory);
}

// The work is posted to the message thread. Both panes are checked because each may show this
// bank.
void PresetManagerComponent::presetChanged (PresetBank* bank, std::uint8_t)
{
    // The bank is compared, never used: it may be gone by the time this runs.
    juce::Component::SafePointer<PresetManagerComponent> self (this);
    Continuation::onMessageThread ([self, bank] {
        if (self == nullptr)
            return;
        for (auto side : { leftSide, rightSide })
            if (self->panes[side].presets.getBank().get() == bank)
                self->updateCategory (side);
    });
}

// Only panes that show the bank change their header. It gets the plain new name here, where
// showSelectedBank uses nameTellingApart.
void PresetManagerComponent::bankRenamed (PresetBank* bank, std::string newName)
{
    for (auto& pane : panes)
        if (pane.presets.getBank().get() == bank)
            pane.presetHeader.setTextShortenedToFit (juce::String::fromUTF8 (newName.c_str()));
}

void PresetManagerComponent::presetChangeFailed (PresetBank* bank, std::uint8_t program, std::string reason)
{
    // The bank is compared, never used: it may be gone by the time this runs.
    juce::Component::SafePointer<PresetManagerComponent> self (this);
    Continuation::onMessageThread ([self, bank, program, reason] {
        if (self == nullptr)
            return;

        // What was typed or chosen is not the preset's: the row and the drop-down go back
        // to what the bank last said; presetChanged, which follows, reads them again.
        for (auto side : { leftSide, rightSide })
        {
            auto& pane = self->panes[side];
            if (pane.presets.getBank().get() != bank)
                continue;
            // Only a live row for that program is cleared.
            if (auto* row = pane.presets.getLiveRowComponent (program))
                row->clear();
            const auto selected = pane.presets.getSelectedPreset();
            // The drop-down goes back only when its pane has the refused program selected.
            if (selected != nullptr && selected->getIndex() == program)
                self->showCategory (side, pane.shownCategory);
        }
        // Told once, after both panes, even when no pane shows the bank.
        self->actions.changeRefused (bank, program, reason);
    });
}

// Category names changed in the synth, so both boxes get the new option list.
void PresetManagerComponent::actionListenerCallback (const juce::String& message)
{
    if (message == PresetCategoryStringsChangedMessageID)
        updateCategoryOptions();
}

//==============================================================================
// Dropping bank files

bool PresetManagerComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // A drag is taken when any one of its files has a bank file name; filesDropped passes every
    // file on to importFiles.
    return std::any_of (files.begin(), files.end(), [] (const juce::String& path) { return LibraryActions::isBankFileName (path); });
}

void PresetManagerComponent::fileDragEnter (const juce::StringArray&, int, int)
{
    // Highlights the whole page; paint draws it.
    dropHighlight = true;
    repaint();
}

void PresetManagerComponent::fileDragExit (const juce::StringArray&)
{
    dropHighlight = false;
    repaint();
}

void PresetManagerComponent::filesDropped (const juce::StringArray& files, int x, int)
{
    // Reuses fileDragExit to clear the highlight. The split is at half the width rounded up: 801
    // pixels wide gives 401, so x from 0 to 400 goes to the left pane.
    fileDragExit (files);
    // The pane the files were dropped on shows what came of them.
    actions.importFiles (files, showIn (x < (getWidth() + 1) / 2 ? leftSide : rightSide));
}

//==============================================================================
// Component

void PresetManagerComponent::visibilityChanged()
{
    // Runs only when the page becomes visible, not when it is hidden.
    if (! isVisible())
        return;
    // The library is checked first, so the reloads below show banks as they now stand.
    refreshLibrary();
    for (auto& pane : panes)
    {
        pane.banks.reload();
        pane.presets.reload();
    }
}

void PresetManagerComponent::refreshLibrary()
{
    // Another page, or another program, may have made, moved, renamed or deleted bank files
    // meanwhile: a bank that is gone is no longer offered. Walked again only when it changed.
    if (! LocalPresetBank::listingStillHolds())
        refreshBanks();
    // A bank shown in both panes is collected once, so it is read again at most once.
    std::vector<std::shared_ptr<LocalPresetBank>> shown;
    for (auto& pane : panes)
        if (auto local = std::dynamic_pointer_cast<LocalPresetBank> (pane.presets.getBank());
            local != nullptr && std::find (shown.begin(), shown.end(), local) == shown.end())
            shown.push_back (std::move (local));
    for (const auto& bank : shown)
        BankLibraryWatch::readAgainIfChanged (bank);
    libraryWatch->checkNow(); // and looks on while the page is on the screen
}


void PresetManagerComponent::parentHierarchyChanged()
{
    // Joining or leaving a parent reads the bank list again.
    refreshBanks();
}

void PresetManagerComponent::paint (juce::Graphics& g)
{
    PageParts::fillWithTile (g, background);

    if (dropHighlight)
    {
        const auto area = getLocalBounds();
        g.setColour (juce::Colours::white.withAlpha (0.2f));
        g.fillRect (area);
        // A blue two-pixel border over a white wash marks the page as a drop target.
        g.setColour (juce::Colour (0, 0, 255));
        g.drawRect (area, 2);
    }
}

void PresetManagerComponent::resized()
{
    // The layout is computed fresh from the bounds each time and applied part by part; the
    // category box takes the extra column that layoutFor set aside.
    const auto layout = layoutFor (getLocalBounds());
    for (std::size_t side = 0; side < 2; ++side)
    {
        auto& pane = panes[side];
        const auto& place = layout[side];
        pane.bankHeader.setBounds (place.bankHeader);
        pane.banks.setBounds (place.bankList);
        pane.presetHeader.setBounds (place.presetHeader);
        pane.presets.setBounds (place.presetList);
        pane.category.setBounds (place.category);
        for (std::size_t i = 0; i < buttonsPerRow; ++i)
        {
            pane.bankButtons[i]->setBounds (place.bankButtons[i]);
            pane.bankCaptions[i]->setBounds (place.bankCaptions[i]);
            pane.presetButtons[i]->setBounds (place.presetButtons[i]);
            pane.presetCaptions[i]->setBounds (place.presetCaptions[i]);
        }
    }

    // Captions too small to read leave the icons alone (the smallest window).
    captionSizing.fitLegibleText (captionMinimumFont, captionThresholdFont, captionMaximumFont, legibleTextHeight);

    // A list keeps its scroll offset through a resize, which can leave the chosen bank (or
    // preset) below a list that just got shorter: bring it back into view.
    for (auto& pane : panes)
    {
        if (const auto path = pane.banks.getSelectedIndexPath(); ! path.isNone())
            pane.banks.getTable().selectRow (path, true, false);
        if (const auto path = pane.presets.getSelectedIndexPath(); ! path.isNone())
            pane.presets.getTable().selectRow (path, true, false);
    }
}
