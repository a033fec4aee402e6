#pragma once

#include "Models/LocalPresetBank.h"
#include "Models/Preset.h"
#include "Models/PresetBank.h"
#include "Tabs/PresetManager/ProgressWaitTeller.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/** What the user does to the bank library from a library page: make, duplicate, delete,
    rename and copy whole banks, import dropped bank files, and save, load, reset, copy,
    rename and categorise presets.

    Each action is bound to what the user was shown or asked about: a question records
    what the program or bank file held when asked, the action goes ahead only while it
    still holds that, and otherwise the user is asked again, naming what another program
    changed, or told that the bank is gone. Refusals and failures are told with their real
    cause. Whole-bank actions run under a progress window this keeps. The pages lay their
    parts out, keep the selections and route the user's gestures here.

    Message thread only. Banks may report progress and refusals from worker threads: those
    reports are carried over to the message thread first. */
class LibraryActions
{
public:
    /** What the actions need the page to do. */
    struct Callbacks
    {
        /** An action made, renamed or deleted a bank file, or found one gone: the page lists
            the bank folder again; told false when the user was just told what went away. */
        std::function<void (bool tellWhatWentAway)> listBanksAgain;
        /** A whole bank was copied: the page shows the programs of the banks it shows as
            they are now. */
        std::function<void()> bankReplaced;
    };

    /** Shows a bank an action made (a new bank, a duplicate, an import) where it was asked. */
    using ShowBank = std::function<void (std::shared_ptr<PresetBank>)>;

    /** Questions and boxes are about `page`, which outlives this. */
    LibraryActions (juce::Component& page, Callbacks callbacks);
    ~LibraryActions();

    // ---- banks
    void newBank (ShowBank show);
    void duplicateBank (std::shared_ptr<PresetBank> source, ShowBank show);
    /** Asks first, naming the bank; deletes only the file the question named. */
    void deleteBank (std::shared_ptr<PresetBank> bank);
    /** Asks first; replaces only what the destination held when asked, also when another
        program writes it while the source is being read. */
    void copyBank (std::shared_ptr<PresetBank> source, std::shared_ptr<PresetBank> destination);
    /** Renames the bank a name editor was opened for, wherever its row is now; a name
        another bank file has is given a number, and the user is told. listed says whether
        the page still lists the bank: one no longer listed whose file is gone (another
        program deleted or moved it) is not renamed, and the user is told. */
    void renameBank (std::shared_ptr<PresetBank> bank, bool listed, std::string newName);
    /** A bank file a page opens: one that cannot be read is told, with why. */
    void openBank (std::shared_ptr<LocalPresetBank> bank);
    /** Makes a bank of each dropped bank file, shows the first one made and tells which
        files were not taken, and why. */
    void importFiles (const juce::StringArray& files, ShowBank show);

    // ---- presets. A handle whose bank is gone does nothing.
    void savePreset (std::shared_ptr<Preset> preset);
    void loadPreset (std::shared_ptr<Preset> preset);
    /** Asks first, naming the sound that is lost; a bank file's program is reset only
        while it holds what the question named. */
    void resetPreset (std::shared_ptr<Preset> preset);
    /** Copies only while the source and the destination hold what their rows showed. */
    void copyPreset (std::shared_ptr<Preset> source, std::shared_ptr<Preset> destination);
    /** Renames the preset a name editor was opened for. shown says whether the page still
        shows its bank: a bank file no longer shown whose file is gone is not renamed, and
        the user is told. False when the name was refused at once (the row shows the
        preset's own name again). */
    bool renamePreset (std::shared_ptr<Preset> preset, bool shown, std::string newName);
    /** False when refused at once (the drop-down shows the preset's category again). */
    bool setCategory (std::shared_ptr<Preset> preset, std::uint8_t category);

    /** A bank the page listens to refused a change of a program: told once, also to a copy
        into that program on its way. */
    void changeRefused (const PresetBank* bank, std::uint8_t program, const std::string& reason);

    // ---- the progress window of a whole-bank action
    juce::AlertWindow* getProgressWindow() const noexcept { return progressWindow.get(); }
    double getProgress() const noexcept { return progress; }

    /** Whether the path names a bank file (".syx" in any letter case). */
    static bool isBankFileName (const juce::String& path);
    /** Why a dropped file is not imported, as a phrase to show after its name; empty for a
        bank file that can be imported (".syx" in any letter case, and a file the bank
        reader takes whole). Reads the file. */
    static juce::String whyNotImported (const juce::File& file);
    /** Where a preset is, as the user is told: "E3" for program 3 of flash bank E,
        "program 3 of 'Mine'" for a bank file's. */
    static juce::String placeOf (const Preset& preset);
    /** A preset as questions name it: "'Name' (place)", or the place alone for a program
        without a name. */
    static juce::String describe (const Preset& preset, const juce::String& name);

