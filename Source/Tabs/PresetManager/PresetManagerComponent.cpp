#include "Tabs/PresetManager/PresetManagerComponent.h"

#include "AppConstants.h"
#include "Models/Continuation.h"
#include "Models/FlashPresetBank.h"
#include "Models/LocalPresetBank.h"
#include "Models/Logging.h"
#include "Models/NamesInText.h"
#include "Models/Preset.h"
#include "Models/WritesUnderWay.h"
#include "ProgramData.h"
#include "Tabs/PageParts.h"
#include "UI/LayoutHelpers.h"
#include "UI/MessageBoxes.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

#include <algorithm>
#include <exception>
#include <future>
#include <stdexcept>
#include <type_traits>

const char* const PresetManagerComponent::notConnectedMessage = "The instrument is not connected.";
const char* const PresetManagerComponent::timedOutMessage = "App timed out while updating bank data";
const char* const PresetManagerComponent::importFailureTitle = "Couldn't import bank files";
const char* const PresetManagerComponent::cancelText = "Cancel";

namespace
{
const char* const bankExtension = ".syx";
const char* const bankHeaderText = "Preset Banks";
const char* const categoryTitle = "Category";
const char* const newBankName = "New Bank";
const char* const copySuffix = " Copy";
const char* const changeFailureTitle = "Couldn't change preset";
const char* const copyBankTitle = "Couldn't copy bank";
const char* const resetPresetTitle = "Couldn't reset preset";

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
const Icon rightBankIcons[] {
    { BinaryData::icon_bank_new_png, BinaryData::icon_bank_new_pngSize, "New Bank" },
    { BinaryData::icon_bank_duplicate_png, BinaryData::icon_bank_duplicate_pngSize, "Duplicate Bank" },
    { BinaryData::icon_bank_delete_png, BinaryData::icon_bank_delete_pngSize, "Delete Bank" },
    { BinaryData::icon_bank_copy_left_png, BinaryData::icon_bank_copy_left_pngSize, "Copy to Left" },
};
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

bool isFlash (const PresetBank* bank)
{
    return dynamic_cast<const FlashPresetBank*> (bank) != nullptr;
}

bool isConnected()
{
    auto* synth = Vesk12Synth::getInstance();
    return synth != nullptr && synth->isConnected();
}

/** The text a failure carries, or empty. */
juce::String reasonOf (std::exception_ptr failure)
{
    if (failure == nullptr)
        return {};
    try
    {
        std::rethrow_exception (failure);
    }
    catch (const DeallocatedPresetBankAccess&)
    {
        return "The bank is no longer there.";
    }
    catch (const std::exception& e)
    {
        return juce::String::fromUTF8 (e.what());
    }
    catch (...)
    {
    }
    return {};
}

/** True when the failure, or the first one nested in it that is not a std::nested_exception,
    is a Cause (and `is` holds for it, when given). */
template <typename Cause>
bool causedBy (std::exception_ptr failure, const std::function<bool (const Cause&)>& is = {})
{
    while (failure != nullptr)
    {
        try
        {
            std::rethrow_exception (failure);
        }
        catch (const Cause& cause)
        {
            return ! is || is (cause);
        }
        catch (const std::nested_exception& e)
        {
            failure = e.nested_ptr();
        }
        catch (...)
        {
            return false;
        }
    }
    return false;
}

/** True when the failure, or one nested in it, is a request nobody answered in time. */
bool isTimeOut (std::exception_ptr failure)
{
    return causedBy<std::future_error> (failure, [] (const std::future_error& e) { return e.code() == std::future_errc::broken_promise; });
}

/** Why a preset of the instrument could not be read for a copy, as the user is told. */
juce::String whyTheSourceWasNotRead (std::exception_ptr failure)
{
    if (causedBy<Vesk12Synth::AnotherUnitLinked> (failure))
        return "Another instrument was connected before the preset was read, so it was not copied.";
    if (causedBy<Vesk12Synth::LinkDown> (failure) || ! isConnected())
        return "The instrument was disconnected before the preset was read, so it was not copied.";
    return "The instrument did not answer in time.";
}

/** True for a failed program change that the bank told its listeners (presetChangeFailed). */
bool wasToldByTheBank (std::exception_ptr failure)
{
    try
    {
        if (failure != nullptr)
            std::rethrow_exception (failure);
    }
    catch (const PresetBank::ChangeFailed&)
    {
        return true;
    }
    catch (...)
    {
    }
    return false;
}

/** Why no new bank file could be made, and where it was to be. */
juce::String bankNotMadeMessage()
{
    const auto folder = LocalPresetBank::bankFolderPlace();
    const auto where = "the bank folder " + names_in_text::isolated (folder.getFullPathName());
    if (folder.existsAsFile())
        return "The new bank file could not be made: " + where + " is a file, not a folder.";
    if (! folder.isDirectory())
        return "The new bank file could not be made: " + where + " could not be made.";
    if (! folder.hasWriteAccess())
        return "The new bank file could not be made: " + where + " cannot be written to.";
    return "The new bank file could not be made in " + where + ".";
}

/** A stored name as questions name it: only the blanks that pad the name's field go, so
    a name of blanks alone stays one, as its row shows it. */
juce::String asQuestionsNameIt (const juce::String& stored)
{
    const auto unpadded = stored.trimEnd();
    return unpadded.isNotEmpty() ? unpadded : stored;
}

/** The name a program holds, as questions name it. */
juce::String nameIn (const part_t& program)
{
    return asQuestionsNameIt (juce::String::fromUTF8 (programNameText (program.data() + kProgramNameOffset).c_str()));
}

/** What a replacement decided at once found in its program instead of what was shown, when
    it declined for that (PresetBank::NotAsShown); nothing for any other outcome. */
std::optional<part_t> foundInstead (std::future<void>& replaced)
{
    if (! replaced.valid() || replaced.wait_for (std::chrono::seconds (0)) != std::future_status::ready)
        return std::nullopt;
    try
    {
        replaced.get();
    }
    catch (const PresetBank::NotAsShown& e)
    {
        return e.now;
    }
    catch (...)
    {
        // Any other failure is told by the bank to its listeners.
    }
    return std::nullopt;
}

/** The opening of a question asked again: the program changed since the user saw it. */
juce::String changedSinceShown (const juce::String& place, const juce::String& name)
{
    return "Another program changed " + place + " since it was shown: it now holds "
         + (name.isNotEmpty() ? names_in_text::quoted (name) : juce::String ("a program without a name")) + ". ";
}

/** The opening of a question about a whole bank file asked again: the file changed since
    the user saw it. */
juce::String bankChangedSinceShown (const juce::String& name)
{
    return "Another program changed the bank file " + names_in_text::quoted (name) + " since it was shown; the bank shows its presets "
           "as they stand now. ";
}

/** Hands the outcome of an operation to the message thread: done, or the failure with its
    reason (taken where the failure is at hand, on the continuation worker). */
void whenDone (std::future<void> future, std::function<void()> onDone, std::function<void (std::exception_ptr)> onFailure)
{
    Continuation::then<void> (
        std::move (future),
        [onDone] { juce::MessageManager::callAsync (onDone); },
        [onFailure] { juce::MessageManager::callAsync ([onFailure, failure = std::current_exception()] { onFailure (failure); }); },
        Continuation::deliverOnWorkerThread);
}
} // namespace

