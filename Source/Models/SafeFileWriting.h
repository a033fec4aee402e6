#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <string>

// Writing files so that the previous content survives every failure: a crash, a kill
// or a full disk in the middle of a write leaves either the old file or the new one,
// never a torn mixture, and a new file never takes the place of one that exists.
// Any thread; callers serialise writes to the same file themselves.

/** The file that the links (of the file or of its folders) lead to; the file itself when
    none does or the path cannot be resolved. */
juce::File followingLinks (const juce::File& file);

/** Where the file's own links lead, followed one by one. `reached` is false when they
    lead to nothing that exists (a moved file, a drive that is not mounted) or round in a
    loop; `target` is then the place the file's link names, to tell the user. A file that
    is no link is reached, whether it exists or not. */
struct LinkDestination
{
    juce::File target;
    bool reached = true;
};
LinkDestination destinationOfLinks (const juce::File& file);

/** destinationOfLinks for a file named byte for byte (a name that is not UTF-8, which a
    juce::File cannot hold, among them): the links of that very file are followed. */
struct DiskLinkDestination
{
    std::string target;
    bool reached = true;
};
DiskLinkDestination destinationOfDiskLinks (const std::string& diskPath);

/** Writes through `write` into the file, which must be empty or new, and flushes it to the
    disk. True only when every byte arrived: the stream's status is checked, and so is the
    size on disk, since JUCE's stream drops the error of a short write in its last flush
    (a nearly full disk, a file-size limit). Whatever was written stays; the caller deletes
    a file that is not whole. */
bool writeWholeFile (const juce::File& file, const std::function<bool (juce::OutputStream&)>& write);

/** What readRegularFile found. */
struct RegularFileRead
{
    enum class Outcome
    {
        read,            // bytes holds the whole file
        tooLarge,        // bytes holds the first maxBytes + 1 bytes
        notARegularFile, // a FIFO, a device, a socket or a folder: nothing was read
        unreadable       // it could not be opened or read
    };

    Outcome outcome = Outcome::unreadable;
    juce::MemoryBlock bytes;
};

/** Reads a regular file whole, up to maxBytes. Whether it is one is asked of the opened
    file, and opening never waits (for the writer of a FIFO, say): anything else is left
    unread. The opened file is read to its end, so a file put in its place meanwhile
    changes nothing of what is read. */
RegularFileRead readRegularFile (const juce::File& file, std::size_t maxBytes);

/** Copies a regular file of at most maxBytes to a name that nothing holds yet (made as
    createNewFileExclusively does, with the source's permissions), through writeWholeFile. False when the source is no
    regular file, is larger, or could not be read, or the copy is not whole; no copy, nor
    part of one, is left then. */
bool copyToNewFile (const juce::File& source, const juce::File& target, std::size_t maxBytes);

/** Writes the new content through `write` into a hidden temporary sibling (checked whole
    and flushed to the disk, as writeWholeFile does), made with the permissions of the
    file it replaces before anything is written, and with its owner and group where this
    process may set them (the owner only as root, the group where the writer belongs to it;
    what the file's owner and group may do never reaches anyone new), then puts it in the
    target's place with one rename.
    A target reached through links is replaced where they lead, and the links stay; a
    link that leads nowhere is never replaced by a file (nothing is written). Returns
    false when any step failed (or `beforeReplacing`, a last check called between the
    flush and the rename, returned false: a lock no longer held, or a test's cut); the
    target is then as it was. */
bool replaceFileAtomically (const juce::File& target,
                            const std::function<bool (juce::OutputStream&)>& write,
                            const std::function<bool (const juce::File& replacement)>& beforeReplacing = {});

/** The same with a block of bytes as the new content. */
bool replaceFileAtomically (const juce::File& target, const void* data, std::size_t size);

/** Whether `name` is one replaceFileAtomically gives the hidden sibling it writes a
    replacement of `target` into: a file by that name beside the target was left by a
    write that was cut off, unless one is being written now. */
bool isReplacementNameOf (const juce::String& name, const juce::File& target);

/** replaceFileAtomically for a file named byte for byte (a name that is not UTF-8, which
    a juce::File cannot hold, is written as it is named): the one routine every
    replacement goes through. The hidden sibling is named from the target's bytes. */
bool replaceDiskFileAtomically (const std::string& target,
                                const std::function<bool (juce::OutputStream&)>& write,
                                const std::function<bool (const std::string& replacement)>& beforeReplacing = {});

/** Creates the file empty, failing when anything by that name exists already, even when
    another process makes it at the same moment. The folder must exist. */
bool createNewFileExclusively (const juce::File& file);

/** Moves the file to a name that nothing holds yet; fails, leaving the source where it
    was, when the target exists or the move fails. */
bool moveFileWithoutReplacing (const juce::File& source, const juce::File& target);
