#include "Tabs/PresetManager/LibraryActions.h"

#include "AppConstants.h"
#include "Models/Continuation.h"
#include "Models/FlashPresetBank.h"
#include "Models/Logging.h"
#include "Models/NamesInText.h"
#include "Models/WritesUnderWay.h"
#include "ProgramData.h"
#include "UI/MessageBoxes.h"
#include "Vesk12Synth.h"

#include <algorithm>
#include <exception>
#include <future>
#include <stdexcept>

const char* const LibraryActions::notConnectedMessage = "The instrument is not connected.";
const char* const LibraryActions::timedOutMessage = "App timed out while updating bank data";
const char* const LibraryActions::importFailureTitle = "Couldn't import bank files";
const char* const LibraryActions::cancelText = "Cancel";

namespace
{
const char* const bankExtension = ".syx";
const char* const newBankName = "New Bank";
const char* const copySuffix = " Copy";
const char* const changeFailureTitle = "Couldn't change preset";
const char* const copyBankTitle = "Couldn't copy bank";
const char* const resetPresetTitle = "Couldn't reset preset";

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

/** Whether the link is down, not only being made again (a Resync). */
bool linkIsDown()
{
    auto* synth = Vesk12Synth::getInstance();
    return synth == nullptr || synth->getConnectionState() == ConnectionState::Disconnected;
}

/** Whether a failure of a request to the instrument came from the link: it went down, or
    it is not up and nothing else is known. A request that timed out while the link was
    being made again (a Resync) timed out. */
bool failedForTheLink (std::exception_ptr failure)
{
    if (causedBy<Vesk12Synth::LinkDown> (failure) || linkIsDown())
        return true;
    return ! isTimeOut (failure) && ! isConnected();
}

/** Why a preset of the instrument could not be read for a copy, as the user is told. */
juce::String whyTheSourceWasNotRead (std::exception_ptr failure)
{
    if (causedBy<Vesk12Synth::AnotherUnitLinked> (failure))
        return "Another instrument was connected before the preset was read, so it was not copied.";
    if (failedForTheLink (failure))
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

/** What the user is told of a bank file another program deleted or moved. */
juce::String bankGoneText (const PresetBank& bank, const juce::String& nothingDone)
{
    return "The bank " + names_in_text::quoted (LocalPresetBank::nameTellingApart (bank))
         + " is gone: another program deleted or moved its file. " + nothingDone;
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
LibraryActions::LibraryActions (juce::Component& pageToAskOn, Callbacks callbacksToUse)
    : page (pageToAskOn), callbacks (std::move (callbacksToUse))
{
}

LibraryActions::~LibraryActions()
{
    hideProgress();
}

bool LibraryActions::isBankFileName (const juce::String& path)
{
    return path.endsWithIgnoreCase (bankExtension);
}

juce::String LibraryActions::whyNotImported (const juce::File& file)
{
    if (! isBankFileName (file.getFileName()))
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
// Banks

bool LibraryActions::toldGone (const PresetBank& bank, bool shown, const juce::String& title, const juce::String& nothingDone)
{
    // A bank the page stopped showing may have gone from the folder while the user was at it.
    const auto* local = dynamic_cast<const LocalPresetBank*> (&bank);
    if (shown || local == nullptr || local->glanceAtFile().has_value())
        return false;
    tell (title, bankGoneText (bank, nothingDone));
    return true;
}

bool LibraryActions::refusedWithoutLink (const juce::String& title, std::initializer_list<const PresetBank*> banks)
{
    const bool touchesFlash = std::any_of (banks.begin(), banks.end(), [] (const PresetBank* b) { return isFlash (b); });
    if (! touchesFlash || isConnected())
        return false;

    tell (title, notConnectedMessage);
    return true;
}

juce::String LibraryActions::bankFailureText (std::exception_ptr failure, std::initializer_list<const PresetBank*> banks)
{
    const bool touchesFlash = std::any_of (banks.begin(), banks.end(), [] (const PresetBank* b) { return isFlash (b); });
    if (touchesFlash && failedForTheLink (failure))
        return notConnectedMessage;
    if (touchesFlash && isTimeOut (failure))
        return timedOutMessage;

    // Anything else is said as the bank that failed says it.
    const auto reason = reasonOf (failure);
    return reason.isNotEmpty() ? reason : juce::String ("The bank data could not be updated.");
}

void LibraryActions::newBank (ShowBank show)
{
    juce::WeakReference<LibraryActions> self (this);
    LocalPresetBank::createBank (newBankName, [self, show] (std::shared_ptr<LocalPresetBank> bank) {
        if (self == nullptr)
            return;
        if (bank == nullptr)
        {
            tell ("Couldn't create bank", bankNotMadeMessage());
            return;
        }

        self->callbacks.listBanksAgain (true);
        show (bank);
    });
}

void LibraryActions::duplicateBank (std::shared_ptr<PresetBank> source, ShowBank show)
{
    static const char* const title = "Couldn't duplicate bank";
    if (source == nullptr || refusedWithoutLink (title, { source.get() }))
        return;

    showProgress ("Duplicating Bank", "Updating bank");

    juce::WeakReference<LibraryActions> self (this);
    const auto progressCallback = makeProgressCallback();
    const auto stepCallback = makeStepCallback();
    LocalPresetBank::createBank (source->getName() + copySuffix,
                                 [self, show, source, progressCallback, stepCallback] (std::shared_ptr<LocalPresetBank> copy) {
        if (copy == nullptr)
        {
            if (self != nullptr)
            {
                self->hideProgress();
                tell (title, bankNotMadeMessage());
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
            [self, show, copy] {
                if (self == nullptr)
                    return;
                self->hideProgress();
                self->callbacks.listBanksAgain (true);
                show (copy);
            },
            [self, source, copy] (std::exception_ptr failure) {
                // The lists never showed the new file: it goes without a trace.
                copy->deleteFile();
                if (self == nullptr)
                    return;
                self->hideProgress();
                tell (title, bankFailureText (failure, { source.get(), copy.get() }));
            });
    });
}

void LibraryActions::deleteBank (std::shared_ptr<PresetBank> bank)
{
    auto local = std::dynamic_pointer_cast<LocalPresetBank> (bank);
    if (local == nullptr)
        return;
    askToDeleteBank (local, local->sightFile(), false);
}

void LibraryActions::askToDeleteBank (std::shared_ptr<LocalPresetBank> bank, Sighting asked,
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
                          tell (title, "The bank file " + names_in_text::isolated (bank->getFile().getFullPathName())
                                           + " could not be deleted.");
                      callbacks.listBanksAgain (true);
                  });
}

void LibraryActions::copyBank (std::shared_ptr<PresetBank> source, std::shared_ptr<PresetBank> destination)
{
    if (source == nullptr || destination == nullptr || refusedWithoutLink (copyBankTitle, { source.get(), destination.get() }))
        return;
    const auto local = std::dynamic_pointer_cast<LocalPresetBank> (destination);
    askToCopyBank (source, destination, local != nullptr ? local->sightFile() : std::nullopt, false);
}

void LibraryActions::askToCopyBank (std::shared_ptr<PresetBank> source, std::shared_ptr<PresetBank> destination,
                                    Sighting asked, bool changedMeanwhile)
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
                      startBankCopy (source, destination, asked);
                  });
}

