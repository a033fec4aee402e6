#include "RequestBook.h"

#include "SysexMessages.h"

#include <algorithm>

namespace
{
using Kind = RequestBook::Subject::Kind;

/** The command of one of our maker's messages; nothing for any other message. */
std::optional<SysexCommand> commandOf (const juce::MidiMessage& message)
{
    return isMakerSysex (message) ? getSysexCommand (message) : std::nullopt;
}

std::uint8_t byteAt (const juce::MidiMessage& message, std::size_t offset) noexcept
{
    return offset < (std::size_t) message.getRawDataSize() ? message.getRawData()[offset] : (std::uint8_t) 0xFF;
}
} // namespace

std::optional<RequestBook::Subject> RequestBook::requestOf (const juce::MidiMessage& message)
{
    const auto command = commandOf (message);
    if (! command.has_value())
        return std::nullopt;

    const auto bank = byteAt (message, kRequestBankOffset);
    const auto inBanks = isFlashLocation (bank, 0);
    switch (*command)
    {
        case SysexCommand::ProgramDumpRequest:
        {
            const auto program = byteAt (message, kRequestProgramOffset);
            if (! isFlashLocation (bank, program))
                return std::nullopt;
            return Subject::ofProgram (bank, program);
        }
        case SysexCommand::BankDumpRequest:                   return inBanks ? std::optional (Subject::ofBank (Kind::Bank, bank)) : std::nullopt;
        case SysexCommand::ProgramNamesRequest:               return inBanks ? std::optional (Subject::ofBank (Kind::Names, bank)) : std::nullopt;
        case SysexCommand::sysexCmdCategoryRequest:           return inBanks ? std::optional (Subject::ofBank (Kind::Categories, bank)) : std::nullopt;
        case SysexCommand::EditBufferDumpRequest:             return Subject::plain (Kind::EditBuffer);
        case SysexCommand::GlobalsDumpRequest:                return Subject::plain (Kind::Globals);
        case SysexCommand::EditPatternDumpRequest:            return Subject::plain (Kind::EditPattern);
        case SysexCommand::sysexCmdFavoritesMemDumpRequest:   return Subject::plain (Kind::Favourites);
        case SysexCommand::sysexCmdGetCategoryStrRequest:     return Subject::plain (Kind::CategoryNames);
        case SysexCommand::sysexCmdFirmwareGetVersionRequest: return Subject::plain (Kind::FirmwareVersion);
        case SysexCommand::sysexCmdGetDeviceUuidRequest:      return Subject::plain (Kind::DeviceUuid);
        default:                                              return std::nullopt;
    }
}

std::optional<RequestBook::Subject> RequestBook::writeOf (const juce::MidiMessage& message)
{
    const auto command = commandOf (message);
    if (! command.has_value())
        return std::nullopt;

    switch (*command)
    {
        case SysexCommand::ProgramDumpResponse:
        {
            const auto bank = byteAt (message, kProgramDumpBankOffset);
            const auto program = byteAt (message, kProgramDumpProgramOffset);
            if (! isFlashLocation (bank, program))
                return std::nullopt;
            return Subject::ofProgram (bank, program);
        }
        case SysexCommand::EditBufferDumpResponse:           return Subject::plain (Kind::EditBuffer);
        case SysexCommand::sysexCmdFavoritesMemDumpResponse: return Subject::plain (Kind::Favourites);
        case SysexCommand::sysexCmdSetCategoryStrRequest:    return Subject::plain (Kind::CategoryNames);
        default:                                             return std::nullopt;
    }
}

//==============================================================================
RequestBook::Ticket RequestBook::messageLeft (const juce::MidiMessage& message)
{
    if (const auto request = requestOf (message))
        return requestLeft (*request);
    if (const auto written = writeOf (message))
        return writeLeft (*written);
    return 0;
}

RequestBook::Ticket RequestBook::requestLeft (const Subject& request)
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto ticket = nextTicket++;
    book.push_back ({ ticket, request, LinkTimings::now(), {} });
    if (book.size() > kMostRequests)
        forgetOldest();
    return ticket;
}

