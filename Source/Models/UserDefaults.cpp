#include "UserDefaults.h"

#include "Logging.h"
#include "OutsideJson.h"
#include "OutsideText.h"
#include "SafeFileWriting.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/file.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

const juce::String LastEnteredIPAddressUserDefaultsKey { "LastEnteredIPAddressUserDefaultsKey" };

namespace user_defaults
{
namespace
{
using Json = nlohmann::ordered_json;

const char* const kFolderName = "SORVANTA12";
const char* const kFileName = "UserDefaults.json";
const char* const kUnreadableFileName = "UserDefaults.unreadable.json";
const char* const kLineEnd = "\r\n";
constexpr int kIndent = 2;

constexpr std::size_t kMostBytesKept = 64 << 20; // the largest unreadable file copied aside

/** What the file holds, read anew for every load and every change. */
struct FileContent
{
    enum class Kind
    {
        empty,      // the empty file of a first start
        object,
        unreadable, // no JSON object, or one the reader refuses
        unopenable,
        notAFile    // a FIFO, a device or the like: never read, never replaced
    };

    Kind kind = Kind::empty;
    juce::String problem;    // why it is unreadable
    juce::MemoryBlock bytes; // as read, up to one byte past the reader's cap
    std::map<juce::String, juce::String> texts;
    // The members the store cannot hold, with their values' JSON text as read.
    std::vector<std::pair<std::string, std::string>> others;
    juce::StringArray skipped; // a log line for each of them

    bool holds (const std::map<juce::String, juce::String>& changes) const
    {
        if (kind != Kind::object)
            return false;
        for (const auto& [key, value] : changes)
        {
            const auto found = texts.find (key);
            if (found == texts.end() || found->second != value)
                return false;
        }
        return true;
    }

    void setText (const juce::String& key, const juce::String& value)
    {
        const auto name = key.toStdString();
        others.erase (std::remove_if (others.begin(), others.end(), [&name] (const auto& other) { return other.first == name; }),
                      others.end());
        texts[key] = value;
    }
};

juce::String textOf (const std::string& utf8)
{
    return juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
}

bool holdsZero (const std::string& text)
{
    return text.find ('\0') != std::string::npos;
}

FileContent readContent (const juce::File& file)
{
    FileContent content;
    auto read = readRegularFile (file, kMaxJsonFileBytes);
    switch (read.outcome)
    {
        case RegularFileRead::Outcome::unreadable:
            content.kind = FileContent::Kind::unopenable;
            content.problem = "it could not be opened";
            return content;
        case RegularFileRead::Outcome::notARegularFile:
            content.kind = FileContent::Kind::notAFile;
            content.problem = "it is not a regular file";
            return content;
        case RegularFileRead::Outcome::tooLarge:
            content.kind = FileContent::Kind::unreadable;
            content.problem = "Unreadable JSON: the file is larger than " + juce::String ((juce::int64) kMaxJsonFileBytes) + " bytes";
            content.bytes = std::move (read.bytes);
            return content;
        case RegularFileRead::Outcome::read:
            break;
    }

    content.bytes = std::move (read.bytes);
    if (content.bytes.isEmpty())
        return content;

    // Members are kept as written: a JUCE object would cut a name at a zero character and
    // has no room for an empty name, a number beyond a double or anything the store skips.
    const auto members = readJsonObjectMembers (content.bytes.getData(), content.bytes.getSize());
    if (! members)
    {
        content.kind = FileContent::Kind::unreadable;
        content.problem = members.getError();
        return content;
    }

    content.kind = FileContent::Kind::object;
    for (const auto& member : members.getValue())
    {
        const auto& name = member.name;
        if (member.valueText.front() == '"' && ! name.empty() && ! holdsZero (name))
        {
            const auto value = Json::parse (member.valueText, nullptr, false);
            if (value.is_string() && ! holdsZero (value.get_ref<const std::string&>()))
            {
                content.setText (textOf (name), textOf (value.get_ref<const std::string&>()));
                continue;
            }
        }

        if (! name.empty() && ! holdsZero (name))
            content.texts.erase (textOf (name));
        auto valueText = member.valueText;
        // Outside its texts a JSON value holds only blanks between its parts: its line
        // ends become the file's when it is written.
        valueText.erase (std::remove (valueText.begin(), valueText.end(), '\r'), valueText.end());
        const auto same = std::find_if (content.others.begin(), content.others.end(), [&name] (const auto& other) { return other.first == name; });
        if (same != content.others.end())
            same->second = std::move (valueText);
        else
            content.others.emplace_back (name, std::move (valueText));

        content.skipped.add (member.valueText.front() != '"' ? "Unexpected variable type stored in user defaults file"
                             : name.empty()                  ? "Unexpected empty name stored in user defaults file"
                                                             : "Unexpected zero character stored in user defaults file");
    }
    return content;
}

// One member a line, in key order, the members the store cannot hold after them as they
// were read; every character beyond ASCII in a text escaped, as JUCE's writer does.
juce::String formatContent (const FileContent& content)
{
    std::string text = "{";
    bool first = true;
    const auto add = [&text, &first] (const std::string& name, const std::string& valueText)
    {
        text += first ? "\n  " : ",\n  ";
        first = false;
        text += Json (name).dump (-1, ' ', true) + ": " + valueText;
    };

    for (const auto& [key, value] : content.texts)
        add (key.toStdString(), Json (value.toStdString()).dump (-1, ' ', true));
    for (const auto& [name, valueText] : content.others)
        add (name, valueText);
    text += first ? "}" : "\n}";
    return textOf (text);
}

/** Orders the read, merge and replace of the file between running copies of the
    application: an exclusive lock on a hidden file beside it, made for the change and
    removed after it. A lock file that cannot be made (a read-only folder, whose replace
    fails anyway) or that another copy holds for longer than a change can take is gone
    without. */
class FileChangeLock
{
public:
    explicit FileChangeLock (const juce::File& file)
        : lockFile (file.getSiblingFile ("." + file.getFileName() + ".lock"))
    {
#if JUCE_WINDOWS
        processLock = std::make_unique<juce::InterProcessLock> ("SORVANTA12-" + juce::String::toHexString (file.getFullPathName().hashCode64()));
        if (! processLock->enter (kMostWaitMs))
            processLock.reset();
#else
        const auto path = lockFile.getFullPathName();
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) kMostWaitMs;
        while (fd < 0)
        {
            fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0)
                return;

