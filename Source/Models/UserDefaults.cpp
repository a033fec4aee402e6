#include "UserDefaults.h"

#include "Logging.h"
#include "OutsideJson.h"
#include "OutsideText.h"
#include "SafeFileWriting.h"

#include <nlohmann/json.hpp>

#include <string>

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

/** What the file holds, read anew for every load and every change. */
struct FileContent
{
    enum class Kind
    {
        empty,      // the empty file of a first start
        object,
        unreadable, // no JSON object, or one the reader refuses
        unopenable
    };

    Kind kind = Kind::empty;
    juce::String problem;    // why it is unreadable
    juce::MemoryBlock bytes; // as read, up to one byte past the reader's cap
    std::map<juce::String, juce::String> texts;
    Json others = Json::object(); // the members the store cannot hold, as read
    juce::StringArray skipped;    // a log line for each of them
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
    juce::FileInputStream in (file);
    if (in.failedToOpen())
    {
        content.kind = FileContent::Kind::unopenable;
        content.problem = "it could not be opened";
        return content;
    }

    in.readIntoMemoryBlock (content.bytes, static_cast<juce::pointer_sized_int> (kMaxJsonFileBytes + 1));
    if (content.bytes.isEmpty())
        return content;

    content.kind = FileContent::Kind::unreadable;
    if (content.bytes.getSize() > kMaxJsonFileBytes)
    {
        content.problem = "Unreadable JSON: the file is larger than " + juce::String ((juce::int64) kMaxJsonFileBytes) + " bytes";
        return content;
    }
    const auto read = readJson (content.bytes.getData(), content.bytes.getSize());
    if (! read || read.getValue().getDynamicObject() == nullptr)
    {
        content.problem = read ? juce::String ("it holds no JSON object") : read.getError();
        return content;
    }

    // The reader has held the document to its limits. Its members are taken from a parse of
    // the same text that keeps each as written, since a JUCE object cuts a name at a zero
    // character and has no room for a value the store skips.
    const auto text = utf8FromOutsideBytes (static_cast<const std::uint8_t*> (content.bytes.getData()), content.bytes.getSize());
    const auto object = Json::parse (text, nullptr, false);
    if (! object.is_object())
    {
        content.problem = "it holds no JSON object";
        return content;
    }

    content.kind = FileContent::Kind::object;
    for (const auto& member : object.items())
    {
        const auto& name = member.key();
        const auto& value = member.value();
        if (value.is_string() && ! holdsZero (name) && ! holdsZero (value.get_ref<const std::string&>()))
        {
            content.texts[textOf (name)] = textOf (value.get_ref<const std::string&>());
            continue;
        }
        content.others[name] = value;
        content.skipped.add (value.is_string() ? "Unexpected zero character stored in user defaults file"
                                               : "Unexpected variable type stored in user defaults file");
    }
    return content;
}

// One member a line, in key order, the members the store cannot hold after them; every
// character beyond ASCII escaped, as JUCE's writer does.
juce::String formatContent (const FileContent& content)
{
    Json object = Json::object();
    for (const auto& [key, value] : content.texts)
        object[key.toStdString()] = value.toStdString();
    for (const auto& member : content.others.items())
        object[member.key()] = member.value();
    return textOf (object.dump (kIndent, ' ', true));
}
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
    if (content.kind == FileContent::Kind::unreadable || content.kind == FileContent::Kind::unopenable)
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
    if (! copyToNewFile (file, kept))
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

    // A file this store cannot read is the user's to look at: it is not replaced before a
    // whole copy of it is safe.
    const auto before = user_defaults::readContent (file);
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
            if (now.kind == FileContent::Kind::unopenable
                || (now.kind == FileContent::Kind::unreadable && now.bytes != before.bytes))
            {
                unreadableNow = true;
                return false;
            }

            for (const auto& [key, value] : changes)
            {
                now.texts[key] = value;
                now.others.erase (key.toStdString());
            }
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
    auto it = values.find (key);
    if (it != values.end() && it->second == value)
        return;

    values[key] = value;
    unsaved[key] = value;
    save (unsaved);
}