bool LibraryActions::stillAsAsked (const std::shared_ptr<LocalPresetBank>& bank, const Sighting& asked,
                                   const juce::String& title, const juce::String& nothingDone,
                                   const std::function<void (Sighting)>& askAgain)
{
    auto now = bank->sightFile();
    if (now.has_value() == asked.has_value() && (! now || asked->stillHolds (*now)))
        return true;
    if (! now)
    {
        tell (title, bankGoneText (*bank, nothingDone));
        callbacks.listBanksAgain (false); // that was just said
        return false;
    }
    // Asked again once the bank shows what its file holds now (the change told first).
    juce::WeakReference<LibraryActions> self (this);
    const auto again = [self, askAgain, now] {
        if (self != nullptr)
            askAgain (now);
    };
    whenDone (bank->readIfNotRead(), again, [again] (std::exception_ptr) { again(); });
    return false;
}

void LibraryActions::startBankCopy (std::shared_ptr<PresetBank> source, std::shared_ptr<PresetBank> destination, Sighting asked)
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

    // A bank file is replaced only while it holds what the question was answered on: the
    // source may take seconds to read, and another program may write the file meanwhile.
    const auto local = std::dynamic_pointer_cast<LocalPresetBank> (destination);
    std::function<void()> stillAsAnswered;
    if (local != nullptr)
        stillAsAnswered = [local, asked] { local->checkStillAsSighted (asked); };

    juce::WeakReference<LibraryActions> self (this);
    whenDone (
        PresetBank::copy (source, destination, std::move (progress), makeStepCallback(), std::move (stillAsAnswered)),
        [self, underWay] {
            if (underWay != nullptr)
                underWay->end();
            if (self == nullptr)
                return;
            self->hideProgress();
            if (self->callbacks.bankReplaced)
                self->callbacks.bankReplaced();
        },
        [self, source, destination, local, asked, underWay] (std::exception_ptr failure) {
            if (underWay != nullptr)
                underWay->end();
            if (self == nullptr)
                return;
            self->hideProgress();
            // Nothing another program wrote or moved after the answer was replaced: the user
            // is asked again, naming the change, or told the bank is gone.
            if (local != nullptr
                && ! self->stillAsAsked (local, asked, copyBankTitle, "Nothing was copied.", [actions = self.get(), source, destination] (auto now) {
                       actions->askToCopyBank (source, destination, std::move (now), true);
                   }))
                return;
            tell (copyBankTitle, bankFailureText (failure, { source.get(), destination.get() }));
        });
}