//==============================================================================
std::array<PresetManagerComponent::PaneLayout, 2> PresetManagerComponent::layoutFor (juce::Rectangle<int> bounds)
{
    const auto area = bounds.withTrimmedTop (topMargin);
    const auto columns = columnsScaled (area, 2, columnShare);

    const int rowsHeight = juce::jmax (0, area.getHeight() - rowGap);
    int upperHeight = rowsHeight * 2 / 5;
    int lowerHeight = rowsHeight * 3 / 5;
    int iconHeight = iconRowHeight;

    // What the 2 : 3 split leaves a bank list, and what two whole rows need. A short page
    // gives up icon height first (in both panes), then preset-list height, as long as the
    // preset list keeps as many rows as the bank list is given.
    const int bankFixed = headerHeight + gap + stripHeight + gap;
    const int presetFixed = headerHeight + gap + gap + stripHeight;
    const int leastList = leastVisibleRows * listRowHeight + 2 * listFrame;
    const int bankShort = leastList - (upperHeight - bankFixed);
    if (bankShort > 0)
    {
        iconHeight = juce::jmax (smallestIconRowHeight, iconRowHeight - bankShort);
        const int stillShort = bankShort - (iconRowHeight - iconHeight);
        const int presetRoom = lowerHeight - (presetFixed - (iconRowHeight - iconHeight)) - leastList;
        const int moved = juce::jlimit (0, juce::jmax (0, presetRoom), stillShort);
        upperHeight += moved;
        lowerHeight -= moved;
    }
    const int strip = stripHeight - (iconRowHeight - iconHeight);

    // A strip of icons over their captions, split into equal columns.
    auto makeStrip = [iconHeight] (juce::Rectangle<int> stripArea, std::size_t count) {
        const auto [icons, captions] = sliceTop (iconHeight, stripArea, 0);
        return std::pair (columnsScaled (icons, count, columnShare),
                          columnsScaled (captions.withHeight (captionRowHeight), count, columnShare));
    };

    std::array<PaneLayout, 2> panes {};
    for (std::size_t side = 0; side < 2; ++side)
    {
        const auto& column = columns[side];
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
            const auto [icons, captions] = makeStrip (presetStrip, buttonsPerRow + 1);
            std::copy_n (icons.begin(), buttonsPerRow, pane.presetButtons.begin());
            std::copy_n (captions.begin(), buttonsPerRow, pane.presetCaptions.begin());
            pane.category = icons[buttonsPerRow];
        }
    }
    return panes;
}

juce::String PresetManagerComponent::whyNotImported (const juce::File& file)
{
    if (! file.getFileName().endsWithIgnoreCase (bankExtension))
        return "it is not a bank file (.syx)";

    // A file of another size is no bank (a single program's dump, say): what is taken is told.
    const auto size = file.getSize();
    if (file.existsAsFile() && size != (juce::int64) LocalPresetBank::kBankFileSize)
    {
        const juce::String sizeText = size == (juce::int64) kProgramDumpSize
                                          ? "it is " + juce::String (size) + " bytes long, the size of a single program"
                                          : "it is " + juce::String (size) + " bytes long";
        return sizeText + "; only whole banks of " + juce::String (kProgramsPerBank) + " programs ("
             + juce::String ((juce::int64) LocalPresetBank::kBankFileSize) + " bytes) are imported";
    }
    return LocalPresetBank::whyNotABankFile (file);
}

