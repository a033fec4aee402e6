#pragma once

#include <juce_core/juce_core.h>

/** An exclusive flock on a lock file that its holder removes as it lets go: the way
    running copies of the application take turns at a shared file (the settings) or keep
    off a shared resource (a MIDI port pair). Since each holder removes the file, a lock
    taken on a file that has lost its name meanwhile guards nothing: take() makes sure the
    lock it hands back is on the file that still bears the name. A lock file this process
    may not open (another user's, left by a run as root that was killed) is replaced once
    no process holds a lock on it, where the folder allows; otherwise take() says so.

    POSIX only (Windows uses named process locks instead). Any thread; a descriptor has one
    owner. */
namespace NamedLockFile
{
/** Locks a descriptor as flock does (tests make it fail). */
using LockCall = int (*) (int descriptor, int operation);

struct Outcome
{
    enum class Kind
    {
        taken,         // `descriptor` holds the lock: hand it to release()
        heldElsewhere, // another holder has it (or kept it through every try)
        refused,       // the file system refuses locks: `error` says why; no file is left behind
        cannotOpen     // no lock file could be opened or made: `error` says why
    };

    Kind kind = Kind::cannotOpen;
    int descriptor = -1;
    int error = 0;
    /** cannotOpen: a lock file is there that this process may neither open nor replace
        (not a folder that refuses a new one). */
    bool lockFileThere = false;
};

/** Takes the lock, waiting for it when `wait` (interrupted waits are resumed), else trying
    once per attempt. Without waiting it gives up as held elsewhere after a few files that
    lost their names under it. */
Outcome take (const juce::File& lockFile, LockCall lockCall, bool wait);

/** Whether the descriptor's file is still the one named `lockFile`. */
bool isStillNamed (int descriptor, const juce::File& lockFile);

/** Lets go of a lock that take() handed back: the name goes first, while still locked, so
    a copy that opens it now finds it nameless and tries the name again. A name that no
    longer leads to this holder's file (another copy judged it left over and replaced it)
    is kept. */
void release (int descriptor, const juce::File& lockFile);
} // namespace NamedLockFile