//==============================================================================
// Presets

void LibraryActions::savePreset (std::shared_ptr<Preset> preset)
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

void LibraryActions::saveOver (std::shared_ptr<Preset> preset, const part_t& shown)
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

void LibraryActions::loadPreset (std::shared_ptr<Preset> preset)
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
        tell (title, notConnectedMessage);
        return;
    }

    try
    {
        synth->selectPreset (*preset, [] { tell (title, "The preset could not be read from its bank file."); });
    }
    catch (const DeallocatedPresetBankAccess&)
    {
    }
}

void LibraryActions::resetPreset (std::shared_ptr<Preset> preset)
{
    const auto bank = preset != nullptr ? preset->getBank() : nullptr;
    if (bank == nullptr || refusedWithoutLink (resetPresetTitle, { bank.get() }))
        return;

    juce::WeakReference<LibraryActions> self (this);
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

void LibraryActions::askToReset (std::shared_ptr<Preset> preset, const juce::String& name, std::optional<part_t> named,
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

juce::String LibraryActions::describe (const Preset& preset, const juce::String& name)
{
    const auto where = placeOf (preset);
    return name.isNotEmpty() ? names_in_text::quoted (name) + " (" + where + ")" : where;
}

juce::String LibraryActions::placeOf (const Preset& preset)
{
    // A flash program as the status bar names it, a bank file's by number and file.
    const auto bank = preset.getBank();
    if (auto* flash = dynamic_cast<const FlashPresetBank*> (bank.get()))
        return FlashPresetBank::programPlace (flash->getBankIndex(), preset.getIndex());
    const auto bankName = bank != nullptr ? LocalPresetBank::nameTellingApart (*bank) : juce::String();
    return "program " + juce::String (preset.getIndex() + 1) + " of " + names_in_text::quoted (bankName);
}

void LibraryActions::copyPreset (std::shared_ptr<Preset> source, std::shared_ptr<Preset> destination)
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

void LibraryActions::copyPreset (std::shared_ptr<Preset> source, std::shared_ptr<Preset> destination,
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
    juce::WeakReference<LibraryActions> self (this);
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
                        tell (changeFailureTitle, reasonOf (failure));
                    return;
                }
                if (fromFlash)
                {
                    tell (title, whyTheSourceWasNotRead (failure));
                    return;
                }
                const auto reason = reasonOf (failure);
                tell (title, reason.isNotEmpty() ? reason : juce::String ("The preset could not be copied."));
            });
    }
    catch (const DeallocatedPresetBankAccess&)
    {
        forget();
    }
}

void LibraryActions::askToCopyAgain (std::shared_ptr<Preset> source, std::shared_ptr<Preset> destination,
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

//==============================================================================
// Names and categories

void LibraryActions::renameBank (std::shared_ptr<PresetBank> bank, bool listed, std::string newName)
{
    if (bank == nullptr || toldGone (*bank, listed, "Couldn't rename bank", "Nothing was renamed."))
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
            tell ("Bank renamed", "Another bank file is already called " + names_in_text::quoted (legal) + ", so this bank is called "
                                      + names_in_text::quoted (now) + ".");
        // Listed under its new name, in its place among the others, still the one selected;
        // once the row's editor has closed, whose report this is.
        juce::WeakReference<LibraryActions> self (this);
        juce::MessageManager::callAsync ([self] {
            if (self != nullptr)
                self->callbacks.listBanksAgain (true);
        });
    }
    catch (const std::logic_error&)
    {
        // Flash banks keep their names; their rows offer no editor anyway.
    }
    catch (const std::runtime_error& e)
    {
        // The rows show the name the bank keeps again (told as a rename); the user hears why.
        tell ("Couldn't rename bank", juce::String::fromUTF8 (e.what()));
    }
}

