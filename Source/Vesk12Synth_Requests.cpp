// Requests whose replies somebody waits for: their promises and the time-out, the
// handlers of program dumps, program names and category bytes, and the writes of
// programs, favourites and user category names.
#include "Vesk12Synth.h"

#include "AppConstants.h"
#include "LinkTimings.h"
#include "Models/Continuation.h"
#include "Models/FlashPresetBank.h"
#include "Models/Logging.h"
#include "ProgramData.h"
#include "SysexMessages.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace
{
/** How often a setting whose reply never came is asked for again (per connection, or per
    write of it): an instrument that answers nothing is not asked for ever. */
constexpr int kMostTimesAskedAgain = 3;

/** A future that fails with the given exception when its value is asked for. */
template <typename T, typename Failure>
std::future<T> failingFuture (Failure failure)
{
    return std::async (std::launch::deferred, [failure]() -> T { throw failure; });
}

template <typename T>
std::future<T> outsideTheBanks (int bank, int program)
{
    VESK_LOG (LogError, "Vesk12Synth::request", "No flash program at bank = %d, program = %d", bank, program);
    return failingFuture<T> (std::out_of_range ("No flash program at this place"));
}

/** Gives every waiting request of single programs its value and ends every waiting
    request of the whole bank. */
template <typename Pair, typename ValueOf>
void fulfilBankRequests (std::vector<Pair>& programRequests, std::vector<TimedPromise<void>>& bankRequests,
                         ValueOf valueOf)
{
    for (auto& pair : programRequests)
        pair.promise.getPromise().set_value (valueOf ((std::uint8_t) pair.program));
    programRequests.clear();

    for (auto& promise : bankRequests)
        promise.getPromise().set_value();
    bankRequests.clear();
}

/** The name bytes of a received names block: up to 16, ending early at a zero byte. */
std::string nameAt (const ProgramNamesBlock& names, std::size_t program)
{
    const auto* first = names.data() + program * kProgramNameSize;
    return std::string (reinterpret_cast<const char*> (first), programNameLength (first));
}
} // namespace

//==============================================================================
std::future<const part_t&> Vesk12Synth::getFlashPresetData (std::uint8_t bank, std::uint8_t program, ProgramRead read)
{
    VESK_LOG (LogVerbose, "Vesk12Synth::getFlashPresetData", "Requesting preset data for bank = %d, program = %d",
              (int) bank, (int) program);

    if (! isFlashLocation (bank, program))
        return outsideTheBanks<const part_t&> (bank, program);

    // The send step would drop the request: nobody should wait 15 s for that.
    if (getConnectionState() == ConnectionState::Disconnected)
        return failingFuture<const part_t&> (LinkDown());

    auto pending = makeProgramDumpPromise (bank, askForProgramDump (bank, program));
    pending.read = read;
    auto future = pending.promise.getFuture();
    programDumpPromises[{ bank, program }].push_back (std::move (pending));
    return future;
}

Vesk12Synth::ProgramDumpPromise Vesk12Synth::makeProgramDumpPromise (std::uint8_t bank, Departure departure)
{
    // The value will point into the flash bank: the future keeps the bank alive (and the
    // synth model keeps it after the future has given its value away).
    return { std::move (departure), TimedPromise<const part_t&> (LinkTimings::now(), getFlashPresetBank (bank)) };
}

std::future<void> Vesk12Synth::getAllFlashPresetDataForBank (std::uint8_t bank, std::function<void (float)> progress)
{
    if (! isFlashLocation (bank, 0))
        return outsideTheBanks<void> (bank, 0);

    if (getConnectionState() == ConnectionState::Disconnected)
        return failingFuture<void> (LinkDown());

    const auto departure = sendBooked (createBankDumpRequest (getDeviceId(), bank));
    std::vector<std::future<const part_t&>> futures;
    futures.reserve (kProgramsPerBank);
    for (std::size_t program = 0; program < kProgramsPerBank; ++program)
    {
        auto pending = makeProgramDumpPromise (bank, departure);
        futures.push_back (pending.promise.getFuture());
        programDumpPromises[{ bank, (std::uint8_t) program }].push_back (std::move (pending));
    }

    return Continuation::whenAll (std::move (futures), std::move (progress));
}