//==============================================================================
PresetManagerComponent::PresetManagerComponent()
{
    setOpaque (true);
    setTitle ("Preset Manager");
    background = PageParts::backgroundTile();

    for (auto& pane : panes)
    {
        pane.banks.addListener (this);
        pane.presets.addListener (this);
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

    refreshBanks();
    for (auto& pane : panes)
        pane.banks.selectRow ({ 0, 0 }, true);

    for (auto& pane : panes)
    {
        for (auto* captions : { &pane.bankCaptions, &pane.presetCaptions })
        {
            for (auto& caption : *captions)
            {
                caption->setBorderSize (juce::BorderSize<int> (captionBorder));
                captionSizing.add (caption.get(), caption->getText());
            }
        }
    }

    if (auto* synth = Vesk12Synth::getInstance())
        synth->addActionListener (this);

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
    watched.fileChanged = BankLibraryWatch::readAgainIfChanged;
    libraryWatch = std::make_unique<BankLibraryWatch> (std::move (watched));
}

PresetManagerComponent::~PresetManagerComponent()
{
    hideProgress();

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

PresetManagerComponent::Side PresetManagerComponent::sideOf (const void* part) const
{
    const auto& right = panes[rightSide];
    const bool onRight = part == &right.banks || part == &right.presets
                      || part == static_cast<const Vesk12Control<int>*> (&right.category);
    return onRight ? rightSide : leftSide;
}

//==============================================================================
// Banks and selections

void PresetManagerComponent::refreshBanks()
{
    // A bank file's object lives on while a pane holds it, so each pane finds its bank again
    // wherever new files put it in the list, and keeps showing it and its selected preset.
    // What the lists report while they take the new banks is settled here instead.
    std::array<std::shared_ptr<PresetBank>, 2> shown;
    for (auto side : { leftSide, rightSide })
        shown[side] = panes[side].banks.getSelectedBank();

    const auto banks = PresetBank::getAllBanks();
    {
        const juce::ScopedValueSetter<bool> quiet (refreshingBanks, true);
        for (auto& pane : panes)
            pane.banks.setBanks (banks);
    }

    for (auto side : { leftSide, rightSide })
    {
        const auto found = std::find (banks.begin(), banks.end(), shown[side]);
        if (shown[side] != nullptr && found != banks.end())
            panes[side].banks.selectRow ({ 0, (std::uint64_t) std::distance (banks.begin(), found) }, false);
    }

    // A pane whose bank is gone from the list (its file was deleted) moves on to what its
    // bank list now selects.
    for (auto side : { leftSide, rightSide })
    {
        if (panes[side].presets.getBank() != panes[side].banks.getSelectedBank())
        {
            closePopups();
            showSelectedBank (side);
        }
    }
    updateBankButtons();
}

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

    pane.presetHeader.setTextShortenedToFit (bank != nullptr ? LocalPresetBank::nameTellingApart (*bank) : juce::String());
    pane.presets.setBank (bank);

    // A file that cannot be read would show as empty rows: say so when it is opened (once
    // while both panes show it).
    auto local = std::dynamic_pointer_cast<LocalPresetBank> (bank);
    if (local == nullptr || bank == before || bank == other.presets.getBank())
        return;
    juce::Component::SafePointer<PresetManagerComponent> self (this);
    whenDone (
        local->readIfNotRead(), [] {},
        [self] (std::exception_ptr failure) {
            if (self != nullptr)
                showError ("Couldn't open bank", reasonOf (failure) + ".");
        });
}

void PresetManagerComponent::bankSelectionChanged (PresetBankTableViewComponent* list, TableViewComponent::IndexPath)
{
    if (refreshingBanks)
        return;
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
        pane.bankButtons[deleteBankButton]->setEnabled (bank != nullptr && ! isFlash (bank.get()));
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
        pane.presetButtons[resetPresetButton]->setEnabled (hasPreset (pane));
        pane.presetButtons[copyPresetButton]->setEnabled (allSelected);
        pane.category.setEnabled (hasPreset (pane));
    }
}

void PresetManagerComponent::buttonClicked (juce::Button* button)
{
    for (auto side : { leftSide, rightSide })
    {
        auto& pane = panes[side];
        auto& other = panes[side == leftSide ? rightSide : leftSide];

        if (button == pane.bankButtons[newBankButton].get())
            newBank (side);
        else if (button == pane.bankButtons[duplicateBankButton].get())
            duplicateBank (side, pane.banks.getSelectedBank());
        else if (button == pane.bankButtons[deleteBankButton].get())
            deleteBank (pane.banks.getSelectedBank());
        else if (button == pane.bankButtons[copyBankButton].get())
            copyBank (pane.banks.getSelectedBank(), other.banks.getSelectedBank());
        else if (button == pane.presetButtons[savePresetButton].get())
            savePreset (pane.presets.getSelectedPreset());
        else if (button == pane.presetButtons[loadPresetButton].get())
            loadPreset (pane.presets.getSelectedPreset());
        else if (button == pane.presetButtons[resetPresetButton].get())
            resetPreset (pane.presets.getSelectedPreset());
        else if (button == pane.presetButtons[copyPresetButton].get())
            copyPreset (pane.presets.getSelectedPreset(), other.presets.getSelectedPreset());
    }
}

//==============================================================================
// Bank operations

bool PresetManagerComponent::refusedWithoutLink (const juce::String& title, std::initializer_list<const PresetBank*> banks)
{
    const bool touchesFlash = std::any_of (banks.begin(), banks.end(), [] (const PresetBank* b) { return isFlash (b); });
    if (! touchesFlash || isConnected())
        return false;

    showError (title, notConnectedMessage);
    return true;
}

juce::String PresetManagerComponent::bankFailureText (std::exception_ptr failure, std::initializer_list<const PresetBank*> banks)
{
    const bool touchesFlash = std::any_of (banks.begin(), banks.end(), [] (const PresetBank* b) { return isFlash (b); });
    if (touchesFlash && ! isConnected())
        return notConnectedMessage;
    if (touchesFlash && isTimeOut (failure))
        return timedOutMessage;

    // Anything else is said as the bank that failed says it.
    const auto reason = reasonOf (failure);
    return reason.isNotEmpty() ? reason : juce::String ("The bank data could not be updated.");
}

void PresetManagerComponent::newBank (Side side)
{
    juce::Component::SafePointer<PresetManagerComponent> self (this);
    LocalPresetBank::createBank (newBankName, [self, side] (std::shared_ptr<LocalPresetBank> bank) {
        if (self == nullptr)
            return;
        if (bank == nullptr)
        {
            showError ("Couldn't create bank", bankNotMadeMessage());
            return;
        }

        self->refreshBanks();
        self->panes[side].banks.selectBank (bank, true);
    });
}

