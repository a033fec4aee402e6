#pragma once

#include <juce_core/juce_core.h>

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
    compared with what the file holds, not with what this copy read before. Members this
    store cannot hold (a value that is not a text, any number, an empty name, a zero
    character in a name or a text) are skipped when read and written back as they were.

    Only a regular file is read or replaced: a FIFO, a device or a link to one is logged
    and left as it is, and the defaults are used. */
class UserDefaults
{
public:
    /** Uses "UserDefaults.json" in "SORVANTA12" of the user application-data folder. */
    UserDefaults();

    /** Uses the given file (tests). Creates it, with its folders, when missing, then loads it. */
    explicit UserDefaults (juce::File file);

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
        kept whole first; the previous file is then untouched. After a save the values are
        the texts the file holds. */
    bool saveToFile();

    bool contains (const juce::String& key) const;

    /** The key's value, or an empty text. Never creates the key. */
    juce::String get (const juce::String& key) const;

    /** Stores the value when the key is new or its value differs from what the file holds,
        and saves it with every change not saved yet, over what the file holds now. */
    void set (const juce::String& key, const juce::String& value);

    const juce::File& getFile() const noexcept { return file; }

    /** Called after the replacement was written and flushed and before it takes the
        file's place; returning false abandons the replacement, as a crash at that moment
        would. Only for tests. */
    std::function<bool (const juce::File& replacement)> beforeReplacingFile;

private:
    bool save (const std::map<juce::String, juce::String>& changes);
    bool keepUnreadableFile();

    juce::File file;
    std::map<juce::String, juce::String> values;
    std::map<juce::String, juce::String> unsaved; // changes the file does not hold yet

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserDefaults)
};