bool Vesk12Synth::awaitsProgramOf (std::uint8_t bank) const
{
    return std::any_of (programDumpPromises.begin(), programDumpPromises.end(),
                        [bank] (const auto& waiting) { return waiting.first.first == bank && ! waiting.second.empty(); });
}

std::future<std::string> Vesk12Synth::getFlashPresetName (std::uint8_t bank, std::uint8_t program)
{
    return fetchFromBankCache<FlashNamePromisePair, std::string> (bank, program, &Vesk12Synth::nameFetchState,
                                                                  programNamePromises, bankNamePromises,
                                                                  &Vesk12Synth::cachedFlashPresetName,
                                                                  &Vesk12Synth::getAllFlashPresetNamesForBank);
}

std::future<unsigned char> Vesk12Synth::getFlashPresetCategory (std::uint8_t bank, std::uint8_t program)
{
    return fetchFromBankCache<FlashCategoryPromisePair, unsigned char> (bank, program, &Vesk12Synth::categoryFetchState,
                                                                        programCategoryPromises, bankCategoryPromises,
                                                                        &Vesk12Synth::cachedFlashPresetCategory,
                                                                        &Vesk12Synth::requestProgramCategories);
}

template <typename Pair, typename Value>
std::future<Value> Vesk12Synth::fetchFromBankCache (std::uint8_t bank, std::uint8_t program,
                                                    std::array<FetchState, kFlashBankCount> Vesk12Synth::* states,
                                                    std::map<std::uint8_t, std::vector<Pair>>& perProgram,
                                                    std::map<std::uint8_t, std::vector<TimedPromise<void>>>& perBank,
                                                    Value (Vesk12Synth::* cached) (std::uint8_t, std::uint8_t) const,
                                                    void (Vesk12Synth::* requestBank) (std::uint8_t))
{
    if (! isFlashLocation (bank, program))
        return outsideTheBanks<Value> (bank, program);

    auto& state = (this->*states)[bank];

    if (getConnectionState() == ConnectionState::Disconnected && state == FetchState::NotFetched)
        return failingFuture<Value> (LinkDown());

    Pair pair { program, TimedPromise<Value> (LinkTimings::now()) };
    auto future = pair.promise.getFuture();

    switch (state)
    {
        case FetchState::Fetched:
            pair.promise.getPromise().set_value ((this->*cached) (bank, program));
            return future;

        case FetchState::Fetching:
            perProgram[bank].push_back (std::move (pair));
            return future;

        case FetchState::NotFetched:
            break;
    }

    (this->*requestBank) (bank);

    TimedPromise<void> bankPromise (LinkTimings::now());
    auto bankFuture = bankPromise.getFuture();
    perBank[bank].push_back (std::move (bankPromise));
    state = FetchState::Fetching;
    perProgram[bank].push_back (std::move (pair));

    // A bank request that times out is asked again by the next request of the bank.
    Continuation::then<void> (std::move (bankFuture), {},
                              [alive = getLifetime(), bank, states] {
                                  if (auto synth = alive.lock())
                                      ((*synth)->*states)[bank] = FetchState::NotFetched;
                              },
                              Continuation::deliverOnMessageThread);
    return future;
}

std::string Vesk12Synth::cachedFlashPresetName (std::uint8_t bank, std::uint8_t program) const
{
    // Stored as the instrument sent them; handed on as text that any reader can take.
    const auto& stored = flashBanks.at (bank)->rawPresetData (program);
    return programNameText (stored.data() + kProgramNameOffset);
}

unsigned char Vesk12Synth::cachedFlashPresetCategory (std::uint8_t bank, std::uint8_t program) const
{
    // A program on its way in shows its own category; the cache holds what the
    // instrument got, which a write that never leaves does not change.
    if (const auto& flashBank = flashBanks.at (bank))
        if (const auto* onItsWay = flashBank->programOnItsWayIn (program))
            return (*onItsWay)[kCategoryOffset];
    return categoryCache.at (bank)[program];
}