void PresetManagerComponent::duplicateBank (Side side, std::shared_ptr<PresetBank> source)
{
    static const char* const title = "Couldn't duplicate bank";
    if (source == nullptr || refusedWithoutLink (title, { source.get() }))
        return;

    showProgress ("Duplicating Bank", "Updating bank");

    juce::Component::SafePointer<PresetManagerComponent> self (this);
    const auto progressCallback = makeProgressCallback();
    const auto stepCallback = makeStepCallback();
    LocalPresetBank::createBank (source->getName() + copySuffix,
                                 [self, side, source, progressCallback, stepCallback] (std::shared_ptr<LocalPresetBank> copy) {
        if (copy == nullptr)
        {
            if (self != nullptr)
            {
                self->hideProgress();
                showError (title, bankNotMadeMessage());
            }
            return;
        }

        if (self == nullptr)
        {
            copy->deleteFile(); // nobody is left to fill it
            return;
        }

        whenDone (
            PresetBank::copy (source, copy, progressCallback, stepCallback),
            [self, side, copy] {
                if (self == nullptr)
                    return;
                self->hideProgress();
                self->refreshBanks();
                self->panes[side].banks.selectBank (copy, true);
            },
            [self, source, copy] (std::exception_ptr failure) {
                // The lists never showed the new file: it goes without a trace.
                copy->deleteFile();
                if (self == nullptr)
                    return;
                self->hideProgress();
                showError (title, bankFailureText (failure, { source.get(), copy.get() }));
            });
    });
}

void PresetManagerComponent::deleteBank (std::shared_ptr<PresetBank> bank)
{
    auto local = std::dynamic_pointer_cast<LocalPresetBank> (bank);
    if (local == nullptr)
        return;
    askToDeleteBank (local, local->sightFile(), false);
}

void PresetManagerComponent::askToDeleteBank (std::shared_ptr<LocalPresetBank> bank, std::optional<LocalPresetBank::Sighting> asked,
                                              bool changedMeanwhile)
{
    const auto name = LocalPresetBank::nameTellingApart (*bank);
    const auto opening = changedMeanwhile ? bankChangedSinceShown (name) : juce::String();
    askToConfirm ("Delete bank", opening + "Delete the bank " + names_in_text::quoted (name) + "? Its file and all " + juce::String (kProgramsPerBank)
                                     + " presets in it will be gone for good.",
                  "Delete", [this, bank, asked] {
                      static const char* const title = "Couldn't delete bank";
                      // Another program may have moved or rewritten the file while the question was open.
                      if (! stillAsAsked (bank, asked, title, "Nothing was deleted.",
                                          [this, bank] (auto now) { askToDeleteBank (bank, std::move (now), true); }))
                          return;
                      if (! bank->deleteFile())
                          showError (title,
                                     "The bank file " + names_in_text::isolated (bank->getFile().getFullPathName())
                                         + " could not be deleted.");
                      refreshBanks();
                  });
}

void PresetManagerComponent::copyBank (std::shared_ptr<PresetBank> source, std::shared_ptr<PresetBank> destination)
{
    if (source == nullptr || destination == nullptr || refusedWithoutLink (copyBankTitle, { source.get(), destination.get() }))
        return;
    const auto local = std::dynamic_pointer_cast<LocalPresetBank> (destination);
    askToCopyBank (source, destination, local != nullptr ? local->sightFile() : std::nullopt, false);
}

void PresetManagerComponent::askToCopyBank (std::shared_ptr<PresetBank> source, std::shared_ptr<PresetBank> destination,
                                            std::optional<LocalPresetBank::Sighting> asked, bool changedMeanwhile)
{
    const auto from = LocalPresetBank::nameTellingApart (*source);
    const auto to = LocalPresetBank::nameTellingApart (*destination);
    const juce::String where = isFlash (destination.get()) ? " on the instrument" : "";
    const auto opening = changedMeanwhile ? bankChangedSinceShown (to) : juce::String();
    askToConfirm ("Copy bank",
                  opening + "Replace all " + juce::String (kProgramsPerBank) + " presets of " + names_in_text::quoted (to) + where
                      + " with those of " + names_in_text::quoted (from) + "?",
                  "Replace",
                  [this, source, destination, asked] {
                      // The link may have gone while the question was open, and another
                      // program may have moved or rewritten the destination file.
                      if (refusedWithoutLink (copyBankTitle, { source.get(), destination.get() }))
                          return;
                      if (auto local = std::dynamic_pointer_cast<LocalPresetBank> (destination))
                          if (! stillAsAsked (local, asked, copyBankTitle, "Nothing was copied.", [this, source, destination] (auto now) {
                                  askToCopyBank (source, destination, std::move (now), true);
                              }))
                              return;
                      startBankCopy (source, destination);
                  });
}

bool PresetManagerComponent::stillAsAsked (const std::shared_ptr<LocalPresetBank>& bank, const std::optional<LocalPresetBank::Sighting>& asked,
                                           const juce::String& title, const juce::String& nothingDone,
                                           const std::function<void (std::optional<LocalPresetBank::Sighting>)>& askAgain)
{
    auto now = bank->sightFile();
    if (now.has_value() == asked.has_value() && (! now || asked->stillHolds (*now)))
        return true;
    if (! now)
    {
        showError (title, "The bank " + names_in_text::quoted (LocalPresetBank::nameTellingApart (*bank))
                              + " is gone: another program deleted or moved its file. " + nothingDone);
        refreshBanks();
        return false;
    }
    // Asked again once the bank shows what its file holds now (the change told first).
    juce::Component::SafePointer<PresetManagerComponent> self (this);
    const auto again = [self, askAgain, now] {
        if (self != nullptr)
            askAgain (now);
    };
    whenDone (bank->readIfNotRead(), again, [again] (std::exception_ptr) { again(); });
    return false;
}

