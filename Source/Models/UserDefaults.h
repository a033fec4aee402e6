#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <chrono>
#include <thread>

extern const juce::String LastEnteredIPAddressUserDefaultsKey;

namespace user_defaults
{
class FileChangeLock;
}

/** The application's own persistent settings: text values under text keys, kept in
    one JSON file and written back on every change. Message thread only.

    The file is replaced atomically: the new content is written and flushed to a
    hidden sibling file, which then takes the old file's place in one rename, so a
    crash or a full disk mid-write leaves the previous file whole.

    Other running copies of the application share the file: each change takes a lock
    they all take (a hidden lock file beside it), reads the file again, and replaces only
    the keys changed here, so what another copy stored for other keys stays; a change is
    compared with what the file holds, not with what this copy read before. The lock is
    never waited for on the message thread: while another copy holds it (it may have read
    the file and not yet replaced it), the change is kept here and a worker thread waits
    for the lock, in turn with the other copies waiting (a copy that changes settings
    without pause cannot keep it from one that waits; the turns are kept by a lock on the
    file's folder, which stores of other files in that folder would share); once the worker holds it, the
    changes are saved on the message thread, and the file is never replaced meanwhile.
    A copy stopped (SIGSTOP, a debugger) while it waits keeps its share of that folder lock,
    and so holds up every other copy's saves until it goes on: nothing is lost (quitting
    copies tell what they could not store, and a wait told names that copy as one before
    it in line, stopped), and no simple way round it keeps the turns.
    Where the file system refuses locks, the lock file itself, made exclusively, is the
    lock; one left by a copy that is gone (no longer running, older than a minute, or
    holding no maker's name a few seconds after it was made) is taken over. Its maker is
    named by pid, host, PID namespace and machine (the boot id): a pid is judged only where
    it was written, and a file made on another host, machine or PID namespace (or not
    saying which) counts as held until it is a minute old. Waiters take turns there too,
    through numbered turn files beside it (a waiter stopped for over a minute is passed
    over); a waiter that can tell the lock file's maker is gone removes it whatever turn
    comes first, since the copy of that turn may be unable to tell and would wait a minute. A lock file this
    user may not open (another user's, left by a run as root) is replaced once no one holds
    it, where the folder allows; where this copy cannot tell whether someone holds it (a
    holder it cannot see, or a list of the kernel's locks that leaves out one of this
    copy's own), it counts as held until it is a minute old, and the copy waits for it out
    of the line of waiters, so that copies that can see its holder are not held up. Where
    the folder does not allow replacing a left-over lock file, changes are not stored, and
    that is told at once.
    A lock file judged left over by a copy that could not see its holder may have been
    replaced under that holder: so every holder checks, just before it replaces the file,
    that its lock file still stands at its path as the file it locked, and if not, reads,
    merges and writes again under the lock anew. What remains is the moment between that
    check and the rename.
    No wait is silent: changes that wait for the lock for more than a few seconds are told
    through onNotStored, naming what holds this copy up (the lock file and the copy that
    holds it, a copy before it in line, or the turn file ahead; a copy seen stopped is said
    to be, and a file let go of meanwhile is never named), and are stored once it can be. Hidden replacements left by saves cut off before their rename, and
    files that a copy killed while moving a left-over lock or turn file aside left, are
    removed under the lock. Destroying the store gives changes still waiting up to 2 s
    more.

    The replacement keeps the file's permissions (and owner, where this process may set
    it); a file that cannot be written (made read-only) is never replaced. Texts are stored
    as valid UTF-8 and written as they are, and nothing is written that this store could
    not read again (past its reader's size or member limits). A change that cannot be
    stored is dropped from what waits to be saved (this run keeps it in memory) and told:
    in the log every time, through onNotStored once for each cause; the changes after it
    are stored as if it had not been made.

    Members this store cannot hold (a value that is not a text, any number, an empty name,
    a zero character in a name or a text, a name that is no UTF-8 beside the same name in
    UTF-8) are skipped when read and written back as they were.

    Only a regular file is read or replaced: a FIFO, a device or a link to one is logged
    and left as it is, and the defaults are used. */
class UserDefaults : private juce::AsyncUpdater
{
public:
    /** Uses "UserDefaults.json" in "SORVANTA12" of the user application-data folder. */
    UserDefaults();

    /** Uses the given file (tests). Creates it, with its folders, when missing, then loads it. */
    explicit UserDefaults (juce::File file);

