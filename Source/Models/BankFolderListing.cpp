#include "BankFolderListing.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <set>
#include <system_error>

namespace BankFolderListing
{
namespace fs = std::filesystem;

namespace
{
constexpr juce::juce_wchar kReplacementCharacter = 0xFFFD;

/** The length of the valid UTF-8 character at p (at most `left` bytes), 0 when none starts there. */
std::size_t validCharacterLength (const unsigned char* p, std::size_t left, juce::juce_wchar& decoded)
{
    const auto lead = p[0];
    if (lead < 0x80)
    {
        decoded = lead;
        return 1;
    }

    std::size_t length = 0;
    juce::juce_wchar value = 0, smallest = 0;
    if ((lead & 0xE0) == 0xC0) { length = 2; value = lead & 0x1F; smallest = 0x80; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; value = lead & 0x0F; smallest = 0x800; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; value = lead & 0x07; smallest = 0x10000; }
    else return 0;

    if (length > left)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }

    // Over-long forms, surrogates and values past Unicode are no characters.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    decoded = value;
    return length;
}

bool endsWithBankExtension (const std::string& name)
{
    static const std::string extension = ".syx";
    if (name.size() < extension.size())
        return false;
    for (std::size_t i = 0; i < extension.size(); ++i)
        if (std::tolower ((unsigned char) name[name.size() - extension.size() + i]) != extension[i])
            return false;
    return true;
}

/** A hidden file left by a write that was cut off (juce::TemporaryFile names them so). */
bool isLeftOverTemporary (const std::string& name)
{
    const auto stem = name.substr (0, name.rfind ('.'));
    return ! name.empty() && name[0] == '.' && stem.find ("_temp") != std::string::npos;
}

juce::int64 nanosecondsOf (fs::file_time_type time)
{
    return (juce::int64) std::chrono::duration_cast<std::chrono::nanoseconds> (time.time_since_epoch()).count();
}

void walkFolder (const fs::path& folder, const std::string& realFolder, std::set<std::string>& foldersSeen,
                 std::set<std::string>& filesSeen, Walk& result)
{
    std::error_code failed;
    result.folders.emplace_back (folder.native(), folderChangeTime (folder.native()));

    for (fs::directory_iterator it (folder, fs::directory_options::skip_permission_denied, failed), end;
         ! failed && it != end; it.increment (failed))
    {
        const auto& entry = *it;
        const auto name = entry.path().filename().native();
        std::error_code typeFailed;
        const bool isLink = entry.is_symlink (typeFailed);

        // Only a link costs a look at where it leads; every other entry's real path is its
        // folder's real path and its own name.
        const auto real = isLink ? fs::weakly_canonical (entry.path(), typeFailed).native()
                                 : (fs::path (realFolder) / name).native();
        if (typeFailed)
            continue;

        if (entry.is_directory (typeFailed))
        {
            if (foldersSeen.insert (real).second)
                walkFolder (entry.path(), real, foldersSeen, filesSeen, result);
            continue;
        }

        if (! entry.is_regular_file (typeFailed) || ! endsWithBankExtension (name) || isLeftOverTemporary (name))
            continue;
        if (! filesSeen.insert (real).second)
            continue;

        ListedFile listed;
        listed.diskPath = entry.path().native();
        listed.realPath = real;
        listed.readable = juce::File (readableText (listed.diskPath));
        const auto readableName = readableText (name);
        listed.name = readableName.dropLastCharacters (4);
        result.files.push_back (std::move (listed));
    }
}
} // namespace

juce::String readableText (const std::string& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*> (bytes.data());
    const auto size = bytes.size();

    // The common case: a valid name is taken as it is.
    bool valid = true;
    juce::juce_wchar ignored = 0;
    for (std::size_t i = 0; i < size && valid;)
    {
        const auto length = validCharacterLength (p + i, size - i, ignored);
        valid = length != 0;
        i += length;
    }
    if (valid)
        return juce::String::fromUTF8 (bytes.data(), (int) size);

    juce::String text;
    text.preallocateBytes (size * 3);
    for (std::size_t i = 0; i < size;)
    {
        juce::juce_wchar c = 0;
        const auto length = validCharacterLength (p + i, size - i, c);
        text += juce::String::charToString (length == 0 ? kReplacementCharacter : c);
        i += length == 0 ? 1 : length;
    }
    return text;
}

std::string nativePathOf (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

std::string realPathOf (const std::string& nativePath)
{
    std::error_code failed;
    const auto real = fs::weakly_canonical (fs::path (nativePath), failed);
    return failed ? nativePath : real.native();
}

juce::int64 folderChangeTime (const std::string& nativePath)
{
    std::error_code failed;
    const auto time = fs::last_write_time (fs::path (nativePath), failed);
    return failed ? kUnknownChangeTime : nanosecondsOf (time);
}

Walk walk (const juce::File& folder)
{
    Walk result;
    if (folder == juce::File() || ! folder.isDirectory())
        return result;

    const auto top = nativePathOf (folder);
    const auto realTop = realPathOf (top);
    std::set<std::string> foldersSeen { realTop };
    std::set<std::string> filesSeen;
    walkFolder (fs::path (top), realTop, foldersSeen, filesSeen, result);
    return result;
}
} // namespace BankFolderListing