void PresetManagerComponent::startBankCopy (std::shared_ptr<PresetBank> source, std::shared_ptr<PresetBank> destination)
{
    showProgress ("Copying bank", "Updating Bank");
    // The source may wait for the instrument, a program of the destination for a change asked
    // before the copy: the window says so.
    progressWaits = std::make_unique<ProgressWaitTeller> (*progressWindow, "Updating Bank",
                                                          std::vector<std::shared_ptr<PresetBank>> { source, destination });

    // Quitting before a copy into the instrument ends leaves that bank half overwritten.
    std::shared_ptr<WritesUnderWay::Registration> underWay;
    if (isFlash (destination.get()))
    {
        underWay = WritesUnderWay::begin ("A copy into " + names_in_text::quoted (juce::String::fromUTF8 (destination->getName().c_str()))
                                          + " is under way. Quit now and leave it partly written?");
        underWay->setProgress (0.0);
    }

    // The quit question shows how far the copy has got, as the progress window does.
    auto progress = makeProgressCallback();
    if (underWay != nullptr)
        progress = [toWindow = std::move (progress), told = std::weak_ptr<WritesUnderWay::Registration> (underWay)] (float fraction) {
            toWindow (fraction);
            Continuation::onMessageThread ([told, fraction] {
                if (const auto registration = told.lock())
                    registration->setProgress (fraction);
            });
        };

    juce::Component::SafePointer<PresetManagerComponent> self (this);
    whenDone (
        PresetBank::copy (source, destination, std::move (progress), makeStepCallback()),
        [self, underWay] {
            if (underWay != nullptr)
                underWay->end();
            if (self == nullptr)
                return;
            self->hideProgress();
            for (auto& pane : self->panes)
                pane.presets.reload();
            // The selected presets hold the copied programs now.
            self->updateCategory (leftSide);
            self->updateCategory (rightSide);
        },
        [self, source, destination, underWay] (std::exception_ptr failure) {
            if (underWay != nullptr)
                underWay->end();
            if (self == nullptr)
                return;
            self->hideProgress();
            showError (copyBankTitle, bankFailureText (failure, { source.get(), destination.get() }));
        });
}

//==============================================================================
// Preset operations. A handle whose bank is gone does nothing.

void PresetManagerComponent::savePreset (std::shared_ptr<Preset> preset)
{
    auto* synth = Vesk12Synth::getInstance();
    const auto bank = preset != nullptr ? preset->getBank() : nullptr;
    if (synth == nullptr || bank == nullptr || refusedWithoutLink ("Couldn't save preset", { bank.get() }))
        return;

    // A bank file's program is replaced only while it holds what its row showed.
    if (bank->isLocal())
    {
        saveOver (preset, bank->heldProgram (preset->getIndex()));
        return;
    }

    try
    {
        preset->setData (synth->getEditBuffer());
        // A rename of the preset now renames the sound too, so that the next save keeps it.
        synth->setSoundSource (preset);
    }
    catch (const DeallocatedPresetBankAccess&)
    {
    }
}

void PresetManagerComponent::saveOver (std::shared_ptr<Preset> preset, const part_t& shown)
{
    auto* synth = Vesk12Synth::getInstance();
    const auto bank = preset->getBank();
    if (synth == nullptr || bank == nullptr)
        return;

    auto saved = bank->replaceProgramIfStill (preset->getIndex(), shown, synth->getEditBuffer());
    if (const auto now = foundInstead (saved))
    {
        const auto place = placeOf (*preset);
        askToConfirm ("Save preset",
                      changedSinceShown (place, nameIn (*now)) + "Replace it with the sound being edited? Its sound is lost.",
                      "Replace", [this, preset, now = *now] { saveOver (preset, now); });
        return;
    }
    // A rename of the preset now renames the sound too, so that the next save keeps it.
    synth->setSoundSource (preset);
}

void PresetManagerComponent::loadPreset (std::shared_ptr<Preset> preset)
{
    static const char* const title = "Couldn't load preset";
    auto* synth = Vesk12Synth::getInstance();
    const auto bank = preset != nullptr ? preset->getBank() : nullptr;
    if (synth == nullptr || bank == nullptr)
        return;

    // A bank file's program goes to the instrument's edit buffer as well: without the link
    // it would be lost at the next connection, which sends the instrument's own sound back.
    if (! isConnected())
    {
        showError (title, notConnectedMessage);
        return;
    }

    try
    {
        synth->selectPreset (*preset, [] { showError (title, "The preset could not be read from its bank file."); });
    }
    catch (const DeallocatedPresetBankAccess&)
    {
    }
}

void PresetManagerComponent::resetPreset (std::shared_ptr<Preset> preset)
{
    const auto bank = preset != nullptr ? preset->getBank() : nullptr;
    if (bank == nullptr || refusedWithoutLink (resetPresetTitle, { bank.get() }))
        return;

    juce::Component::SafePointer<PresetManagerComponent> self (this);
    try
    {
        // A bank file's question names what the file holds now, and the reset takes only
        // that program.
        if (auto local = std::dynamic_pointer_cast<LocalPresetBank> (bank))
        {
            // A file that is gone is not read for the question (the read would stop showing
            // the bank): the reset, bound to what the row shows, is refused saying why.
            if (! local->glanceAtFile())
            {
                const auto shown = bank->heldProgram (preset->getIndex());
                askToReset (preset, nameIn (shown), shown, false);
                return;
            }
            Continuation::then<const part_t&> (
                preset->getData(),
                [self, preset] (const part_t& program) {
                    if (self != nullptr)
                        self->askToReset (preset, nameIn (program), program, false);
                },
                [self, preset] {
                    if (self != nullptr)
                        self->askToReset (preset, {}, std::nullopt, false);
                },
                Continuation::deliverOnMessageThread);
            return;
        }

        // The question names the sound that is lost, once its name is known; a name that
        // cannot be had leaves the place alone to name it.
        Continuation::then<std::string> (
            preset->getName(),
            [self, preset] (std::string value) {
                if (self != nullptr)
                    self->askToReset (preset, asQuestionsNameIt (juce::String::fromUTF8 (value.c_str())), std::nullopt, false);
            },
            [self, preset] {
                if (self != nullptr)
                    self->askToReset (preset, {}, std::nullopt, false);
            },
            Continuation::deliverOnMessageThread);
    }
    catch (const DeallocatedPresetBankAccess&)
    {
    }
}