void Vesk12Synth::getAllFlashPresetNamesForBank (std::uint8_t bank)
{
    VESK_LOG (LogVerbose, "Vesk12Synth::getAllFlashPresetNamesForBank", "Requesting all preset names for bank = %d", (int) bank);
    send (createProgramNamesRequest (getDeviceId(), bank), true);
}

void Vesk12Synth::requestProgramCategories (std::uint8_t bank)
{
    send (createCategoryRequest (getDeviceId(), bank), true);
}

void Vesk12Synth::requestEditBuffer()
{
    send (createEditBufferDumpRequest (getDeviceId()), true);
}

void Vesk12Synth::requestProgramDump (std::uint8_t bank, std::uint8_t program)
{
    askForProgramDump (bank, program);
}

Vesk12Synth::Departure Vesk12Synth::askForProgramDump (std::uint8_t bank, std::uint8_t program)
{
    return sendBooked (createProgramDumpRequest (getDeviceId(), bank, program));
}

//==============================================================================
void Vesk12Synth::removeTimedOutPromises()
{
    const auto now = LinkTimings::now();
    const auto timeout = (std::int64_t) LinkTimings::requestTimeoutMs();
    const auto isOld = [&] (const auto& promise) { return promise.getAgeMilliseconds (now) > timeout; };
    const auto pairIsOld = [&] (const auto& pair) { return isOld (pair.promise); };

    for (auto& [location, promises] : programDumpPromises)
        findProcessErase (promises, pairIsOld, [&location = location] (auto&) {
            VESK_LOG (LogDebug, "Vesk12Synth::removeTimedOutPromises", "Program dump fetch timed out for bank=%d, program=%d",
                      (int) location.first, (int) location.second);
        });

    for (auto& [bank, pairs] : programNamePromises)
        findProcessErase (pairs, pairIsOld, [bank = bank] (const FlashNamePromisePair& pair) {
            VESK_LOG (LogDebug, "Vesk12Synth::removeTimedOutPromises", "Program name fetch timed out for bank=%d, program=%d",
                      (int) bank, (int) pair.program);
        });

    for (auto& [bank, promises] : bankNamePromises)
        findProcessErase (promises, isOld, [bank = bank] (auto&) {
            VESK_LOG (LogDebug, "Vesk12Synth::removeTimedOutPromises", "Bank name dump fetch timed out for bank=%d", (int) bank);
        });

    for (auto& [bank, pairs] : programCategoryPromises)
        findProcessErase (pairs, pairIsOld, [] (auto&) {});

    for (auto& [bank, promises] : bankCategoryPromises)
        findProcessErase (promises, isOld, [bank = bank] (auto&) {
            VESK_LOG (LogDebug, "Vesk12Synth::removeTimedOutPromises", "Bank category dump fetch timed out for bank=%d", (int) bank);
        });

    // The requests stay in the book: a late reply is still known as theirs. A write
    // whose echo went unanswered is asked for again.
    askAgainForUnechoedWrite (favouritesEcho, &Vesk12Synth::requestFavourites);
    askAgainForUnechoedWrite (categoryNamesEcho, &Vesk12Synth::requestCategoryStrings);
    askAgainForSettings();

    dropTimedOutPendingMessages();
}

//==============================================================================
void Vesk12Synth::handleProgramDumpResponse (const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const int bank = bytes[kProgramDumpBankOffset];
    const int program = bytes[kProgramDumpProgramOffset];

    if (! isFlashLocation (bank, program))
    {
        VESK_LOG (LogError, "Vesk12Synth::handleProgramDumpResponse",
                  "Invalid ProgramDumpResponse received with bank = %d, program = %d", bank, program);
        return;
    }

    part_t received {};
    if (! unpackProgramDump (message, received))
    {
        // Nothing of it may be used: no cache, bank or waiting request is touched. Its
        // request stays in the book until a later reply proves it lost; its caller fails
        // then or at the time-out.
        VESK_LOG (LogError, "Vesk12Synth::handleProgramDumpResponse", "Ignoring ProgramDumpResponse of format %d and %d bytes",
                  (int) bytes[kFormatOffset], message.getRawDataSize());
        return;
    }
    programFromDeviceFormat (received);
    sanitiseProgram (received);

    VESK_LOG (LogVerbose, "Vesk12Synth::handleProgramDumpResponse", "Received ProgramDumpResponse for bank = %d, program = %d",
              bank, program);

    const auto answer = requestBook.replyArrived (RequestBook::Subject::ofProgram ((std::uint8_t) bank, (std::uint8_t) program));
    storeProgramReply ((std::uint8_t) bank, (std::uint8_t) program, received, answer.answered);
    settleAnswer (answer);
}

