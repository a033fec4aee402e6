#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <map>

extern const juce::String LastEnteredIPAddressUserDefaultsKey;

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
    the file and not yet replaced it), the change is kept here and tried again on a timer,
    and the file is never replaced meanwhile. Where the lock cannot be had at all (a file
    system without locks), that is logged once and changes are saved at once without it.
    Destroying the store gives changes still waiting a short while more.

    The replacement keeps the file's permissions; a file that cannot be written (made
    read-only) is never replaced, and each change says so in the log. Texts are stored as
    valid UTF-8 and written as they are, and nothing is written that this store could not
    read again (past its reader's size or member limits): such a change is not saved.

    Members this store cannot hold (a value that is not a text, any number, an empty name,
    a zero character in a name or a text, a name that is no UTF-8 beside the same name in
    UTF-8) are skipped when read and written back as they were.

    Only a regular file is read or replaced: a FIFO, a device or a link to one is logged
    and left as it is, and the defaults are used. */
class UserDefaults : private juce::Timer
{
public:
    /** Uses "UserDefaults.json" in "SORVANTA12" of the user application-data folder. */
    UserDefaults();

    /** Uses the given file (tests). Creates it, with its folders, when missing, then loads it. */
    explicit UserDefaults (juce::File file);

    /** Changes still waiting for another copy's lock are tried for a short while more,
        then logged as not saved. */
    ~UserDefaults() override;

    /** The default location of the file. */
    static juce::File defaultFile();

    /** Replaces the values with the file's; each member skipped is logged. A file that
        holds no JSON object (it is not JSON, or the reader refuses it) gives none and is
        logged; it stays as it is until the first change, which copies it beside it as
        "UserDefaults.unreadable.json" (numbered when that name is taken) before it writes
        the file anew. A file of more than 64 MiB is not copied, and so never replaced. */
    void loadDefaultsFromFile();

    /** Writes every value over the file's, keeping the file's other members. Returns false
        (and logs) when the file could not be replaced, or an unreadable file could not be
        kept whole first; the previous file is then untouched. False too while another
        running copy holds the lock: the values are then saved once it lets go. After a
        save the values are the texts the file holds. */
    bool saveToFile();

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

    void timerCallback() override;
    /** Saves the changes not saved yet; retries on the timer while the lock is held. */
    bool saveUnsaved();
    bool save (const std::map<juce::String, juce::String>& changes);
    bool keepUnreadableFile();

    juce::File file;
    std::map<juce::String, juce::String> values;
    std::map<juce::String, juce::String> unsaved; // changes the file does not hold yet
    bool waitingForLock = false;                  // the last save found another copy holding the lock
    bool lockFailureTold = false;
    LockCall lockCall;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserDefaults)
};
