#include "Tabs/PresetManager/BankLibraryWatch.h"

#include "LinkTimings.h"
#include "Models/Continuation.h"

#include <algorithm>

namespace
{
std::vector<BankLibraryWatch*>& liveWatches()
{
    static std::vector<BankLibraryWatch*> watches; // message thread
    return watches;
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

BankLibraryWatch::FileFacts BankLibraryWatch::factsOf (const LocalPresetBank& bank)
{
    // The bank's own file, by its bytes: the readable form of its name may name another.
    const auto file = bank.glanceAtFile();
    if (! file)
        return {};
    return { file->size, file->modified / 1'000'000 };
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

    if (! LocalPresetBank::listingStillHolds())
        callbacks.folderChanged();

    // A file first seen now is only remembered: the page read it when it showed it.
    std::vector<std::pair<std::weak_ptr<LocalPresetBank>, FileFacts>> seen;
    for (const auto& bank : callbacks.shownBanks())
    {
        if (bank == nullptr)
            continue;
        const auto facts = factsOf (*bank);
        const auto before = std::find_if (lastSeen.begin(), lastSeen.end(), [&bank] (const auto& entry) { return entry.first.lock() == bank; });
        const bool changed = before != lastSeen.end() && ! (before->second == facts);
        seen.emplace_back (bank, facts);
        if (changed)
            callbacks.fileChanged (bank);
    }
    lastSeen = std::move (seen);
}

void BankLibraryWatch::timerCallback()
{
    checkNow();
}