void Vesk12Synth::storeProgramReply (std::uint8_t bank, std::uint8_t program, const part_t& received,
                                     RequestBook::Ticket answered)
{
    auto flashBank = getFlashPresetBank (bank);
    const bool current = requestBook.isCurrent (answered, RequestBook::Subject::ofProgram (bank, program));

    // Only a reply from after the program's last write tells what the instrument holds;
    // a program the bank is about to write keeps the category it caches.
    if (current && flashBank->updatePresetData (program, received))
        categoryCache[bank][program] = received[kCategoryOffset];

    const auto waiting = programDumpPromises.find ({ bank, program });
    if (waiting == programDumpPromises.end())
        return;

    // Only requests that left are answered: one still waiting for the link gets a reply
    // of its own. A current reply answers every one of them (each left after the write
    // too) with what the instrument holds, never with a program the bank shows on its
    // way in. An older one answers the requests that left before the write with the
    // program last sent there, which the instrument got after them; later ones wait for
    // their own reply.
    // A read that takes the program as it stood when it left (a copy's source) is never
    // handed a write sent after it: it takes the reply to its own request, or one that no
    // write followed since it left; else it waits for its own.
    const auto answer = current ? std::optional<part_t> (received) : programLastSentTo ({ bank, program });
    const auto answers = [&] (const ProgramDumpPromise& p) {
        const auto left = p.departure->load();
        if (left == 0)
            return false;
        if (p.read == ProgramRead::asItStoodWhenAsked)
            return current || left == answered
                || (left < answered && requestBook.isCurrent (left, RequestBook::Subject::ofProgram (bank, program)));
        return answer.has_value() && (current || left <= answered);
    };
    auto& reads = waiting->second;
    if (std::none_of (reads.begin(), reads.end(), answers))
        return;

    const auto handedOver = [&] (const ProgramDumpPromise& p) -> const part_t& {
        return p.read == ProgramRead::asItStoodWhenAsked ? flashBank->keepAnswerAsItStood (program, received)
                                                         : flashBank->keepAnswer (program, *answer);
    };
    {
        // A change built on an answer of the unit linked now is this unit's own.
        const std::lock_guard<std::mutex> guard (sendLock);
        for (const auto& p : reads)
            if (answers (p) && p.read == ProgramRead::asItIsNow)
            {
                if (! isConnected())
                    answersWhileLinking[{ bank, program }] = *answer;
                answersOfTheUnitBefore.erase ({ bank, program });
                break;
            }
    }
    findProcessErase (reads, answers, [&] (ProgramDumpPromise& p) { p.promise.getPromise().set_value (handedOver (p)); });
}

std::optional<part_t> Vesk12Synth::programLastSentTo (const FlashLocation& location) const
{
    const std::lock_guard<std::mutex> guard (sendLock);
    const auto found = programsSent.find (location);
    return found != programsSent.end() ? std::optional<part_t> (found->second) : std::nullopt;
}

