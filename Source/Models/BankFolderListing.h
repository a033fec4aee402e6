#pragma once

#include <juce_core/juce_core.h>

#include <limits>
#include <string>
#include <vector>

/** The bank files below a folder, found by walking it once: each file's name exactly as
    the file system holds it, its real path (links followed) and a readable form of both.
    A name that is not valid UTF-8 (a file copied from an older system, say) is listed
    under its readable form, each byte that starts no character read as its Latin-1
    character; the file is still reached through its own bytes. Any thread. */
namespace BankFolderListing
{
struct ListedFile
{
    std::string diskPath; // the path as the file system names it, byte for byte
    std::string realPath; // the same after following links: one per real file
    juce::File readable;  // the path in its readable form
    juce::String name;    // the readable file name without its extension
};

/** What was walked: the bank files in no particular order, and each folder walked with
    the time it was last changed, to tell later whether the listing still holds. */
struct Walk
{
    std::vector<ListedFile> files;
    std::vector<std::pair<std::string, juce::int64>> folders; // native path, change time in nanoseconds
};

/** Every ".syx" file (any letter case) below the folder, sub-folders included, except the
    hidden files a cut-off write leaves; each real file once, however many links lead to
    it, and no folder walked twice (a link back up the tree is not followed). */
Walk walk (const juce::File& folder);

/** The text of the bytes (a file's name or path) read as every text from outside is read
    (utf8FromOutsideBytes): UTF-8, each byte that starts no character as its Latin-1
    character. */
juce::String readableText (const std::string& bytes);

/** The native bytes of a path held in a juce::File. */
std::string nativePathOf (const juce::File& file);

/** The real path of the file (links of the file and its folders followed), as the
    registry of bank objects keys it. */
std::string realPathOf (const std::string& nativePath);

/** What folderChangeTime gives for a folder whose time cannot be read. */
constexpr juce::int64 kUnknownChangeTime = std::numeric_limits<juce::int64>::min();

/** The time the folder was last changed, in nanoseconds of the file system's clock;
    kUnknownChangeTime when it cannot be read. */
juce::int64 folderChangeTime (const std::string& nativePath);
} // namespace BankFolderListing
