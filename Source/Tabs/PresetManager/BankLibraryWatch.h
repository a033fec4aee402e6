#pragma once

#include "Models/LocalPresetBank.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/** Keeps a library page's picture of the bank folder true while the page is on the screen:
    tells it when the folder's listing no longer holds (a bank file made, moved, renamed or
    deleted, by anybody) and when a bank file it shows was written since it last looked.

    A light poll rather than a watch of the folder: JUCE offers no watch of a folder, a
    system watch misses changes on network and synchronised folders, and what is looked at
    is small and fixed whatever the folder holds: the change time of each folder walked
    (the listing keeps them) and what the file system says of the few files shown (see
    FileFacts). Nothing is read unless those say something changed, or cannot tell yet;
    the poll runs only while the page shows. Looked at every
    LinkTimings::libraryPollIntervalMs, and at once when the page is shown and when the
    main window becomes active.

    Message thread only. */
class BankLibraryWatch : private juce::Timer
{
public:
    struct Callbacks
    {
        /** The page on the screen, whose picture is kept. */
        std::function<bool()> isShowing;
        /** The bank files the page shows now (one listed twice is looked at once). */
        std::function<std::vector<std::shared_ptr<LocalPresetBank>>()> shownBanks;
        /** The folder's listing no longer holds: list the banks again. */
        std::function<void()> folderChanged;
        /** A shown bank's file was written since it was last looked at. */
        std::function<void (const std::shared_ptr<LocalPresetBank>&)> fileChanged;
    };

    explicit BankLibraryWatch (Callbacks callbacks);
    ~BankLibraryWatch() override;

    /** Looks now, and keeps looking while the page shows. */
    void checkNow();

    /** Reads the bank file again, on a worker, when it no longer holds what the bank last
        read (or is gone): its listeners hear what changed (the rows, the user through the
        bank's notice); a file that can no longer be read empties the rows, and the next
        change asked of it says why. */
    static void readAgainIfChanged (const std::shared_ptr<LocalPresetBank>& bank);
    /** readAgainIfChanged for a file the poll found changed: one that can no longer be read
        is also told at once, with the reason, in the bank's notice (over concerning); the
        file is left as it is. */
    static void readAgainAndTellIfUnreadable (const std::shared_ptr<LocalPresetBank>& bank, juce::Component* concerning);

    /** The main window became active: every watch looks now (what another program did
        while the user was in it is shown before they act). */
    static void windowActivated();

private:
    void timerCallback() override;

    /** What the file system says of a shown file. A save moves the modification time (to
        the nanosecond, where the file system keeps it) or, when the saving program set that
        back, the status change time, which no program can set; a save that replaces the
        file makes another inode. Those times come from a clock that moves in steps of a
        few milliseconds (whole seconds on some file systems), so a file changed within
        kUnsureNanoseconds of a look could be saved again with the very same facts: its
        bytes are kept too and compared at the next look. */
    struct FileFacts
    {
        juce::int64 size = -1; // -1: no file
        juce::int64 modified = 0, statusChanged = 0; // nanoseconds
        std::uint64_t device = 0, inode = 0;
        bool unsure = false; // changed so lately that a save right after this look could leave the same facts
        std::optional<juce::MemoryBlock> content; // a bank file's bytes, while unsure

        /** Whether the file seen now (other, with its bytes when this has them) is the one
            seen before. */
        bool sameAs (const FileFacts& other) const;
    };
    static constexpr juce::int64 kUnsureNanoseconds = 3'000'000'000LL;
    static FileFacts factsOf (const LocalPresetBank& bank, bool withContent);
    /** The facts of the file at the path; with its bytes (a bank file's) when withContent is
        set or the facts are unsure. */
    static FileFacts factsAt (const std::string& path, bool withContent);

    Callbacks callbacks;
    std::vector<std::pair<std::weak_ptr<LocalPresetBank>, FileFacts>> lastSeen;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankLibraryWatch)
};
