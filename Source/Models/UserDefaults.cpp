#include "UserDefaults.h"

#include "Logging.h"
#include "SafeFileWriting.h"

const juce::String LastEnteredIPAddressUserDefaultsKey { "LastEnteredIPAddressUserDefaultsKey" };

namespace
{
const char* const kFolderName = "SORVANTA12";
const char* const kFileName = "UserDefaults.json";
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

    // The empty file of a first start is not an object: no values, nothing to report.
    const auto parsed = juce::JSON::parse (file);
    auto* object = parsed.getDynamicObject();
    if (object == nullptr)
        return;

    for (auto& property : object->getProperties())
    {
        if (property.value.isString())
            values[property.name.toString()] = property.value.toString();
        else
            VESK_LOG (LogError, "UserDefaults::loadDefaultsFromFile", "Unexpected variable type stored in user defaults file");
    }
}

bool UserDefaults::saveToFile()
{
    if (! file.existsAsFile())
    {
        VESK_LOG (LogError, "UserDefaults::saveToFile", "Attempting to use UserDefaults file that doesn't exist");
        return false;
    }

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