void PresetManagerComponent::askToReset (std::shared_ptr<Preset> preset, const juce::String& name, std::optional<part_t> named,
                                         bool changedMeanwhile)
{
    if (preset->getBank() == nullptr)
        return;
    const auto place = placeOf (*preset);
    const auto opening = changedMeanwhile ? changedSinceShown (place, name) : juce::String();
    askToConfirm ("Reset preset", opening + "Reset " + describe (*preset, name) + " to the default program? Its sound is lost.", "Reset",
                  [this, preset, named] {
                      const auto target = preset->getBank();
                      // The link may have gone while the question was open.
                      if (target == nullptr || refusedWithoutLink (resetPresetTitle, { target.get() }))
                          return;
                      if (! named)
                      {
                          try
                          {
                              preset->reset();
                          }
                          catch (const DeallocatedPresetBankAccess&)
                          {
                          }
                          return;
                      }
                      // Another program may have rewritten the file while the question was open.
                      auto reset = target->replaceProgramIfStill (preset->getIndex(), *named, Vesk12Synth::getDefaultProgram());
                      if (const auto now = foundInstead (reset))
                          askToReset (preset, nameIn (*now), *now, true);
                  });
}

juce::String PresetManagerComponent::describe (const Preset& preset, const juce::String& name)
{
    const auto where = placeOf (preset);
    return name.isNotEmpty() ? names_in_text::quoted (name) + " (" + where + ")" : where;
}

juce::String PresetManagerComponent::placeOf (const Preset& preset)
{
    // A flash program as the status bar names it, a bank file's by number and file.
    const auto bank = preset.getBank();
    if (auto* flash = dynamic_cast<const FlashPresetBank*> (bank.get()))
        return FlashPresetBank::programPlace (flash->getBankIndex(), preset.getIndex());
    const auto bankName = bank != nullptr ? LocalPresetBank::nameTellingApart (*bank) : juce::String();
    return "program " + juce::String (preset.getIndex() + 1) + " of " + names_in_text::quoted (bankName);
}

void PresetManagerComponent::copyPreset (std::shared_ptr<Preset> source, std::shared_ptr<Preset> destination)
{
    const auto from = source != nullptr ? source->getBank() : nullptr;
    const auto to = destination != nullptr ? destination->getBank() : nullptr;
    if (from == nullptr || to == nullptr)
        return;

    // A bank file's programs are taken and replaced only as their rows showed them.
    auto shownIn = [] (const std::shared_ptr<PresetBank>& bank, const Preset& preset) -> std::optional<part_t> {
        if (! bank->isLocal())
            return std::nullopt;
        return bank->heldProgram (preset.getIndex());
    };
    copyPreset (source, destination, shownIn (from, *source), shownIn (to, *destination));
}

void PresetManagerComponent::copyPreset (std::shared_ptr<Preset> source, std::shared_ptr<Preset> destination,
                                         std::optional<part_t> shownSource, std::optional<part_t> shownDestination)
{
    static const char* const title = "Couldn't copy preset";
    const auto from = source != nullptr ? source->getBank() : nullptr;
    const auto to = destination != nullptr ? destination->getBank() : nullptr;
    if (from == nullptr || to == nullptr || refusedWithoutLink (title, { from.get(), to.get() }))
        return;

    // Listed before the copy starts: its refusal may be told as soon as the source is read.
    auto pending = std::make_shared<PendingCopy> (PendingCopy { to.get(), destination->getIndex() });
    pendingCopies.push_back (pending);
    juce::Component::SafePointer<PresetManagerComponent> self (this);
    auto forget = [self, pending] {
        if (self != nullptr)
            self->pendingCopies.erase (std::remove (self->pendingCopies.begin(), self->pendingCopies.end(), pending),
                                       self->pendingCopies.end());
    };

    try
    {
        const bool fromFlash = isFlash (from.get());
        whenDone (
            Preset::copyData (*source, *destination, shownSource, shownDestination), forget,
            [self, forget, pending, fromFlash, source, destination, shownSource, shownDestination] (std::exception_ptr failure) {
                forget();
                // Either program changed since the user chose them: asked again, naming it.
                try
                {
                    std::rethrow_exception (failure);
                }
                catch (const Preset::SourceNotAsShown& e)
                {
                    if (self != nullptr)
                        self->askToCopyAgain (source, destination, e.now, shownDestination, true);
                    return;
                }
                catch (const PresetBank::NotAsShown& e)
                {
                    if (self != nullptr)
                        self->askToCopyAgain (source, destination, shownSource, e.now, false);
                    return;
                }
                catch (...)
                {
                }
                // What a bank the page listens to tells is shown already; the destination may
                // be no longer one of them (its pane moved on while the source was read).
                if (wasToldByTheBank (failure))
                {
                    if (! pending->toldByTheBank)
                        showError (changeFailureTitle, reasonOf (failure));
                    return;
                }
                if (fromFlash)
                {
                    showError (title, whyTheSourceWasNotRead (failure));
                    return;
                }
                const auto reason = reasonOf (failure);
                showError (title, reason.isNotEmpty() ? reason : juce::String ("The preset could not be copied."));
            });
    }
    catch (const DeallocatedPresetBankAccess&)
    {
        forget();
    }
}