            // Each holder removes the file as it lets go, so the lock taken must still be
            // on the file of that name, or it guards nothing.
            bool locked = false;
            while (! (locked = ::flock (fd, LOCK_EX | LOCK_NB) == 0) && juce::Time::getMillisecondCounter() < deadline)
                juce::Thread::sleep (kRetryMs);

            struct stat held {}, named {};
            if (locked && ::fstat (fd, &held) == 0 && ::stat (path.toRawUTF8(), &named) == 0
                && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                return;

            ::close (fd);
            fd = -1;
            if (! locked || juce::Time::getMillisecondCounter() >= deadline)
            {
                VESK_LOG (LogError, "UserDefaults::saveToFile", "Another running copy holds %s: the change is saved without waiting for it",
                          path.toRawUTF8());
                return;
            }
        }
#endif
    }

    ~FileChangeLock()
    {
#if ! JUCE_WINDOWS
        if (fd >= 0)
        {
            lockFile.deleteFile();
            ::close (fd);
        }
#endif
    }

private:
    static constexpr int kMostWaitMs = 5000;
    static constexpr int kRetryMs = 2;

    const juce::File lockFile;
#if JUCE_WINDOWS
    std::unique_ptr<juce::InterProcessLock> processLock;
#else
    int fd = -1;
#endif

    JUCE_DECLARE_NON_COPYABLE (FileChangeLock)
};
} // namespace
} // namespace user_defaults

using user_defaults::FileContent;

juce::File UserDefaults::defaultFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (user_defaults::kFolderName)
        .getChildFile (user_defaults::kFileName);
}

UserDefaults::UserDefaults() : UserDefaults (defaultFile()) {}

UserDefaults::UserDefaults (juce::File fileToUse) : file (std::move (fileToUse))
{
    // create() makes the missing folders and leaves an existing file alone.
    if (! file.create())
        VESK_LOG (LogError, "UserDefaults::UserDefaults", "Failed to get a directory in which to store UserDefaults file");

    loadDefaultsFromFile();
}