    /** Changes still waiting for another copy's lock get up to 2 s more, then are logged
        as not saved. */
    ~UserDefaults() override;

    /** The default location of the file. */
    static juce::File defaultFile();

    /** Replaces the values with the file's; each member skipped is logged. A file that
        holds no JSON object (it is not JSON, or the reader refuses it) gives none and is
        logged; it stays as it is until the first change, which copies it beside it as
        "UserDefaults.unreadable.json" (numbered when that name is taken) before it writes
        the file anew; it is copied once, however many saves fail after it. A file of more
        than 64 MiB is not copied, and so never replaced. */
    void loadDefaultsFromFile();

    /** Writes every value over the file's, keeping the file's other members. Returns false
        (and logs) when the file could not be replaced, or an unreadable file could not be
        kept whole first; the previous file is then untouched. False too while another
        running copy holds the lock: the values are then saved once it lets go. After a
        save the values are the texts the file holds. */
    bool saveToFile();

    /** Whether changes wait for another running copy's lock. */
    bool hasWaitingChanges() const noexcept { return ! unsaved.empty(); }

    /** Waits up to the given time (blocking) for the lock that changes wait for, and
        saves them; true when nothing waits any more. For quitting. */
    bool saveWaitingChanges (int mostWaitMs);

    /** Gives up the changes still waiting for the lock. Returns what to tell the user
        (empty when nothing waited). */
    juce::String dropWaitingChanges();

    /** Called on the message thread with what to tell the user (naming the file and the
        reason) when a change could not be stored; once for each cause (a limit, a
        read-only file, an unreadable one, a failed write, a folder that cannot be entered,
        another user's lock file) while the store lives. Also once for each wait for the
        lock that lasts more than a few seconds: the change is then stored once it can be. */
    std::function<void (const juce::String& message)> onNotStored;

    bool contains (const juce::String& key) const;

    /** The key's value, or an empty text. Never creates the key. */
    juce::String get (const juce::String& key) const;

    /** Stores the value when the key is new or its value differs from what the file holds,
        and saves it with every change not saved yet, over what the file holds now. Bytes
        of the key or the value that are not UTF-8 are stored as U+FFFD. */
    void set (const juce::String& key, const juce::String& value);

    const juce::File& getFile() const noexcept { return file; }

    /** Called after the replacement was written and flushed and before it takes the
        file's place; returning false abandons the replacement, as a crash at that moment
        would. Only for tests. */
    std::function<bool (const juce::File& replacement)> beforeReplacingFile;

private:
    friend class UserDefaultsTestAccess;

    /** Locks a descriptor as flock does (the tests make it fail). */
    using LockCall = int (*) (int descriptor, int operation);

    struct LockWaiter;
    enum class Cause
    {
        limits,
        readOnly,
        notAFile,
        unreadable,
        writeFailed,
        lockFile,    // another user's lock file, which could not be replaced
        folderClosed // a folder that cannot be searched
    };

    void handleAsyncUpdate() override;
    /** Saves the changes not saved yet; a worker waits for the lock while another copy
        holds it. */
    bool saveUnsaved();
    /** Saves under the lock the worker took, once it has. */
    bool saveWithArrivedLock();
    void startWaiting();
    void stopWaiting();
    /** Once nothing waits any more, a later wait is timed and told anew. */
    void settleWaiting();
    /** `lockLost` tells a lock taken over before the replacement (nothing was written):
        the caller takes it again and saves anew. */
    bool save (const user_defaults::FileChangeLock& lock, bool& lockLost);
    bool keepUnreadableFile();
    /** Drops the changes not saved from what waits, and tells why. */
    void refuse (Cause cause, const juce::String& reason);

    juce::File file;
    std::map<juce::String, juce::String> values;
    std::map<juce::String, juce::String> unsaved; // changes the file does not hold yet
    std::shared_ptr<LockWaiter> waiter;           // while a worker waits for the lock
    std::thread waiterThread;
    std::thread watcherThread;                    // tells a wait past the bound
    std::optional<std::chrono::steady_clock::time_point> waitingSince; // while changes wait
    bool waitTold = false;
    bool lockFailureTold = false;
    bool leftoversCleared = false; // the replacements cut-off saves left, once a run
    std::set<Cause> causesTold;
    std::optional<std::size_t> keptAside; // the digest of the unreadable file copied aside
    LockCall lockCall;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserDefaults)
};