void PresetManagerComponent::askToCopyAgain (std::shared_ptr<Preset> source, std::shared_ptr<Preset> destination,
                                             std::optional<part_t> shownSource, std::optional<part_t> shownDestination,
                                             bool sourceChanged)
{
    if (source->getBank() == nullptr || destination->getBank() == nullptr)
        return;
    const auto sourceName = shownSource ? nameIn (*shownSource) : juce::String();
    const auto destinationName = shownDestination ? nameIn (*shownDestination) : juce::String();
    const auto message = sourceChanged
                           ? changedSinceShown (placeOf (*source), sourceName) + "Copy it over " + describe (*destination, destinationName) + "?"
                           : changedSinceShown (placeOf (*destination), destinationName) + "Replace it with "
                                 + describe (*source, sourceName) + "? Its sound is lost.";
    askToConfirm ("Copy preset", message, sourceChanged ? "Copy" : "Replace",
                  [this, source, destination, shownSource, shownDestination] {
                      copyPreset (source, destination, shownSource, shownDestination);
                  });
}

void PresetManagerComponent::presetDoubleClicked (PresetTableViewComponent*, TableViewComponent::IndexPath,
                                                  std::shared_ptr<Preset> preset)
{
    loadPreset (std::move (preset));
}

//==============================================================================
// Names and categories

void PresetManagerComponent::bankNameEdited (PresetBankTableViewComponent*, TableViewComponent::IndexPath,
                                             std::shared_ptr<PresetBank> bank, std::string newName)
{
    if (bank == nullptr)
        return;
    try
    {
        const auto legal = LocalPresetBank::legalBankName (juce::String::fromUTF8 (newName.c_str()));
        const auto before = bank->getName();
        bank->rename (std::move (newName));
        // A name another bank file has (letter case aside) was given a number: said, so the
        // user does not look for the name they typed.
        const auto now = juce::String::fromUTF8 (bank->getName().c_str());
        if (bank->getName() != before && now != legal)
            showError ("Bank renamed", "Another bank file is already called " + names_in_text::quoted (legal) + ", so this bank is called "
                                           + names_in_text::quoted (now) + ".");
        // Listed under its new name, in its place among the others, still the one selected;
        // once the row's editor has closed, whose report this is.
        juce::Component::SafePointer<PresetManagerComponent> self (this);
        juce::MessageManager::callAsync ([self] {
            if (self != nullptr)
                self->refreshBanks();
        });
    }
    catch (const std::logic_error&)
    {
        // Flash banks keep their names; their rows offer no editor anyway.
    }
    catch (const std::runtime_error& e)
    {
        // The rows show the name the bank keeps again (told as a rename); the user hears why.
        showError ("Couldn't rename bank", juce::String::fromUTF8 (e.what()));
    }
}

void PresetManagerComponent::presetNameEdited (PresetTableViewComponent* list, TableViewComponent::IndexPath,
                                               std::shared_ptr<Preset> preset, std::string newName)
{
    const auto bank = preset != nullptr ? preset->getBank() : nullptr;
    if (bank == nullptr)
        return;

    if (refusedWithoutLink ("Couldn't rename preset", { bank.get() }))
    {
        if (list != nullptr)
            list->reload(); // the typed name is not the preset's
        return;
    }

    try
    {
        changePresetAndItsSound (*preset, [&] { preset->setName (newName); },
                                 [&newName] (part_t& sound) { setProgramName (newName, sound); });
    }
    catch (const DeallocatedPresetBankAccess&)
    {
    }
}

void PresetManagerComponent::changePresetAndItsSound (const Preset& preset, const std::function<void()>& changePreset,
                                                      const std::function<void (part_t&)>& changeSound)
{
    // The sound loaded from (or last saved to) the preset takes its new name or category,
    // so that the status bar shows it and the next save keeps it. A change the bank refused
    // at once (told as it refused) is not given to the sound; one it refuses later is told,
    // and the sound, whose change reached the instrument, keeps it.
    const auto refusalsBefore = refusalsTold;
    changePreset();
    if (refusalsTold != refusalsBefore)
        return;

    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr || ! synth->takesEdits())
        return;
    const auto source = synth->getSoundSource();
    if (source == nullptr || source->getBank() != preset.getBank() || source->getIndex() != preset.getIndex())
        return;

    part_t sound = synth->getEditBuffer();
    changeSound (sound);
    if (sound != synth->getEditBuffer())
        synth->sendEditBuffer (sound);
}

void PresetManagerComponent::updateCategoryOptions()
{
    auto* synth = Vesk12Synth::getInstance();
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
    pane.category.setRange (range, step);
}

void PresetManagerComponent::controlValueChanged (Vesk12Control<int>* control, int newValue)
{
    const auto side = sideOf (control);
    auto& pane = panes[side];
    const auto preset = pane.presets.getSelectedPreset();
    const auto bank = preset != nullptr ? preset->getBank() : nullptr;
    if (bank == nullptr)
        return;

    if (refusedWithoutLink ("Couldn't set category", { bank.get() }))
    {
        showCategory (side, pane.shownCategory);
        return;
    }

    try
    {
        const auto category = (std::uint8_t) newValue;
        changePresetAndItsSound (*preset, [&] { preset->setCategory (category); },
                                 [category] (part_t& sound) { sound[kCategoryOffset] = category; });
    }
    catch (const DeallocatedPresetBankAccess&)
    {
    }
}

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
        ++self->refusalsTold;

        // A copy into the program hears that its refusal was shown.
        for (auto& pending : self->pendingCopies)
        {
            if (pending->destination == bank && pending->program == program && ! pending->toldByTheBank)
            {
                pending->toldByTheBank = true;
                break;
            }
        }

        // What was typed or chosen is not the preset's: the row and the drop-down go back
        // to what the bank last said; presetChanged, which follows, reads them again.
        for (auto side : { leftSide, rightSide })
        {
            auto& pane = self->panes[side];
            if (pane.presets.getBank().get() != bank)
                continue;
            if (auto* row = pane.presets.getLiveRowComponent (program))
                row->clear();
            const auto selected = pane.presets.getSelectedPreset();
            if (selected != nullptr && selected->getIndex() == program)
                self->showCategory (side, pane.shownCategory);
        }
        showError (changeFailureTitle, juce::String::fromUTF8 (reason.c_str()));
    });
}