RequestBook::Ticket RequestBook::writeLeft (const Subject& written)
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto ticket = nextTicket++;
    if (auto* slot = lastWriteSlot (written))
        *slot = ticket;
    if (written.kind != Kind::Program)
        settingWriteTimes.at ((std::size_t) written.kind) = LinkTimings::now();
    return ticket;
}

std::uint32_t RequestBook::keyOfReply (const Subject& reply) noexcept
{
    // A bank request is owed program dumps: it is kept under each program's key.
    const auto kind = reply.kind == Kind::Bank ? Kind::Program : reply.kind;
    return ((std::uint32_t) kind << 16) | ((std::uint32_t) reply.bank << 8) | reply.program;
}

void RequestBook::forgetOldest()
{
    // Its reply may still come: it must then be judged as the old request's it is, not
    // taken for a later request's, which may have left after a write the reply predates.
    const auto oldest = book.front();
    book.pop_front();

    const auto owe = [&] (const Subject& reply) {
        auto& owed = owedToForgotten[keyOfReply (reply)];
        if (owed.count++ == 0)
            owed.oldest = oldest.ticket;
    };
    if (oldest.subject.kind == Kind::Bank)
    {
        for (std::size_t program = 0; program < kProgramsPerBank; ++program)
            if (! oldest.received[program])
                owe (Subject::ofProgram (oldest.subject.bank, (std::uint8_t) program));
    }
    else
    {
        owe (oldest.subject);
    }
}

//==============================================================================
bool RequestBook::canAnswer (const Request& request, const Subject& reply) noexcept
{
    if (reply.kind == Kind::Program && request.subject.kind == Kind::Bank)
        return request.subject.bank == reply.bank && ! request.received[reply.program];
    return request.subject == reply;
}

template <typename Visit>
void RequestBook::forEachWrittenItemOf (const Subject& reply, Visit&& visit)
{
    // A reply of something never written (the firmware version, say) is always current.
    if (reply.kind == Kind::Names || reply.kind == Kind::Categories)
        for (std::size_t program = 0; program < kProgramsPerBank; ++program)
            visit (Subject::ofProgram (reply.bank, (std::uint8_t) program));
    else
        visit (reply);
}

RequestBook::Answer RequestBook::replyArrived (const Subject& reply)
{
    const std::lock_guard<std::mutex> guard (lock);
    Answer answer;

    // A forgotten request is older than any in the book: its reply comes first.
    if (const auto owed = owedToForgotten.find (keyOfReply (reply)); owed != owedToForgotten.end())
    {
        answer.answered = owed->second.oldest;
        answer.ofAnotherUnit = answer.answered <= lastOfAnotherUnit;
        if (--owed->second.count == 0)
            owedToForgotten.erase (owed);
        findRequestToAskAgain (reply, answer);
        return answer;
    }

    const auto found = std::find_if (book.begin(), book.end(), [&] (const Request& r) { return canAnswer (r, reply); });
    if (found == book.end())
        return answer;

    // No request of another subject holds it up: a program dump the instrument sent of
    // its own accord just as our write crossed it is rare, a lost reply is common, and
    // waiting for an unrelated request's time-out would stall every read after a write.
    // Everything before it was asked earlier and would have been answered earlier.
    answer.answered = found->ticket;
    answer.ofAnotherUnit = answer.answered <= lastOfAnotherUnit;
    answer.lost.assign (book.begin(), found);
    book.erase (book.begin(), found);

    auto& answered = book.front();
    if (answered.subject.kind == Kind::Bank)
    {
        answered.received[reply.program] = true;
        if (std::all_of (answered.received.begin(), answered.received.end(), [] (bool r) { return r; }))
            book.pop_front();
    }
    else
    {
        book.pop_front();
    }

    findRequestToAskAgain (reply, answer);
    return answer;
}