void Vesk12Synth::settleAnswer (const RequestBook::Answer& answer)
{
    // The book keeps every request until it is answered or proved lost, those of ended
    // links too: a reply it matches to none was asked by nobody here.
    if (answer.answered == 0)
        replyNobodyAskedFor ("a reply");

    // Answered in order: every AppNotify that left before the request was answered
    // already or is lost. Counted on, a lost one would cost each later handshake a round
    // trip more.
    if (answer.answered > appNotifysUnanswered.lastLeftAfter)
        appNotifysUnanswered.earlier = appNotifysUnanswered.ofThisHandshake = 0;

    for (const auto& lost : answer.lost)
        failWaitersOf (lost);

    if (! answer.askAgain.has_value())
        return;

    using Kind = RequestBook::Subject::Kind;
    const auto& again = *answer.askAgain;
    VESK_LOG (LogDebug, "Vesk12Synth::settleAnswer", "A reply may predate a write: asking again (kind %d, bank %d, program %d)",
              (int) again.kind, (int) again.bank, (int) again.program);
    switch (again.kind)
    {
        case Kind::Program:       askForProgramDump (again.bank, again.program); break;
        case Kind::Names:         getAllFlashPresetNamesForBank (again.bank); break;
        case Kind::Categories:    requestProgramCategories (again.bank); break;
        case Kind::Favourites:    requestFavourites(); break;
        case Kind::CategoryNames: requestCategoryStrings(); break;
        case Kind::EditBuffer:    requestEditBuffer(); break;
        case Kind::Globals:       requestGlobals(); break;
        case Kind::EditPattern:   requestEditPattern(); break;
        default:                  break; // nothing else is ever written
    }
}

void Vesk12Synth::replyNobodyAskedFor (const char* what)
{
    VESK_LOG (LogDebug, "Vesk12Synth::replyNobodyAskedFor", "Received %s that no request of ours waits for", what);
    // A copy waiting for the ports hears the linked copy's replies: they are that copy's.
    if (portPairHeldElsewhere || std::exchange (repliesNobodyAskedFor, true))
        return;
    sendActionMessage (RepliesNobodyAskedForMessageID);
}

void Vesk12Synth::failWaitersOf (const RequestBook::Request& lost, std::exception_ptr why)
{
    using Kind = RequestBook::Subject::Kind;
    const auto bank = lost.subject.bank;
    const auto failProgram = [&] (std::uint8_t program) {
        const auto waiting = programDumpPromises.find ({ bank, program });
        if (waiting == programDumpPromises.end())
            return;
        findProcessErase (waiting->second, [&] (const ProgramDumpPromise& p) { return p.departure->load() == lost.ticket; },
                          [&] (ProgramDumpPromise& p) {
                              VESK_LOG (LogDebug, "Vesk12Synth::failWaitersOf", "Program dump for bank=%d, program=%d was lost",
                                        (int) bank, (int) program);
                              if (why != nullptr)
                                  p.promise.getPromise().set_exception (why);
                          });
    };

    // Dropping a promise fails its future, as the time-out does; a bank fetch that
    // fails is asked again by the next read of the bank.
    switch (lost.subject.kind)
    {
        case Kind::Program:
            failProgram (lost.subject.program);
            break;
        case Kind::Bank:
            for (std::size_t program = 0; program < kProgramsPerBank; ++program)
                if (! lost.received[program])
                    failProgram ((std::uint8_t) program);
            break;
        case Kind::Names:
            if (! requestBook.awaits (lost.subject))
            {
                programNamePromises[bank].clear();
                bankNamePromises[bank].clear();
            }
            break;
        case Kind::Categories:
            if (! requestBook.awaits (lost.subject))
            {
                programCategoryPromises[bank].clear();
                bankCategoryPromises[bank].clear();
            }
            break;
        default:
            break; // plain requests have nobody waiting
    }
}

void Vesk12Synth::failRequestOfAnotherUnit (const RequestBook::Request& request)
{
    using Kind = RequestBook::Subject::Kind;
    const auto bank = request.subject.bank;
    switch (request.subject.kind)
    {
        // A bank's names and categories are waited for by bank: the waiters stay when
        // this link is to ask for them anyway.
        case Kind::Names:
            if (! requestWaitsForTheLink (request.subject))
            {
                programNamePromises[bank].clear();
                bankNamePromises[bank].clear();
            }
            break;
        case Kind::Categories:
            if (! requestWaitsForTheLink (request.subject))
            {
                programCategoryPromises[bank].clear();
                bankCategoryPromises[bank].clear();
            }
            break;
        default:
            failWaitersOf (request, std::make_exception_ptr (AnotherUnitLinked()));
            break;
    }
}