void PresetManagerComponent::actionListenerCallback (const juce::String& message)
{
    if (message == PresetCategoryStringsChangedMessageID)
        updateCategoryOptions();
}

//==============================================================================
// Dropping bank files

bool PresetManagerComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    return std::any_of (files.begin(), files.end(), [] (const juce::String& path) { return path.endsWithIgnoreCase (bankExtension); });
}

void PresetManagerComponent::fileDragEnter (const juce::StringArray&, int, int)
{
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
    fileDragExit (files);

    juce::StringArray rejected;
    std::shared_ptr<LocalPresetBank> firstImported;
    for (const auto& path : files)
    {
        const juce::File file (path);
        auto why = whyNotImported (file);
        if (why.isEmpty())
        {
            auto bank = LocalPresetBank::createBank (file, file.getFileNameWithoutExtension().toStdString());
            if (bank == nullptr)
                why = "it could not be copied into the bank folder";
            else if (firstImported == nullptr)
                firstImported = std::move (bank);
        }
        if (why.isNotEmpty())
        {
            VESK_LOG (LogWarning, "PresetManagerComponent::filesDropped", "Not imported: %s (%s)",
                      file.getFullPathName().toRawUTF8(), why.toRawUTF8());
            rejected.add (names_in_text::isolated (file.getFileName()) + ": " + why);
        }
    }

    refreshBanks();

    // The pane the files were dropped on shows what came of them: the (first) new bank,
    // selected and in view.
    if (firstImported != nullptr)
    {
        const auto side = x < (getWidth() + 1) / 2 ? leftSide : rightSide;
        panes[side].banks.selectBank (firstImported, true);
    }

    if (! rejected.isEmpty())
        showError (importFailureTitle, rejected.joinIntoString ("\n"));
}

//==============================================================================
// Progress window and message boxes

PresetBank::ProgressCallback PresetManagerComponent::makeProgressCallback()
{
    // Reports come from whatever thread does the work; the bar is read on the message thread.
    juce::Component::SafePointer<PresetManagerComponent> self (this);
    const int generation = progressGeneration;
    return [self, generation] (float fraction) {
        Continuation::onMessageThread ([self, generation, fraction] {
            if (self != nullptr && self->progressGeneration == generation && self->progressWindow != nullptr)
                self->progress = (double) fraction;
        });
    };
}

std::function<void (PresetBank::OpType)> PresetManagerComponent::makeStepCallback()
{
    juce::Component::SafePointer<PresetManagerComponent> self (this);
    const int generation = progressGeneration;
    return [self, generation] (PresetBank::OpType step) {
        Continuation::onMessageThread ([self, generation, step] {
            if (self == nullptr || self->progressGeneration != generation || self->progressWindow == nullptr)
                return;
            const juce::String message (step == PresetBank::OpType::readingSource ? "Updating data" : "Saving data");
            if (self->progressWaits != nullptr)
                self->progressWaits->setMessage (message);
            else
                self->progressWindow->setMessage (message);
        });
    };
}

void PresetManagerComponent::showProgress (const juce::String& title, const juce::String& message)
{
    hideProgress();
    ++progressGeneration;
    progress = 0.0;
    progressWindow = MessageBoxes::make (title, message, {}, this);
    progressWindow->addProgressBarComponent (progress);
    progressWindow->enterModalState (true, nullptr, false);
}

void PresetManagerComponent::hideProgress()
{
    progressWaits.reset();
    if (progressWindow == nullptr)
        return;

    // Deleted while modal, which ends its modal state quietly: leaving it first would send a
    // made-up mouse entry to whatever lies under the pointer, and a button the user is
    // pressing in a question over the progress (Keep working) would forget the press.
    const auto covered = progressWindow->getScreenBounds();
    progressWindow.reset();

    // Not every window system repaints at once what a closed window covered; left alone,
    // the frozen bar would stay on the page until something else repaints it.
    if (auto* top = getTopLevelComponent(); top != nullptr && top->isShowing())
        top->repaint (top->getLocalArea (nullptr, covered));
}

void PresetManagerComponent::showError (const juce::String& title, const juce::String& message)
{
    // Told also when the page has gone meanwhile: over the main window.
    MessageBoxes::tell (title, message);
}

void PresetManagerComponent::askToConfirm (const juce::String& title, const juce::String& message,
                                           const juce::String& confirmText, std::function<void()> onConfirmed)
{
    juce::Component::SafePointer<PresetManagerComponent> self (this);
    MessageBoxes::ask (title, message, confirmText, cancelText, this, [self, onConfirmed] (bool confirmed) {
        if (confirmed && self != nullptr)
            onConfirmed();
    });
}

//==============================================================================
// Component

void PresetManagerComponent::visibilityChanged()
{
    if (! isVisible())
        return;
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
        g.setColour (juce::Colour (0, 0, 255));
        g.drawRect (area, 2);
    }
}

void PresetManagerComponent::resized()
{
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
