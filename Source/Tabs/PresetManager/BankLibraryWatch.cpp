#include "Tabs/PresetManager/BankLibraryWatch.h"

#include "LinkTimings.h"
#include "Models/Continuation.h"
#include "Models/DiskFileFacts.h"
#include "Tabs/PageParts.h"

#include <algorithm>
#include <filesystem>

namespace
{
std::vector<BankLibraryWatch*>& liveWatches()
{
    static std::vector<BankLibraryWatch*> watches; // message thread
    return watches;
}

/** The entry of the bank among files looked at, or their end. */
template <typename Entries>
auto lookedAtEntryOf (Entries& entries, const std::shared_ptr<LocalPresetBank>& bank)
{
    return std::find_if (entries.begin(), entries.end(), [&bank] (const auto& entry) { return entry.first.lock() == bank; });
}

/** The sentence of the failure being handled, or empty. */
juce::String currentFailureText()
{
    try
    {
        throw;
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
} // namespace

BankLibraryWatch::BankLibraryWatch (Callbacks callbacksToUse) : callbacks (std::move (callbacksToUse))
{
    liveWatches().push_back (this);
}

BankLibraryWatch::~BankLibraryWatch()
{
    auto& watches = liveWatches();
    watches.erase (std::remove (watches.begin(), watches.end(), this), watches.end());
}

void BankLibraryWatch::windowActivated()
{
    for (auto* watch : std::vector<BankLibraryWatch*> (liveWatches()))
        watch->checkNow();
}

void BankLibraryWatch::readAgainIfChanged (const std::shared_ptr<LocalPresetBank>& bank)
{
    if (bank != nullptr)
        Continuation::then<void> (bank->readIfNotRead(), [] {}, [] {}, Continuation::deliverOnWorkerThread);
}

void BankLibraryWatch::readAgainAndTellIfUnreadable (const std::shared_ptr<LocalPresetBank>& bank, juce::Component* concerning)
{
    if (bank == nullptr)
        return;
    const std::weak_ptr<LocalPresetBank> weak (bank);
    const juce::Component::SafePointer<juce::Component> where (concerning);
    Continuation::then<void> (
        bank->readIfNotRead(), [] {},
        [weak, where] {
            // The reason is taken here, where the failure is at hand.
            const auto reason = currentFailureText();
            juce::MessageManager::callAsync ([weak, where, reason] {
                if (const auto unreadable = weak.lock(); unreadable != nullptr && reason.isNotEmpty())
                    PageParts::tellBankFileNews (*unreadable,
                                                 reason.trimCharactersAtEnd (".") + ". Another program changed the file; it is left as it is, and the "
                                                 "bank shows no presets until its file holds a bank again.",
                                                 where.getComponent());
            });
        },
        Continuation::deliverOnWorkerThread);
}

bool BankLibraryWatch::FileFacts::sameAs (const FileFacts& other) const
{
    if (size != other.size || modified != other.modified || statusChanged != other.statusChanged || device != other.device
        || inode != other.inode)
        return false;
    return ! content || ! other.content || *content == *other.content;
}

BankLibraryWatch::FileFacts BankLibraryWatch::factsOf (const LocalPresetBank& bank, bool withContent)
{
    // The bank's own file, by its bytes: the readable form of its name may name another.
    return factsAt (bank.getDiskPath(), withContent);
}

BankLibraryWatch::FileFacts BankLibraryWatch::factsAt (const std::string& path, bool withContent)
{
#if JUCE_WINDOWS
    const std::filesystem::path native (juce::String::fromUTF8 (path.c_str()).toWideCharPointer());
#else
    const std::filesystem::path native (path);
#endif
    const auto seen = DiskFileFacts::of (native);
    if (! seen)
        return {};
    FileFacts facts;
    facts.size = seen->size;
    facts.modified = seen->modified;
    facts.statusChanged = seen->statusChanged;
    facts.device = seen->device;
    facts.inode = seen->inode;

    // Only a bank file's bytes are worth keeping: a file of another size reads as nothing,
    // whatever it holds.
    facts.unsure = DiskFileFacts::now() - std::max (facts.modified, facts.statusChanged) < kUnsureNanoseconds;
    juce::MemoryBlock bytes;
    if ((withContent || facts.unsure) && facts.size == (juce::int64) LocalPresetBank::kBankFileSize
        && readDiskFile (path, LocalPresetBank::kBankFileSize, bytes))
        facts.content = std::move (bytes);
    return facts;
}

void BankLibraryWatch::checkNow()
{
    if (! callbacks.isShowing())
    {
        stopTimer(); // looked at again when the page is shown
        return;
    }
    if (const int interval = LinkTimings::libraryPollIntervalMs(); interval > 0)
        startTimer (interval);
    else
        stopTimer();

    // The files are looked at before the folder: a file found gone has left the folder too,
    // so the page lists the folder again (and says what went) before it hears of the file.
    std::vector<std::pair<std::weak_ptr<LocalPresetBank>, FileFacts>> seen;
    for (const auto& bank : callbacks.shownBanks())
    {
        if (bank == nullptr || lookedAtEntryOf (seen, bank) != seen.end())
            continue;
        const auto before = lookedAtEntryOf (lastSeen, bank);
        seen.emplace_back (bank, factsOf (*bank, before != lastSeen.end() && before->second.content.has_value()));
    }

    if (! LocalPresetBank::listingStillHolds())
        callbacks.folderChanged();

    // A file first seen now (shown since the folder was listed again, say) is only
    // remembered: the page read it when it showed it.
    std::vector<std::pair<std::weak_ptr<LocalPresetBank>, FileFacts>> remembered;
    std::vector<std::shared_ptr<LocalPresetBank>> changed;
    for (const auto& bank : callbacks.shownBanks())
    {
        if (bank == nullptr || lookedAtEntryOf (remembered, bank) != remembered.end())
            continue;
        const auto looked = lookedAtEntryOf (seen, bank);
        auto facts = looked != seen.end() ? std::move (looked->second) : factsOf (*bank, false);
        if (const auto before = lookedAtEntryOf (lastSeen, bank); looked != seen.end() && before != lastSeen.end() && ! before->second.sameAs (facts))
            changed.push_back (bank);
        if (! facts.unsure)
            facts.content.reset(); // the facts alone tell the next save
        remembered.emplace_back (bank, std::move (facts));
    }
    lastSeen = std::move (remembered);

    for (const auto& bank : changed)
        callbacks.fileChanged (bank);
}

void BankLibraryWatch::timerCallback()
{
    checkNow();
}