void Vesk12Synth::handleBankProgramNamesResponse (const juce::MidiMessage& message)
{
    std::uint8_t bank = 0;
    ProgramNamesBlock names {};
    if (! readProgramNamesResponse (message, bank, names))
        return;

    if (bank >= kFlashBankCount)
    {
        VESK_LOG (LogError, "Vesk12Synth::handleBankProgramNamesResponse", "Invalid BankProgramNamesResponse received with bank = %d",
                  (int) bank);
        return;
    }

    // Written into the stored programs without telling the bank's listeners: the names
    // of programs written since the request left are older than the writes and stay out.
    const auto answer = requestBook.replyArrived (RequestBook::Subject::ofBank (RequestBook::Subject::Kind::Names, bank));
    if (answer.ofAnotherUnit)
    {
        // The names of the unit linked before: this link asks for its own.
        settleAnswer (answer);
        return;
    }
    auto flashBank = getFlashPresetBank (bank);
    for (std::size_t program = 0; program < kProgramsPerBank; ++program)
        if (requestBook.isCurrent (answer.answered, RequestBook::Subject::ofProgram (bank, (std::uint8_t) program)))
            flashBank->storeReceivedName ((std::uint8_t) program, nameAt (names, program));

    nameFetchState[bank] = FetchState::Fetched;

    fulfilBankRequests (programNamePromises[bank], bankNamePromises[bank],
                        [this, bank] (std::uint8_t program) { return cachedFlashPresetName (bank, program); });
    settleAnswer (answer);
}

void Vesk12Synth::handleProgramCategoryResponse (const juce::MidiMessage& message)
{
    std::uint8_t bank = 0;
    CategoryBytes categories {};
    if (! readCategoryResponse (message, bank, categories))
        return;

    if (bank >= kFlashBankCount)
    {
        VESK_LOG (LogError, "Vesk12Synth::handleProgramCategoryResponse", "Invalid ProgramCategoryResponse received with bank = %d",
                  (int) bank);
        return;
    }

    // The category of a program written since the request left is the write's.
    const auto answer = requestBook.replyArrived (RequestBook::Subject::ofBank (RequestBook::Subject::Kind::Categories, bank));
    if (answer.ofAnotherUnit)
    {
        settleAnswer (answer);
        return;
    }
    for (std::size_t program = 0; program < kProgramsPerBank; ++program)
        if (requestBook.isCurrent (answer.answered, RequestBook::Subject::ofProgram (bank, (std::uint8_t) program)))
            categoryCache[bank][program] = categories[program];
    categoryFetchState[bank] = FetchState::Fetched;

    fulfilBankRequests (programCategoryPromises[bank], bankCategoryPromises[bank],
                        [this, bank] (std::uint8_t program) { return cachedFlashPresetCategory (bank, program); });
    settleAnswer (answer);
}

//==============================================================================
std::future<void> Vesk12Synth::setFlashPresetData (std::uint8_t bank, std::uint8_t program, const part_t& data,
                                                   std::optional<LinkTimings::Clock::time_point> askedAt,
                                                   std::optional<std::uint64_t> askedOf)
{
    if (! isFlashLocation (bank, program))
    {
        VESK_LOG (LogError, "Vesk12Synth::setFlashPresetData", "No flash program at bank = %d, program = %d", (int) bank,
                  (int) program);
        return failingFuture<void> (std::out_of_range ("No flash program at this place"));
    }

    // The caller (a bank save keeps the program marked as modified) learns whether the
    // dump left: at once, or when the handshake it waits for ends one way or the other.
    auto left = std::make_shared<std::promise<void>>();
    auto result = left->get_future();

    // The instrument gets a poly mode the connected model can play.
    part_t playable = data;
    correctPolyModeForConnectedModel (playable);

    if (askedOfAnotherUnit ({ bank, program }, data, askedAt, askedOf))
    {
        VESK_LOG (LogError, "Vesk12Synth::setFlashPresetData",
                  "Not writing bank = %d, program = %d: it was asked of the unit linked before", (int) bank, (int) program);
        left->set_exception (std::make_exception_ptr (LinkDown()));
        return result;
    }

    PendingMessage write { createProgramDump (getDeviceId(), bank, program, playable), -1, 0, left };
    write.flashWrite = std::make_shared<const FlashWrite> (FlashWrite { { bank, program }, playable });
    if (askedAt.has_value())
        write.madeAt = *askedAt;
    if (! route (std::move (write), true))
    {
        VESK_LOG (LogError, "Vesk12Synth::setFlashPresetData",
                  "Not writing bank = %d, program = %d: the link to the instrument is down", (int) bank, (int) program);
        left->set_exception (std::make_exception_ptr (LinkDown()));
        return result;
    }

    return result;
}

