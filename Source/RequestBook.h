#pragma once

#include "LinkTimings.h"
#include "Models/TimedPromise.h"
#include "ProtocolTypes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

/** Every request of the link that expects a reply, in the order the requests left, and
    the last write of each thing a reply can describe.

    The instrument handles one message at a time and answers in the order it was asked,
    and a MIDI link never reorders what it carries. So a reply answers the oldest request
    in the book that it can answer, and every request older than that one will never be
    answered. A request whose caller gave up on it (its time-out) stays in the book, so
    that its late reply is still known as its own and judged by when it left. So does a
    request of a link that ended (a Resync, a port that went and came back): its reply
    may still be on its way, and whatever connected the next link (another program's
    handshake answer on a shared port, say), it must never answer a later request. When
    the next link is not shown to reach the same unit, those requests fail, and nothing
    their replies carry is taken as the new unit's (anotherUnitLinked).

    A reply tells what the instrument held when it handled its request. What it
    describes (a flash program, its name or category, the favourites, the user category
    names, the edit buffer, the globals, the edit pattern) is taken as current only when
    that request left after the last write of it;
    otherwise the reply is older than the write and says nothing of what the instrument
    holds now. A reply that could answer a request from before a write or a later one
    (the older one's reply may have been lost) is taken as the older one's, and the
    later request is named so that the caller asks again: the next reply then sorts it
    out.

    The book learns what leaves from the bytes of each message as the send step puts it
    on the output, so no request or write of any caller is missed, and a message still
    waiting for the link is neither asked nor written yet. Requests and writes are
    counted by one ticket in the order they leave. The handshake's messages are left
    out: their replies prove nothing, and nothing else leaves while they are on their way.

    Any thread: one lock guards it. The synth model books from its send step and reads
    replies on the message thread. */
class RequestBook
{
public:
    /** Orders requests and writes as they leave; 0 is older than anything that left. */
    using Ticket = std::uint64_t;

    /** What a request asks for, what a reply carries, or what a write changes. */
    struct Subject
    {
        enum class Kind : std::uint8_t
        {
            Program,    // one flash program: its dump, or its write
            Bank,       // every program of a flash bank (a request only)
            Names,      // the names of a bank's programs
            Categories, // the category bytes of a bank's programs
            EditBuffer,
            Globals,
            EditPattern,
            Favourites,
            CategoryNames, // the user category names
            FirmwareVersion,
            DeviceUuid
        };

        Kind kind = Kind::Program;
        std::uint8_t bank = 0;
        std::uint8_t program = 0;

        static Subject ofProgram (std::uint8_t bank, std::uint8_t program) noexcept { return { Kind::Program, bank, program }; }
        static Subject ofBank (Kind kind, std::uint8_t bank) noexcept { return { kind, bank, 0 }; }
        static Subject plain (Kind kind) noexcept { return { kind, 0, 0 }; }

        bool operator== (const Subject& other) const noexcept
        {
            return kind == other.kind && bank == other.bank && program == other.program;
        }
        bool operator!= (const Subject& other) const noexcept { return ! operator== (other); }
    };

    /** A request in the book. */
    struct Request
    {
        Ticket ticket = 0;
        Subject subject;
        LinkTimings::Clock::time_point sentAt;
        std::array<bool, kProgramsPerBank> received {}; // a bank request: the programs that arrived
    };

    /** What a reply answers, as far as the book can tell. */
    struct Answer
    {
        /** The request it answers; 0 when it answers none in the book (another
            program's request on the same port, a second answer, or one the instrument
            sent of its own accord): it is then judged as older than every write. */
        Ticket answered = 0;
        /** The requests that left before it and are now known never to be answered. */
        std::vector<Request> lost;
        /** A later request this reply might also have answered, one that left after a
            write the reply may predate, and the only such request in the book: send it
            again, so that a reply from after the write comes whichever this one was.
            (With two or more of them waiting, one is still answered either way.) */
        std::optional<Subject> askAgain;
        /** It answers a request asked of the unit linked before another (or one not
            known to be the same): it tells nothing of the unit linked now. */
        bool ofAnotherUnit = false;
    };

    /** The request or write that the message of ours is, if any. */
    static std::optional<Subject> requestOf (const juce::MidiMessage& message);
    static std::optional<Subject> writeOf (const juce::MidiMessage& message);

