#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <string>
#include <vector>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

/** An exclusive flock on a lock file that its holder removes as it lets go: the way
    running copies of the application take turns at a shared file (the settings) or keep
    off a shared resource (a MIDI port pair). Since each holder removes the file, a lock
    taken on a file that has lost its name meanwhile guards nothing: take() makes sure the
    lock it hands back is on the file that still bears the name, and a holder asks
    isStillNamed() again just before each use that matters (another copy that cannot see
    its lock may have judged the file left over and replaced it).

    Who holds a lock file this process may not open (another user's, left by a run as root
    that was killed) is told by one rule: a lock the kernel lists on that very file is
    held; where this copy cannot tell (the kernel's list cannot be read, hides the locks of
    other PID namespaces, leaves out a lock this process holds, or names only the inode
    number, which another file system may share), the file counts as held until it is
    older than a minute. Such a file is then
    replaced where the folder allows; otherwise take() says so. What remains: between a
    holder's last check and its use, another copy may still replace the file.

    POSIX only (Windows uses named process locks instead). Any thread; a descriptor has one
    owner. */
namespace NamedLockFile
{
/** Locks a descriptor as flock does (tests make it fail). */
using LockCall = int (*) (int descriptor, int operation);

/** Why a waiting take() has not got the lock yet. */
enum class Blocker
{
    none,
    heldByACopy, // a running copy holds it
    aheadInLine, // a running copy waiting for it before this one (where locks work)
    cannotTell   // another user's file whose holder this copy cannot see: held until it is old
};

/** Shared with whoever watches a waiting take(): it stops when `abandoned` is set (where it
    polls), and keeps `blocker` up to date. */
struct Waiting
{
    std::atomic<bool> abandoned { false };
    std::atomic<Blocker> blocker { Blocker::none };
    /** Where the lock file itself is the lock: the number of the turn file of a copy waiting
        before this one when that turn, not the lock file, is what blocks; 0 otherwise. */
    std::atomic<unsigned long long> turnAhead { 0 };
    /** Set by a caller whose place in a line holds the others up while it waits: take() then
        comes back as holderUnseen instead of polling for a lock file whose holder this copy
        cannot see, and the caller lets the others go by meanwhile. */
    bool stepAsideWhenBlind = false;
};

struct Outcome
{
    enum class Kind
    {
        taken,         // `descriptor` holds the lock: hand it to release()
        heldElsewhere, // another holder has it (or kept it through every try)
        refused,       // the file system refuses locks: `error` says why; no file is left behind
        cannotOpen,    // no lock file could be opened or made: `error` says why
        holderUnseen   // (only where asked for) the holder of a lock file this copy may not open cannot be seen
    };

    Kind kind = Kind::cannotOpen;
    int descriptor = -1;
    int error = 0;
    /** cannotOpen: a lock file is there that this process may neither open nor replace
        (not a folder that refuses a new one). */
    bool lockFileThere = false;
    /** cannotOpen with lockFileThere: the folder (or its file system) allows no change, so
        removing the file would not let a lock be taken either. */
    bool folderReadOnly = false;
};

/** Takes the lock, waiting for it when `wait` (interrupted waits are resumed), else trying
    once per attempt. Without waiting it gives up as held elsewhere after a few files that
    lost their names under it. */
Outcome take (const juce::File& lockFile, LockCall lockCall, bool wait, Waiting* waiting = nullptr);

/** Whether the descriptor's file is still the one named `lockFile`. */
bool isStillNamed (int descriptor, const juce::File& lockFile);

/** Lets go of a lock that take() handed back: the name goes first, while still locked, so
    a copy that opens it now finds it nameless and tries the name again. A name that no
    longer leads to this holder's file (another copy judged it left over and replaced it)
    is kept. */
void release (int descriptor, const juce::File& lockFile);

#if ! JUCE_WINDOWS
/** What a file made exclusively to be the lock (where the file system refuses locks), or a
    turn for it, holds about its maker: pid, host, PID namespace and machine (the running
    system's boot id). A pid names a process only in its own namespace of its own machine
    (namespace numbers repeat from machine to machine), so another copy judges it only where
    it was made in the same. */
std::string makerText (long long pid);

enum class Maker
{
    unread,    // no pid in it (being written, or its maker was killed before it wrote)
    live,      // made on this host, in this PID namespace, by a process that runs
    gone,      // made on this host, in this PID namespace, by a process that runs no more
    cannotTell // made on another host or in another PID namespace, or not saying in which
               // (written before namespaces were, or by a copy that could not read its own)
};

/** Who made the file whose text this is, as this process can tell; `pid`, where given,
    gets the maker's pid when it is live. */
Maker whoMade (const std::string& text, long long* pid = nullptr);

/** The processes the kernel lists as holding a lock on this file (not those waiting for
    one), as this process sees them (its own left out); none where it cannot tell. */
std::vector<long long> lockHolders (const juce::File& file);

/** Whether lockHolders() can list every holder: the kernel lists the locks of every
    process only to a process in the first PID namespace. */
bool listsEveryLockHolder();

/** Whether the process is stopped (suspended, or held in a debugger). */
bool isStopped (long long pid);

/** Whether the error of a rename or of making a file says that the folder allows no change
    (no right to write into it, or a read-only file system). */
bool folderAllowsNoChange (int error);

/** How long ago the file was last changed, in milliseconds. */
juce::int64 ageMs (const struct stat& info);

enum class Removal
{
    removed,  // the file judged is gone (or was gone already)
    putBack,  // another file had taken its name, or `liveNow` found it live: it is back
    forbidden // the folder does not allow moving it (another user's, in a sticky folder)
};

/** Removes the file judged left over by its `info`: moved aside under a name of this
    process first and checked to be that file, so that two copies removing it at once never
    remove one another has just made. A file found live once moved (`liveNow`, given its
    new path) goes back. */
Removal removeIfSame (const juce::String& path, const struct stat& info, const char* asideSuffix,
                      bool (*liveNow) (const juce::String& movedPath, const struct stat& moved) = nullptr);

/** Removes what moves aside cut off by a kill left beside the lock file (its own and its
    turn files'): those of this PID namespace and machine whose process is gone, and any
    that lie there for over a minute (a name that does not say whose it is, or says another
    namespace's or machine's, is only judged so). */
void clearMovedAside (const juce::File& lockFile);

/** Tests only: the kernel's list of locks is read from this file; and a call after each
    step of a move aside (0: moved, 1: put back). Both null for the system's own. */
void useForTests (const char* kernelLockList, void (*afterMoveStep) (int step));
#endif
} // namespace NamedLockFile