juce::Result Vesk12Synth::setFavourite (int bank, int program, bool on)
{
    if (! isFlashLocation (bank, program))
    {
        VESK_LOG (LogError, "Vesk12Synth::setFavourite", "No flash program at bank = %d, program = %d", bank, program);
        return juce::Result::fail ("There is no such program on the instrument.");
    }

    if (! isConnected())
        return juce::Result::fail ("The instrument is not connected, so its favourites were not changed.");

    // The whole set goes out: one built from a set we never received would erase the
    // instrument's other favourites.
    if (! favouritesKnown)
    {
        requestFavourites();
        return juce::Result::fail ("The instrument's favourites have not arrived yet, so they were not changed. "
                                   "Please try again in a moment.");
    }

    // Built on what the instrument is about to hold, shown at once, and read back: what
    // the instrument sends after this write is what it then holds.
    auto changed = shownFavourites();
    setFavouriteBit (changed, bank * (int) kProgramsPerBank + program, on);

    send (createFavoritesMemDump (getDeviceId(), changed), true);
    favouritesEcho.wrote (changed);
    requestFavourites();
    sendActionMessage (FavouritedPresetsChangedMessageID);
    return juce::Result::ok();
}

juce::Result Vesk12Synth::toggleFavourite (int bank, int program)
{
    // A second click before the echo turns over what the first one sent.
    const bool on = isFlashLocation (bank, program)
                 && isFavouriteBitSet (shownFavourites(), bank * (int) kProgramsPerBank + program);
    return setFavourite (bank, program, ! on);
}

juce::Result Vesk12Synth::setUserCategoryName (const juce::String& name, int index)
{
    // Built on what the instrument is about to hold, shown at once and read back.
    auto changed = shownCategoryNames();
    if (! setUserCategoryNameInBlock (changed, name, index))
    {
        VESK_LOG (LogError, "Vesk12Synth::setUserCategoryName", "Category %d has no user name", index);
        return juce::Result::fail ("Only the user categories can be renamed.");
    }

    if (! isConnected())
        return juce::Result::fail ("The instrument is not connected, so the category was not renamed.");

    // All four names go out together: never ones we did not receive from this instrument.
    if (! userCategoryNamesKnown)
    {
        requestCategoryStrings();
        return juce::Result::fail ("The instrument's category names have not arrived yet, so the category was not "
                                   "renamed. Please try again in a moment.");
    }

    send (createSetCategoryStrRequest (getDeviceId(), changed), true);
    categoryNamesEcho.wrote (changed);
    requestCategoryStrings();
    sendActionMessage (PresetCategoryStringsChangedMessageID);
    return juce::Result::ok();
}

//==============================================================================
const FavouritesSet& Vesk12Synth::shownFavourites() const
{
    // Nothing is shown of a set this link has not received.
    return favouritesKnown ? shownSetting (favouritesEcho, favourites) : favourites;
}

const UserCategoryBlock& Vesk12Synth::shownCategoryNames() const
{
    return userCategoryNamesKnown
             ? shownSetting (categoryNamesEcho, userCategoryBlock)
             : userCategoryBlock;
}

