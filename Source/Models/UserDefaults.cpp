#include "UserDefaults.h"

#include "Logging.h"
#include "OutsideJson.h"
#include "SafeFileWriting.h"

const juce::String LastEnteredIPAddressUserDefaultsKey { "LastEnteredIPAddressUserDefaultsKey" };

namespace
{
const char* const kFolderName = "SORVANTA12";
const char* const kFileName = "UserDefaults.json";
const char* const kUnreadableFileName = "UserDefaults.unreadable.json";
const char* const kLineEnd = "\r\n";
constexpr int kMaximumDecimalPlaces = 15;
} // namespace

juce::File UserDefaults::defaultFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (kFolderName)
        .getChildFile (kFileName);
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
    unreadableFileToKeep = false;

    // The empty file of a first start holds nothing to read: no values, nothing to report.
    if (file.getSize() == 0)
        return;

    const auto read = readJsonFile (file);
    auto* object = read ? read.getValue().getDynamicObject() : nullptr;
    if (object == nullptr)
    {
        VESK_LOG (LogError, "UserDefaults::loadDefaultsFromFile", "Could not read UserDefaults file %s (%s): the defaults are used",
                  file.getFullPathName().toRawUTF8(),
                  read ? "it holds no JSON object" : read.getError().toRawUTF8());
        unreadableFileToKeep = true;
        return;
    }

    for (auto& property : object->getProperties())
    {
        if (property.value.isString())
            values[property.name.toString()] = property.value.toString();
        else
            VESK_LOG (LogError, "UserDefaults::loadDefaultsFromFile", "Unexpected variable type stored in user defaults file");
    }
}

bool UserDefaults::keepUnreadableFile()
{
    const auto kept = file.getSiblingFile (kUnreadableFileName).getNonexistentSibling (true);
    if (! file.copyFileTo (kept))
    {
        VESK_LOG (LogError, "UserDefaults::saveToFile", "Could not keep the unreadable UserDefaults file as %s: it stays as it is, and changes are not saved",
                  kept.getFullPathName().toRawUTF8());
        kept.deleteFile();
        return false;
    }

    VESK_LOG (LogError, "UserDefaults::saveToFile", "The unreadable UserDefaults file was kept as %s", kept.getFullPathName().toRawUTF8());
    unreadableFileToKeep = false;
    return true;
}

bool UserDefaults::saveToFile()
{
    if (! file.existsAsFile())
    {
        VESK_LOG (LogError, "UserDefaults::saveToFile", "Attempting to use UserDefaults file that doesn't exist");
        return false;
    }

    // A file this store could not read is the user's to look at: it is not replaced before
    // a copy of it is safe.
    if (unreadableFileToKeep && ! keepUnreadableFile())
        return false;

    auto object = std::make_unique<juce::DynamicObject>();
    for (auto& [key, value] : values)
        object->setProperty (key, value);
    const auto text = juce::JSON::toString (juce::var (object.release()), false, kMaximumDecimalPlaces);

    const bool replaced = replaceFileAtomically (
        file, [&text] (juce::OutputStream& out) { return out.writeText (text, false, false, kLineEnd); },
        beforeReplacingFile);

    if (! replaced)
    {
        VESK_LOG (LogError, "UserDefaults::saveToFile", "Failed to write UserDefaults file %s",
                  file.getFullPathName().toRawUTF8());
        return false;
    }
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
    saveToFile();
}
