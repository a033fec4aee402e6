/*
 * The lock for one port pair is named and taken here. The file name comes from a hash of the scope
 * and both identifiers. On Windows the lock is a named InterProcessLock; elsewhere it is a file
 * locked through NamedLockFile, with the outcome mapped onto State. isStillHeld rechecks the file
 * on non-Windows systems, and the destructor lets go.
 */
#include "PortPairLock.h"

#include <juce_cryptography/juce_cryptography.h>

#if ! JUCE_WINDOWS
 #include "NamedLockFile.h"

 #include <sys/file.h>
#endif

juce::String PortPairLock::fileNameFor (const juce::String& scope, const juce::String& inputIdentifier,
                                        const juce::String& outputIdentifier)
{
    // Each part's length goes first, so that no two pairs run together into the same text.
    juce::String key;
    // With a length prefix, "a"+"bc" gives "1:a\n2:bc\n" and "ab"+"c" gives "2:ab\n1:c\n", so the
    // two pairs differ.
    for (const auto* part : { &scope, &inputIdentifier, &outputIdentifier })
        key << part->getNumBytesAsUTF8() << ':' << *part << '\n';
    // Keeps 32 hex digits (128 bits) of the digest.
    return ".ports-" + juce::SHA256 (key.toUTF8()).toHexString().substring (0, 32) + ".lock";
}

PortPairLock::PortPairLock (const juce::File& folder, const juce::String& scope, const juce::String& inputIdentifier,
                            const juce::String& outputIdentifier, LockCall lockCall)
    : lockFile (folder.getChildFile (fileNameFor (scope, inputIdentifier, outputIdentifier)))
{
#if JUCE_WINDOWS
    juce::ignoreUnused (lockCall);
    // substring (1) drops the leading dot of ".ports-…" from the lock's name.
    processLock = std::make_unique<juce::InterProcessLock> ("SORVANTA12-" + lockFile.getFileNameWithoutExtension().substring (1));
    // enter (0) never waits. A lock not taken is dropped, so this instance holds nothing.
    state = processLock->enter (0) ? State::taken : State::heldElsewhere;
    if (state != State::taken)
        processLock.reset();
#else
    if (lockCall == nullptr)
        lockCall = ::flock;

    const auto outcome = NamedLockFile::take (lockFile, lockCall, false);
    fd = outcome.descriptor;
    failure = outcome.error;
    switch (outcome.kind)
    {
        case NamedLockFile::Outcome::Kind::taken:
            state = State::taken;
            NamedLockFile::clearMovedAside (lockFile);
            break;
        case NamedLockFile::Outcome::Kind::heldElsewhere:
        // A holder that cannot be seen still counts as held, so this copy tries again later.
        case NamedLockFile::Outcome::Kind::holderUnseen:  state = State::heldElsewhere; break;
        case NamedLockFile::Outcome::Kind::refused:
        case NamedLockFile::Outcome::Kind::cannotOpen:    state = State::unavailable; break;
    }
#endif
}

bool PortPairLock::isStillHeld() const
{
#if JUCE_WINDOWS
    return state == State::taken;
#else
    // Elsewhere, being taken is not enough: the file bearing the name must still be the one
    // locked.
    return state == State::taken && NamedLockFile::isStillNamed (fd, lockFile);
#endif
}

PortPairLock::~PortPairLock()
{
#if ! JUCE_WINDOWS
    NamedLockFile::release (fd, lockFile);
#endif
}
