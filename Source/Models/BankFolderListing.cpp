/*
 * Walks a folder tree with std::filesystem into a Walk of bank files and folder change times. walk
 * finds the top folder's real path and seeds the seen-folder set with it, then walkFolder
 * recurses. The recursion shares two sets of real paths, so no folder is entered twice and no file
 * is listed twice. Paths stay native bytes for reaching the files and become readable text only
 * for display.
 */
#include "BankFolderListing.h"

#include "Models/OutsideText.h"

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
// Compares the last four bytes, lowered, with the extension, so "Kit.SYX" matches; a name shorter
// than the extension never does.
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
    // Without a dot, rfind gives npos and the stem is the whole name; ".kit_temp1.syx" has the
    // stem ".kit_temp1" and counts as left over.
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
    // The folder is recorded before its listing is tried, so one that fails to list still carries
    // a time to compare later.
    result.folders.emplace_back (folder.native(), folderChangeTime (folder.native()));

    // A failure opening or advancing the listing ends this folder's loop; entries already listed
    // are kept.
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
        // An entry whose link target or type cannot be read is skipped.
        if (typeFailed)
            continue;

        if (entry.is_directory (typeFailed))
        {
            // A folder already seen by its real path (a link back up the tree, or a second link to
            // one folder) is not walked again.
            if (foldersSeen.insert (real).second)
                walkFolder (entry.path(), real, foldersSeen, filesSeen, result);
            continue;
        }

        if (! entry.is_regular_file (typeFailed) || ! endsWithBankExtension (name) || isLeftOverTemporary (name))
            continue;
        // Of several links to one real file, only the first the listing meets is kept.
        if (! filesSeen.insert (real).second)
            continue;

        ListedFile listed;
        listed.diskPath = entry.path().native();
        listed.realPath = real;
        listed.readable = juce::File (readableText (listed.diskPath));
        const auto readableName = readableText (name);
        // The extension was matched as four ASCII bytes, which stay four characters in the
        // readable form, so this drops exactly it.
        listed.name = readableName.dropLastCharacters (4);
        result.files.push_back (std::move (listed));
    }
}
} // namespace

juce::String readableText (const std::string& bytes)
{
    // A file's name is text from outside like a preset's: a byte that starts no character
    // is read as its Latin-1 character, so both show it alike (0x92 as an apostrophe).
    const auto text = utf8FromOutsideBytes (reinterpret_cast<const std::uint8_t*> (bytes.data()), bytes.size());
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

std::string nativePathOf (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

std::string realPathOf (const std::string& nativePath)
{
    std::error_code failed;
    const auto real = fs::weakly_canonical (fs::path (nativePath), failed);
    // On failure the given path comes back unchanged, so the caller always has a key.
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
    // An unset or non-folder path gives an empty Walk, with no folders either.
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