bool LibraryActions::renamePreset (std::shared_ptr<Preset> preset, bool shown, std::string newName)
{
    const auto bank = preset != nullptr ? preset->getBank() : nullptr;
    if (bank == nullptr || toldGone (*bank, shown, "Couldn't rename preset", "Nothing was renamed."))
        return true;
    if (refusedWithoutLink ("Couldn't rename preset", { bank.get() }))
        return false;

    try
    {
        changePresetAndItsSound (*preset, [&] { preset->setName (newName); },
                                 [&newName] (part_t& sound) { setProgramName (newName, sound); });
    }
    catch (const DeallocatedPresetBankAccess&)
    {
    }
    return true;
}

bool LibraryActions::setCategory (std::shared_ptr<Preset> preset, std::uint8_t category)
{
    const auto bank = preset != nullptr ? preset->getBank() : nullptr;
    if (bank == nullptr)
        return true;
    if (refusedWithoutLink ("Couldn't set category", { bank.get() }))
        return false;

    try
    {
        changePresetAndItsSound (*preset, [&] { preset->setCategory (category); },
                                 [category] (part_t& sound) { sound[kCategoryOffset] = category; });
    }
    catch (const DeallocatedPresetBankAccess&)
    {
    }
    return true;
}

void LibraryActions::changePresetAndItsSound (const Preset& preset, const std::function<void()>& changePreset,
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

void LibraryActions::changeRefused (const PresetBank* bank, std::uint8_t program, const std::string& reason)
{
    ++refusalsTold;

    // A copy into the program hears that its refusal was shown.
    for (auto& pending : pendingCopies)
    {
        if (pending->destination == bank && pending->program == program && ! pending->toldByTheBank)
        {
            pending->toldByTheBank = true;
            break;
        }
    }
    tell (changeFailureTitle, juce::String::fromUTF8 (reason.c_str()));
}

//==============================================================================
// Importing bank files

void LibraryActions::importFiles (const juce::StringArray& files, ShowBank show)
{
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
            VESK_LOG (LogWarning, "LibraryActions::importFiles", "Not imported: %s (%s)",
                      file.getFullPathName().toRawUTF8(), why.toRawUTF8());
            rejected.add (names_in_text::isolated (file.getFileName()) + ": " + why);
        }
    }

    callbacks.listBanksAgain (true);
    if (firstImported != nullptr)
        show (firstImported);
    if (! rejected.isEmpty())
        tell (importFailureTitle, rejected.joinIntoString ("\n"));
}

void LibraryActions::openBank (std::shared_ptr<LocalPresetBank> bank)
{
    // A file that cannot be read would show as empty rows: said when it is opened.
    juce::WeakReference<LibraryActions> self (this);
    whenDone (bank->readIfNotRead(), [] {}, [self] (std::exception_ptr failure) {
        if (self != nullptr)
            tell ("Couldn't open bank", reasonOf (failure) + ".");
    });
}

//==============================================================================
// Progress window and message boxes

PresetBank::ProgressCallback LibraryActions::makeProgressCallback()
{
    // Reports come from whatever thread does the work; the bar is read on the message thread.
    juce::WeakReference<LibraryActions> self (this);
    const int generation = progressGeneration;
    return [self, generation] (float fraction) {
        Continuation::onMessageThread ([self, generation, fraction] {
            if (self != nullptr && self->progressGeneration == generation && self->progressWindow != nullptr)
                self->progress = (double) fraction;
        });
    };
}

std::function<void (PresetBank::OpType)> LibraryActions::makeStepCallback()
{
    juce::WeakReference<LibraryActions> self (this);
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

void LibraryActions::showProgress (const juce::String& title, const juce::String& message)
{
    hideProgress();
    ++progressGeneration;
    progress = 0.0;
    progressWindow = MessageBoxes::make (title, message, {}, &page);
    progressWindow->addProgressBarComponent (progress);
    progressWindow->enterModalState (true, nullptr, false);
}

void LibraryActions::hideProgress()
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
    if (auto* top = page.getTopLevelComponent(); top != nullptr && top->isShowing())
        top->repaint (top->getLocalArea (nullptr, covered));
}

void LibraryActions::tell (const juce::String& title, const juce::String& message)
{
    // Told also when the page has gone meanwhile: over the main window.
    MessageBoxes::tell (title, message);
}

void LibraryActions::askToConfirm (const juce::String& title, const juce::String& message,
                                   const juce::String& confirmText, std::function<void()> onConfirmed)
{
    juce::WeakReference<LibraryActions> self (this);
    MessageBoxes::ask (title, message, confirmText, cancelText, &page, [self, onConfirmed] (bool confirmed) {
        if (confirmed && self != nullptr)
            onConfirmed();
    });
}

