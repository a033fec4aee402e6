#pragma once

#include "Models/LocalPresetBank.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** Keeps a library page's picture of the bank folder true while the page is on the screen:
    tells it when the folder's listing no longer holds (a bank file made, moved, renamed or
    deleted, by anybody) and when a bank file it shows was written since it last looked.

    A light poll rather than a watch of the folder: JUCE offers no watch of a folder, a
    system watch misses changes on network and synchronised folders, and what is looked at
    is small and fixed whatever the folder holds: the change time of each folder walked
    (the listing keeps them) and the size and time of the one or two files shown. Nothing
    is read unless those say something changed; the poll runs only while the page shows.
    Looked at every LinkTimings::libraryPollIntervalMs, and at once when the page is shown
    and when the main window becomes active.

    Message thread only. */
class BankLibraryWatch : private juce::Timer
{
public:
    struct Callbacks
    {
        /** The page on the screen, whose picture is kept. */
        std::function<bool()> isShowing;
        /** The bank files the page shows now. */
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
        read: its listeners hear what changed (the rows, the user through the bank's notice);
        a file that can no longer be read empties the rows, and the next change asked of it
        says why. */
    static void readAgainIfChanged (const std::shared_ptr<LocalPresetBank>& bank);

    /** The main window became active: every watch looks now (what another program did
        while the user was in it is shown before they act). */
    static void windowActivated();

private:
    void timerCallback() override;

    struct FileFacts
    {
        juce::int64 size = -1;
        juce::int64 modified = 0;
        bool operator== (const FileFacts& other) const { return size == other.size && modified == other.modified; }
    };
    static FileFacts factsOf (const LocalPresetBank& bank);

    Callbacks callbacks;
    std::vector<std::pair<std::weak_ptr<LocalPresetBank>, FileFacts>> lastSeen;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankLibraryWatch)
};