void RequestBook::findRequestToAskAgain (const Subject& reply, Answer& answer) const
{
    // Taken as the older request's, the reply may still be a later one's whose older
    // reply was lost; when that later one left after a write this reply predates, only
    // another reply can tell. Were it the only such request, no reply from after the
    // write would come: it is asked for again. With more of them, another one is still
    // answered whichever this was.
    forEachWrittenItemOf (reply, [&] (const Subject& item) {
        const auto written = currencyLocked (item);
        if (answer.askAgain.has_value() || written == 0 || answer.answered > written)
            return;
        const Request* later = nullptr;
        int waiting = 0;
        for (const auto& r : book)
            if (r.ticket > written && canAnswer (r, reply) && waiting++ == 0)
                later = &r;
        if (waiting == 1)
            answer.askAgain = later->subject.kind == Kind::Bank ? reply : later->subject;
    });
}

std::vector<RequestBook::Request> RequestBook::anotherUnitLinked (bool sameInput)
{
    const std::lock_guard<std::mutex> guard (lock);
    lastOfAnotherUnit = nextTicket - 1;
    std::vector<Request> asked { book.begin(), book.end() };
    if (! sameInput)
    {
        book.clear();
        owedToForgotten.clear();
    }
    return asked;
}

bool RequestBook::isCurrent (Ticket answered, const Subject& item) const
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto written = currencyLocked (item);
    return written == 0 || answered > written;
}

RequestBook::Ticket RequestBook::lastWriteOf (const Subject& item) const
{
    const std::lock_guard<std::mutex> guard (lock);
    return lastWriteLocked (item);
}

bool RequestBook::awaitsCurrentReply (const Subject& item, LinkTimings::Clock::time_point now, std::int64_t timeoutMs) const
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto written = currencyLocked (item);
    return std::any_of (book.begin(), book.end(), [&] (const Request& r) {
        return r.ticket > written && canAnswer (r, item) && millisecondsSince (r.sentAt, now) <= timeoutMs;
    });
}

bool RequestBook::awaitsReply (const Subject& request, LinkTimings::Clock::time_point now, std::int64_t timeoutMs) const
{
    const std::lock_guard<std::mutex> guard (lock);
    return std::any_of (book.begin(), book.end(), [&] (const Request& r) {
        return r.subject == request && millisecondsSince (r.sentAt, now) <= timeoutMs;
    });
}

bool RequestBook::awaits (const Subject& request) const
{
    const std::lock_guard<std::mutex> guard (lock);
    return std::any_of (book.begin(), book.end(), [&] (const Request& r) { return r.subject == request; });
}

LinkTimings::Clock::time_point RequestBook::lastWriteTimeOf (const Subject& setting) const
{
    const std::lock_guard<std::mutex> guard (lock);
    return setting.kind == Kind::Program ? LinkTimings::Clock::time_point {} : settingWriteTimes.at ((std::size_t) setting.kind);
}

RequestBook::Ticket RequestBook::lastTicket() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return nextTicket - 1;
}

std::vector<RequestBook::Request> RequestBook::requests() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return { book.begin(), book.end() };
}

RequestBook::Ticket* RequestBook::lastWriteSlot (const Subject& item)
{
    switch (item.kind)
    {
        case Kind::Program:    return &programWrites.at (item.bank).at (item.program);
        case Kind::Bank:
        case Kind::Names:
        case Kind::Categories: return nullptr; // written program by program
        default:               return &settingWrites.at ((std::size_t) item.kind);
    }
}

RequestBook::Ticket RequestBook::lastWriteLocked (const Subject& item) const
{
    switch (item.kind)
    {
        case Kind::Program:    return programWrites.at (item.bank).at (item.program);
        case Kind::Bank:
        case Kind::Names:
        case Kind::Categories: return 0;
        default:               return settingWrites.at ((std::size_t) item.kind);
    }
}

RequestBook::Ticket RequestBook::currencyLocked (const Subject& item) const
{
    // Names and categories are judged program by program, each with its own writes.
    const auto written = lastWriteLocked (item);
    return item.kind == Kind::Bank || item.kind == Kind::Names || item.kind == Kind::Categories
             ? written
             : std::max (written, lastOfAnotherUnit);
}