    // ---- the send step
    /** A message leaves for the instrument: a request is booked and a write recorded,
        each with the next ticket, which is returned (0 for any other message). */
    Ticket messageLeft (const juce::MidiMessage& message);
    /** The same with what the message is already known to be. */
    Ticket requestLeft (const Subject& request);
    Ticket writeLeft (const Subject& written);

    // ---- replies (bank and program of a flash reply as it carries them)
    /** A reply of this subject arrived (Kind::Program for a program dump, whichever
        request it answers). Takes the request it answers out of the book (a bank request
        once every program arrived) with every request older than it. */
    Answer replyArrived (const Subject& reply);

    // ---- a new link
    /** The link now reaching the instrument may be another unit than the one the book's
        requests were asked of. From now on a reply that answers any of them, or any
        reply nobody asked for, tells nothing of what is linked now, as if everything
        had been written since. Through the same input their replies may still come:
        they stay in the book, so that each is known as theirs. Through another input
        none can: they leave the book, and cannot take a reply of the new link for
        theirs. Returns those requests, oldest first: their callers are to be failed. */
    std::vector<Request> anotherUnitLinked (bool sameInput);

    /** Whether a reply to the request of this ticket shows `item` as it stands after its
        last write: the request left after that write (and after the last change of
        unit). Without either, any reply does. */
    bool isCurrent (Ticket answered, const Subject& item) const;
    /** The ticket of the last write of the item; 0 when none left. */
    Ticket lastWriteOf (const Subject& item) const;

    /** Whether a request that could answer for the item, and that left after its last
        write, is still in the book and younger than the time-out. */
    bool awaitsCurrentReply (const Subject& item, LinkTimings::Clock::time_point now, std::int64_t timeoutMs) const;
    /** Whether a request of this subject younger than the time-out is in the book. */
    bool awaitsReply (const Subject& request, LinkTimings::Clock::time_point now, std::int64_t timeoutMs) const;
    /** Whether any request of this subject is still in the book. */
    bool awaits (const Subject& request) const;

    /** The ticket of the last request or write that left; 0 when none did. */
    Ticket lastTicket() const;

    /** The requests in the book, oldest first. */
    std::vector<Request> requests() const;

    /** When the last write of a setting (the edit buffer, the globals, the edit pattern,
        the favourites, the user category names) left; the clock's epoch when none did. */
    LinkTimings::Clock::time_point lastWriteTimeOf (const Subject& setting) const;

    /** More requests than this are never kept in the book at once (an instrument that
        answers nothing at all): the oldest beyond it is forgotten. Its late reply is still
        taken as a reply of that old request, never as a later one's. */
    static constexpr std::size_t kMostRequests = 2048;

private:
    /** What a reply carries, as a key: a program dump, a bank's names or categories, a setting. */
    static std::uint32_t keyOfReply (const Subject& reply) noexcept;
    /** Takes the oldest request out of the book, remembering what replies it still awaited. */
    void forgetOldest();
    /** Finds, once a reply is known to answer `answered`, a later request to send again. */
    void findRequestToAskAgain (const Subject& reply, Answer& answer) const;

    static bool canAnswer (const Request& request, const Subject& reply) noexcept;
    /** Where the last write of the item is kept; null for what we never write. */
    Ticket* lastWriteSlot (const Subject& item);
    Ticket lastWriteLocked (const Subject& item) const;
    /** What a reply must be younger than to tell what the instrument holds of the item:
        its last write, or the last change of unit. */
    Ticket currencyLocked (const Subject& item) const;
    /** The items a reply describes that a write may have changed. */
    template <typename Visit>
    static void forEachWrittenItemOf (const Subject& reply, Visit&& visit);

    mutable std::mutex lock;
    Ticket nextTicket = 1;
    Ticket lastOfAnotherUnit = 0; // the last ticket that left before another unit was linked
    std::deque<Request> book;
    std::array<std::array<Ticket, kProgramsPerBank>, kFlashBankCount> programWrites {};
    std::array<Ticket, (std::size_t) Subject::Kind::DeviceUuid + 1> settingWrites {}; // by kind
    std::array<LinkTimings::Clock::time_point, (std::size_t) Subject::Kind::DeviceUuid + 1> settingWriteTimes {};

    /** Replies still owed to requests the book forgot: how many, and the oldest ticket
        among those requests, which a reply owed to them is judged by (never newer than
        it may be). */
    struct Owed
    {
        Ticket oldest = 0;
        std::uint32_t count = 0;
    };
    std::map<std::uint32_t, Owed> owedToForgotten; // by keyOfReply
};