    // Titles and texts of the message boxes.
    static const char* const notConnectedMessage; // "The instrument is not connected."
    static const char* const timedOutMessage;     // "App timed out while updating bank data"
    static const char* const importFailureTitle;  // "Couldn't import bank files"
    static const char* const cancelText;          // "Cancel"

private:
    using Sighting = std::optional<LocalPresetBank::Sighting>;

    /** The questions of a delete and of a whole-bank copy, bound to what the bank file held
        when asked (nothing for the instrument's banks and a file that was gone). */
    void askToDeleteBank (std::shared_ptr<LocalPresetBank> bank, Sighting asked, bool changedMeanwhile);
    void askToCopyBank (std::shared_ptr<PresetBank> source, std::shared_ptr<PresetBank> destination, Sighting asked,
                        bool changedMeanwhile);
    /** Whether the bank file still holds what the question was asked on. When not, the user
        is told the bank is gone (titled title, ending with nothingDone), or askAgain is given
        what was seen, once the bank shows what its file holds now. */
    bool stillAsAsked (const std::shared_ptr<LocalPresetBank>& bank, const Sighting& asked, const juce::String& title,
                       const juce::String& nothingDone, const std::function<void (Sighting)>& askAgain);
    /** The copy, replacing a bank file only while it holds what the question was asked on. */
    void startBankCopy (std::shared_ptr<PresetBank> source, std::shared_ptr<PresetBank> destination, Sighting asked);

    /** The copy, going ahead only while the source and the destination hold what the user
        was shown (each when given, see Preset::copyData); else the user is asked again. */
    void copyPreset (std::shared_ptr<Preset> source, std::shared_ptr<Preset> destination, std::optional<part_t> shownSource,
                     std::optional<part_t> shownDestination);
    /** Asks whether to copy after all, naming what the program that changed (the source, or
        else the destination) holds now; the copy is then bound to that. */
    void askToCopyAgain (std::shared_ptr<Preset> source, std::shared_ptr<Preset> destination, std::optional<part_t> shownSource,
                         std::optional<part_t> shownDestination, bool sourceChanged);
    /** Saves the sound being edited over a bank file's program while it holds what the user
        was shown; else asks again, naming what it holds now. */
    void saveOver (std::shared_ptr<Preset> preset, const part_t& shown);
    /** Asks before a reset, naming the preset by its name (when known); a program given is
        what the question names, and the reset goes ahead only while the preset holds it. */
    void askToReset (std::shared_ptr<Preset> preset, const juce::String& name, std::optional<part_t> named, bool changedMeanwhile);
    /** Makes the change to the preset (a new name, a category), then gives the sound in the
        edit buffer the same change when the sound was loaded from or last saved to the
        preset and the bank did not refuse the change at once. Throws what changePreset throws. */
    void changePresetAndItsSound (const Preset& preset, const std::function<void()>& changePreset,
                                  const std::function<void (part_t&)>& changeSound);

    /** True (after telling the user, titled title) when the page no longer shows the bank
        and it is a bank file whose file is gone: nothing was done. */
    static bool toldGone (const PresetBank& bank, bool shown, const juce::String& title, const juce::String& nothingDone);
    /** True (after telling the user) when one of the banks is a flash bank and the link is down. */
    static bool refusedWithoutLink (const juce::String& title, std::initializer_list<const PresetBank*> banks);
    /** The message of a failed whole-bank operation on these banks. */
    static juce::String bankFailureText (std::exception_ptr failure, std::initializer_list<const PresetBank*> banks);

    PresetBank::ProgressCallback makeProgressCallback();
    std::function<void (PresetBank::OpType)> makeStepCallback();
    void showProgress (const juce::String& title, const juce::String& message);
    void hideProgress();
    static void tell (const juce::String& title, const juce::String& message);
    /** Asks before something that cannot be undone; onConfirmed runs only when the user
        confirms and the actions are still there. */
    void askToConfirm (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                       std::function<void()> onConfirmed);

    /** A preset copy on its way: a refusal its destination tells the page is shown there,
        any other by the copy itself. */
    struct PendingCopy
    {
        const PresetBank* destination;
        std::uint8_t program;
        bool toldByTheBank = false;
    };

    juce::Component& page;
    Callbacks callbacks;
    std::vector<std::shared_ptr<PendingCopy>> pendingCopies;
    std::unique_ptr<juce::AlertWindow> progressWindow;
    std::unique_ptr<ProgressWaitTeller> progressWaits; // a bank copy's waits, told in its window
    double progress = 0.0;
    int progressGeneration = 0; // late reports of an earlier window are dropped
    int refusalsTold = 0;       // counts the banks' refusals of program changes, as they are told

    JUCE_DECLARE_WEAK_REFERENCEABLE (LibraryActions)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryActions)
};
