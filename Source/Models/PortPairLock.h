#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Keeps other running copies of the application off one MIDI port pair: only the copy
    that holds the pair's lock links through it. Each copy hears every reply of the
    instrument and none says whose it is, so two linked copies would take each other's
    replies for their own.

    The lock is a hidden file named from the pair (a hash: port names and identifiers
    may hold any character), in the folder of the settings file, locked with flock. The
    holder removes the file as it lets go, and the kernel lets go of it when the holding
    process ends, however it ends. Taking it never waits: a copy that finds it held tries
    again later.

    A copy that cannot see the holder's lock (another user's file, a copy in another PID
    namespace) may judge the file left over and replace it: the holder asks isStillHeld()
    before each use that matters, and lets go of a lock that is no longer its own. What
    remains: between that check and the use, the file may still be replaced.

    Construction tries to take it; destruction lets go. One owner, any single thread. */
class PortPairLock
{
public:
    enum class State
    {
        taken,
        heldElsewhere, // another running copy (or another owner in this one) holds it
        unavailable    // the file system refuses locks, or no lock file can be made: `getFailure` says why
    };

    /** Locks a descriptor as flock does (the tests make it fail). */
    using LockCall = int (*) (int descriptor, int operation);

    /** Tries to take the lock of the pair of the two port identifiers. The scope names the
        set of devices they belong to: the same identifiers in another scope are other ports. */
    PortPairLock (const juce::File& folder, const juce::String& scope, const juce::String& inputIdentifier,
                  const juce::String& outputIdentifier, LockCall lockCall = nullptr);
    ~PortPairLock();

    State getState() const noexcept { return state; }
    /** The system's error when the lock is unavailable. */
    int getFailure() const noexcept { return failure; }
    const juce::File& getLockFile() const noexcept { return lockFile; }

    /** Whether the lock taken is still on the file that bears the lock file's name. */
    bool isStillHeld() const;

    /** The lock file's name for the pair: the same in every copy, a safe file name whatever
        the names hold. */
    static juce::String fileNameFor (const juce::String& scope, const juce::String& inputIdentifier,
                                     const juce::String& outputIdentifier);

private:
    const juce::File lockFile;
    State state = State::unavailable;
    int failure = 0;
#if JUCE_WINDOWS
    std::unique_ptr<juce::InterProcessLock> processLock;
#else
    int fd = -1;
#endif

    JUCE_DECLARE_NON_COPYABLE (PortPairLock)
};