void UserDefaults::loadDefaultsFromFile()
{
    if (! file.existsAsFile())
    {
        VESK_LOG (LogError, "UserDefaults::loadDefaultsFromFile", "Attempting to use UserDefaults file that doesn't exist");
        return;
    }

    values.clear();
    unsaved.clear();

    const auto content = user_defaults::readContent (file);
    if (content.kind == FileContent::Kind::unreadable || content.kind == FileContent::Kind::unopenable
        || content.kind == FileContent::Kind::notAFile)
    {
        VESK_LOG (LogError, "UserDefaults::loadDefaultsFromFile", "Could not read UserDefaults file %s (%s): the defaults are used",
                  file.getFullPathName().toRawUTF8(), content.problem.toRawUTF8());
        return;
    }

    values = content.texts;
    for (const auto& line : content.skipped)
        VESK_LOG (LogError, "UserDefaults::loadDefaultsFromFile", "%s", line.toRawUTF8());
}

bool UserDefaults::keepUnreadableFile()
{
    const auto kept = file.getSiblingFile (user_defaults::kUnreadableFileName).getNonexistentSibling (true);
    // A copy cut short (a nearly full disk) is no copy: the file then stays.
    if (! copyToNewFile (file, kept, user_defaults::kMostBytesKept))
    {
        VESK_LOG (LogError, "UserDefaults::saveToFile", "Could not keep the unreadable UserDefaults file as %s: it stays as it is, and changes are not saved",
                  kept.getFullPathName().toRawUTF8());
        return false;
    }

    VESK_LOG (LogError, "UserDefaults::saveToFile", "The unreadable UserDefaults file was kept as %s", kept.getFullPathName().toRawUTF8());
    return true;
}

bool UserDefaults::saveToFile()
{
    return save (values);
}

bool UserDefaults::save (const std::map<juce::String, juce::String>& changes)
{
    if (! file.existsAsFile())
    {
        VESK_LOG (LogError, "UserDefaults::saveToFile", "Attempting to use UserDefaults file that doesn't exist");
        return false;
    }

    // Another running copy changes the file only after this change is written.
    const user_defaults::FileChangeLock lock (file);

    const auto before = user_defaults::readContent (file);
    if (before.kind == FileContent::Kind::notAFile)
    {
        VESK_LOG (LogError, "UserDefaults::saveToFile", "UserDefaults file %s is not a regular file: it stays as it is, and changes are not saved",
                  file.getFullPathName().toRawUTF8());
        return false;
    }

    // What the file holds already is not written again, whatever this copy held before.
    if (before.holds (changes))
    {
        values = before.texts;
        unsaved.clear();
        return true;
    }

    // A file this store cannot read is the user's to look at: it is not replaced before a
    // whole copy of it is safe.
    if (before.kind == FileContent::Kind::unreadable && ! keepUnreadableFile())
        return false;

    bool unreadableNow = false;
    std::map<juce::String, juce::String> written;
    const bool replaced = replaceFileAtomically (
        file,
        [&] (juce::OutputStream& out)
        {
            // Read again just before the new content is written: what another running copy
            // of the application stored meanwhile is kept, save for the keys changed here.
            auto now = user_defaults::readContent (file);
            if (now.kind == FileContent::Kind::unopenable || now.kind == FileContent::Kind::notAFile
                || (now.kind == FileContent::Kind::unreadable && now.bytes != before.bytes))
            {
                unreadableNow = true;
                return false;
            }

            for (const auto& [key, value] : changes)
                now.setText (key, value);
            written = now.texts;
            return out.writeText (user_defaults::formatContent (now), false, false, user_defaults::kLineEnd);
        },
        beforeReplacingFile);

    if (! replaced)
    {
        if (unreadableNow)
            VESK_LOG (LogError, "UserDefaults::saveToFile", "Could not read UserDefaults file %s: it stays as it is, and changes are not saved",
                      file.getFullPathName().toRawUTF8());
        else
            VESK_LOG (LogError, "UserDefaults::saveToFile", "Failed to write UserDefaults file %s",
                      file.getFullPathName().toRawUTF8());
        return false;
    }

    values = std::move (written);
    unsaved.clear();
    return true;
}

bool UserDefaults::contains (const juce::String& key) const
{
    return values.find (key) != values.end();
}

juce::String UserDefaults::get (const juce::String& key) const
{
    auto it = values.find (key);
    return it != values.end() ? it->second : juce::String();
}

void UserDefaults::set (const juce::String& key, const juce::String& value)
{
    // Compared with what the file holds: another running copy may have changed it since.
    auto it = values.find (key);
    if (it != values.end() && it->second == value && unsaved.empty()
        && user_defaults::readContent (file).holds ({ { key, value } }))
        return;

    values[key] = value;
    unsaved[key] = value;
    save (unsaved);
}