Vesk12Synth::ReadSetting& Vesk12Synth::readSetting (RequestBook::Subject::Kind kind)
{
    const auto found = std::find_if (readSettings.begin(), readSettings.end(), [kind] (const ReadSetting& s) { return s.kind == kind; });
    jassert (found != readSettings.end());
    return found != readSettings.end() ? *found : readSettings.front();
}

void Vesk12Synth::askAgainForSettings()
{
    if (! isConnected())
        return;

    const auto now = LinkTimings::now();
    const auto timeout = (std::int64_t) LinkTimings::requestTimeoutMs();
    bool gaveUp = false;
    for (auto& setting : readSettings)
    {
        const auto subject = RequestBook::Subject::plain (setting.kind);
        if (requestBook.awaitsCurrentReply (subject, now, timeout))
        {
            setting.askWhenSettled = false; // its reply will show what we changed
            continue;
        }

        if (setting.askWhenSettled)
        {
            // Its reply came, too old to be used: asked again once our changes pause.
            if (millisecondsSince (requestBook.lastWriteTimeOf (subject), now) < LinkTimings::kSettingSettleMs)
                continue;
            setting.askWhenSettled = false;
            (this->*setting.request)();
            continue;
        }

        // Its reply never came: asked again a few times per connection.
        if (setting.arrived || setting.givenUp || requestBook.awaitsReply (subject, now, timeout))
            continue;
        if (setting.askedAgain >= kMostTimesAskedAgain)
        {
            // What the pages show of it may still be the last instrument's: the user must
            // know, once per connection and setting.
            setting.givenUp = true;
            gaveUp = true;
            continue;
        }
        ++setting.askedAgain;
        (this->*setting.request)();
    }

    if (gaveUp)
    {
        VESK_LOG (LogError, "Vesk12Synth::askAgainForSettings", "Never received: %s",
                  getUnreadConnectionData().joinIntoString (", ").toRawUTF8());
        sendActionMessage (ConnectionDataUnreadMessageID);
    }
}

juce::StringArray Vesk12Synth::getUnreadConnectionData() const
{
    juce::StringArray unread;
    for (const auto& setting : readSettings)
    {
        if (! setting.givenUp || setting.arrived)
            continue;
        switch (setting.kind)
        {
            case RequestBook::Subject::Kind::EditBuffer:      unread.add ("the current sound"); break;
            case RequestBook::Subject::Kind::Globals:         unread.add ("the global settings"); break;
            case RequestBook::Subject::Kind::EditPattern:     unread.add ("the control sequence"); break;
            case RequestBook::Subject::Kind::Favourites:      unread.add ("the favourites"); break;
            case RequestBook::Subject::Kind::CategoryNames:   unread.add ("the user category names"); break;
            case RequestBook::Subject::Kind::FirmwareVersion: unread.add ("the firmware version and model"); break;
            case RequestBook::Subject::Kind::DeviceUuid:      unread.add ("the device identifier"); break;
            default: break;
        }
    }
    return unread;
}

void Vesk12Synth::forgetConnectedHardware()
{
    const bool knewModel = getConnectedModelIndex() != kUnknownModelIndex;
    const bool knewVersion = firmwareVersionBlock != FirmwareVersionBlock {};
    firmwareVersionBlock = {};
    deviceUuid = {};
    setConnectedModelIndex (kUnknownModelIndex);
    if (knewVersion)
        sendActionMessage (Vesk12SynthVersionStringDataChange);
    if (knewModel)
        sendActionMessage (ConnectedHardwareChangedMessageID);
}

template <typename T>
void Vesk12Synth::askAgainForUnechoedWrite (EchoedSetting<T>& setting, void (Vesk12Synth::* request)())
{
    // A few times per write.
    if (! isConnected() || ! awaitsEcho (setting) || setting.askedAgain >= kMostTimesAskedAgain)
        return;
    if (requestBook.awaitsCurrentReply (setting.subject, LinkTimings::now(),
                                        (std::int64_t) LinkTimings::requestTimeoutMs()))
        return;

    ++setting.askedAgain;
    (this->*request)();
}
