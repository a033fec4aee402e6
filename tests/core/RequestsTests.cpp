// Requests that wait for the instrument's replies: their promises, the reply handlers,
// the time-out at its boundary (on a clock moved by hand) and the writes. The replies
// are written out byte by byte: F0, the maker's 00 3F 5A, family 20, device id 00,
// command, arguments, packed data (7 bytes into 8: a byte of high bits, then the seven
// low parts), F7.
#include "SynthTestFixture.h"

#include "AppConstants.h"
#include "LinkTimings.h"
#include "Models/Continuation.h"
#include "Models/FlashPresetBank.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

using namespace synth_testing;
using testing_support::CapturingLogger;
using namespace std::chrono_literals;

namespace
{
template <typename T>
bool isPending (const std::future<T>& future)
{
    return future.wait_for (0s) == std::future_status::timeout;
}

template <typename T>
bool isReady (const std::future<T>& future)
{
    return future.wait_for (0s) == std::future_status::ready;
}

/** The failure's error code when the future holds a std::future_error. */
template <typename T>
std::optional<std::future_errc> futureErrorOf (std::future<T>& future)
{
    try { future.get(); }
    catch (const std::future_error& e) { return static_cast<std::future_errc> (e.code().value()); }
    catch (...) {}
    return std::nullopt;
}

/** A program dump of format 7 whose program is all zero but byte 0 (marker) and byte
    240 (category). Byte 0 is the first data byte of group 0 (offset 11); byte 240 is
    data byte 2 of group 34 (offset 10 + 34 x 8 + 1 + 2 = 285). */
Bytes programDump (std::uint8_t bank, std::uint8_t program, std::uint8_t marker, std::uint8_t category)
{
    Bytes dump (291, 0);
    const Bytes header { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x02, 0x07, bank, program };
    std::copy (header.begin(), header.end(), dump.begin());
    dump[11] = marker;
    dump[285] = category;
    dump.back() = 0xF7;
    return dump;
}

/** What programDump holds once received: pitch-bend ranges 0 on the instrument are 24 here. */
part_t receivedProgram (std::uint8_t marker, std::uint8_t category)
{
    part_t program {};
    program[0] = marker;
    program[36] = 24;
    program[37] = 24;
    program[240] = category;
    return program;
}

/** ProgramNamesResponse of a bank: program 0 named "AB" (name bytes 0-1: offsets 10, 11),
    program 1 named "Cd" (name bytes 16-17: group 2, offsets 28, 29), the rest empty. */
Bytes namesReply (std::uint8_t bank)
{
    Bytes reply (2354, 0);
    const Bytes header { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x0B, 0x07, bank };
    std::copy (header.begin(), header.end(), reply.begin());
    reply[10] = 'A';
    reply[11] = 'B';
    reply[28] = 'C';
    reply[29] = 'd';
    reply.back() = 0xF7;
    return reply;
}

/** sysexCmdCategoryResponse of a bank: program 5 in category 3 (group 0, offset 15),
    program 9 in category 16 (group 1, data byte 2: offset 20), the rest 0. */
Bytes categoriesReply (std::uint8_t bank)
{
    Bytes reply (162, 0);
    const Bytes header { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x28, 0x07, bank };
    std::copy (header.begin(), header.end(), reply.begin());
    reply[15] = 3;
    reply[20] = 16;
    reply.back() = 0xF7;
    return reply;
}

const Bytes kNamesRequestBank2 { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x0A, 0x02, 0xF7 };
const Bytes kCategoryRequestBank2 { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x27, 0x02, 0xF7 };
const Bytes kProgramRequest25 { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x01, 0x02, 0x05, 0xF7 };

std::string paddedName (const std::string& text)
{
    return text + std::string (16 - text.size(), ' ');
}

class BankListener : public PresetBank::Listener
{
public:
    void presetChanged (PresetBank*, std::uint8_t program) override { changed.push_back (program); }
    std::vector<std::uint8_t> changed;
};

class Requests : public SynthFixture
{
protected:
    /** Moves the clock that ages the requests. */
    void advance (std::chrono::milliseconds step) { clock.advance (step); }

    LinkTimings::ManualClock clock;
};
} // namespace

//==============================================================================
TEST_F (Requests, AProgramDumpFulfilsEveryWaitingRequestWithTheStoredProgram)
{
    connect();
    auto bank = synth->getFlashPresetBank (2);
    BankListener listener;
    bank->addListener (&listener);

    auto first = synth->getFlashPresetData (2, 5);
    auto second = synth->getFlashPresetData (2, 5);
    auto other = synth->getFlashPresetData (2, 6);
    EXPECT_EQ (sent(), (std::vector<Bytes> { kProgramRequest25, kProgramRequest25,
                                             { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x01, 0x02, 0x06, 0xF7 } }));

    receive ({ programDump (2, 5, 42, 7) });

    ASSERT_TRUE (isReady (first));
    ASSERT_TRUE (isReady (second));
    EXPECT_TRUE (isPending (other));
    const part_t& value = first.get();
    EXPECT_EQ (value, receivedProgram (42, 7));
    EXPECT_EQ (second.get(), receivedProgram (42, 7));
    EXPECT_EQ (bank->rawPresetData (5), receivedProgram (42, 7));
    EXPECT_EQ (listener.changed, std::vector<std::uint8_t> { 5 });

    // A dump nobody asked for is stored too, and keeps the category cache up to date.
    auto categories = synth->getFlashPresetCategory (2, 5);
    receive ({ categoriesReply (2) });
    EXPECT_EQ (categories.get(), 3);
    receive ({ programDump (2, 5, 43, 11) });
    EXPECT_EQ (bank->rawPresetData (5), receivedProgram (43, 11));
    EXPECT_EQ (synth->getFlashPresetCategory (2, 5).get(), 11);
    EXPECT_EQ (value, receivedProgram (42, 7)) << "a caller keeps the program it was answered with";
    bank->removeListener (&listener);
}

TEST_F (Requests, ADumpThatCannotBeUsedChangesNothing)
{
    connect();
    auto bank = synth->getFlashPresetBank (2);
    bank->rawPresetData (5)[0] = 99;
    BankListener listener;
    bank->addListener (&listener);
    auto categories = synth->getFlashPresetCategory (2, 5);
    receive ({ categoriesReply (2) });
    ASSERT_EQ (categories.get(), 3);
    auto waiting = synth->getFlashPresetData (2, 5);

    auto withFormat = [] (std::uint8_t format) { auto d = programDump (2, 5, 1, 9); d[7] = format; return d; };
    auto oversized = programDump (2, 5, 1, 9);
    oversized.insert (oversized.end() - 1, 0);
    auto bank8 = programDump (8, 5, 1, 9);
    auto program128 = programDump (2, 128, 1, 9); // a byte no MIDI input carries, but a storm test can

    struct Case { const char* what; Bytes dump; const char* log; };
    const Case cases[] = {
        { "format 0", withFormat (0), "Ignoring ProgramDumpResponse of format 0 and 291 bytes" },
        { "format 8", withFormat (8), "Ignoring ProgramDumpResponse of format 8 and 291 bytes" },
        { "292 bytes", oversized, "Ignoring ProgramDumpResponse of format 7 and 292 bytes" },
        { "bank 8", bank8, "Invalid ProgramDumpResponse received with bank = 8, program = 5" },
        { "program 128", program128, "Invalid ProgramDumpResponse received with bank = 2, program = 128" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        clearSent();
        CapturingLogger logger;
        receive ({ c.dump });

        EXPECT_EQ (bank->rawPresetData (5)[0], 99);
        EXPECT_TRUE (listener.changed.empty());
        EXPECT_TRUE (isPending (waiting));
        EXPECT_EQ (synth->getFlashPresetCategory (2, 5).get(), 3);
        EXPECT_TRUE (sent().empty());
        ASSERT_EQ (logger.lines().size(), 1);
        EXPECT_TRUE (logger.lines()[0].endsWith (c.log)) << logger.lines()[0];
    }
    bank->removeListener (&listener);
}

//==============================================================================
TEST_F (Requests, AnUnansweredProgramRequestFailsJustAfterTheTimeOut)
{
    connect();
    auto future = synth->getFlashPresetData (2, 5);

    advance (15000ms);
    synth->removeTimedOutPromises();
    EXPECT_TRUE (isPending (future)) << "15.000 s old: still waiting";

    advance (1ms);
    auto later = synth->getFlashPresetData (2, 5);
    synth->removeTimedOutPromises();
    ASSERT_TRUE (isReady (future)) << "15.001 s old: dropped";
    EXPECT_EQ (futureErrorOf (future), std::future_errc::broken_promise);
    EXPECT_TRUE (isPending (later)) << "a younger request of the same program waits on";

    // The tick drops it too.
    advance (15001ms);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return isReady (later); }));
    EXPECT_EQ (futureErrorOf (later), std::future_errc::broken_promise);
}

TEST_F (Requests, AWholeBankReportsProgressAndFailsWithAMissingProgram)
{
    connect();
    std::mutex lock;
    std::vector<float> progress;
    auto whole = synth->getAllFlashPresetDataForBank (3, [&] (float f) {
        const std::lock_guard<std::mutex> guard (lock);
        progress.push_back (f);
    });
    EXPECT_EQ (sent(), (std::vector<Bytes> { { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x09, 0x03, 0x00, 0x7F, 0xF7 } }));

    auto progressCount = [&] { const std::lock_guard<std::mutex> guard (lock); return progress.size(); };
    receive ({ programDump (3, 0, 1, 0) });
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return progressCount() == 1; }));
    EXPECT_FLOAT_EQ (progress[0], 1.0f / 128.0f);

    std::vector<Bytes> rest;
    for (int p = 1; p < 128; ++p)
        if (p != 5)
            rest.push_back (programDump (3, (std::uint8_t) p, (std::uint8_t) p, 0));
    receive (rest);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return progressCount() == 127; }));
    EXPECT_TRUE (isPending (whole));

    advance (15000ms);
    synth->removeTimedOutPromises();
    EXPECT_TRUE (isPending (whole));
    advance (1ms);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return isReady (whole); }));
    EXPECT_THROW (whole.get(), std::future_error);

    // With every program there it completes at 1.
    {
        const std::lock_guard<std::mutex> guard (lock);
        progress.clear();
    }
    auto again = synth->getAllFlashPresetDataForBank (3, [&] (float f) {
        const std::lock_guard<std::mutex> guard (lock);
        progress.push_back (f);
    });
    rest.push_back (programDump (3, 0, 1, 0));
    rest.push_back (programDump (3, 5, 5, 0));
    receive (rest);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return isReady (again); }));
    EXPECT_NO_THROW (again.get());
    const std::lock_guard<std::mutex> guard (lock);
    ASSERT_EQ (progress.size(), 128u);
    EXPECT_FLOAT_EQ (progress.back(), 1.0f);
    EXPECT_EQ (synth->getFlashPresetBank (3)->rawPresetData (127)[0], 127);
}

//==============================================================================
TEST_F (Requests, NamesOfABankAreFetchedOnceAndThenServedFromTheBank)
{
    connect();
    auto first = synth->getFlashPresetName (2, 0);
    auto second = synth->getFlashPresetName (2, 0);
    auto third = synth->getFlashPresetName (2, 1);
    EXPECT_EQ (sent(), std::vector<Bytes> { kNamesRequestBank2 }) << "one request for the bank";
    EXPECT_EQ (synth->getNameFetchState (2), FetchState::Fetching);

    receive ({ namesReply (2) });
    EXPECT_EQ (synth->getNameFetchState (2), FetchState::Fetched);
    EXPECT_EQ (first.get(), paddedName ("AB"));
    EXPECT_EQ (second.get(), paddedName ("AB"));
    EXPECT_EQ (third.get(), paddedName ("Cd"));

    // Names are written into the stored programs: blanks through byte 239, nothing else.
    const auto& stored = synth->getFlashPresetBank (2)->rawPresetData (1);
    EXPECT_EQ (stored[239], ' ');
    EXPECT_EQ (stored[240], 0);

    clearSent();
    auto cached = synth->getFlashPresetName (2, 127);
    ASSERT_TRUE (isReady (cached));
    EXPECT_EQ (cached.get(), paddedName (""));
    EXPECT_TRUE (sent().empty());

    // A reply for a bank that does not exist changes nothing.
    CapturingLogger logger;
    receive ({ namesReply (8) });
    ASSERT_EQ (logger.lines().size(), 1);
    EXPECT_TRUE (logger.lines()[0].endsWith ("Invalid BankProgramNamesResponse received with bank = 8")) << logger.lines()[0];
}

TEST_F (Requests, CategoriesOfABankAreFetchedOnceAndThenServedFromTheCache)
{
    connect();
    auto five = synth->getFlashPresetCategory (2, 5);
    auto nine = synth->getFlashPresetCategory (2, 9);
    EXPECT_EQ (sent(), std::vector<Bytes> { kCategoryRequestBank2 });

    receive ({ categoriesReply (2) });
    EXPECT_EQ (five.get(), 3);
    EXPECT_EQ (nine.get(), 16);

    clearSent();
    auto cached = synth->getFlashPresetCategory (2, 0);
    ASSERT_TRUE (isReady (cached));
    EXPECT_EQ (cached.get(), 0);
    EXPECT_TRUE (sent().empty());

    CapturingLogger logger;
    receive ({ categoriesReply (9) });
    ASSERT_EQ (logger.lines().size(), 1);
    EXPECT_TRUE (logger.lines()[0].endsWith ("Invalid ProgramCategoryResponse received with bank = 9")) << logger.lines()[0];
}

TEST_F (Requests, AfterABankRequestTimedOutTheNextRequestAsksAgain)
{
    connect();
    auto name = synth->getFlashPresetName (2, 0);
    auto category = synth->getFlashPresetCategory (2, 0);
    ASSERT_EQ (sent().size(), 2u);

    advance (15001ms);
    synth->removeTimedOutPromises();
    ASSERT_TRUE (isReady (name));
    ASSERT_TRUE (isReady (category));
    EXPECT_THROW (name.get(), std::future_error);
    EXPECT_THROW (category.get(), std::future_error);
    ASSERT_TRUE (testing_support::pumpUntil ([&] {
        return synth->getNameFetchState (2) == FetchState::NotFetched
            && synth->getCategoryFetchState (2) == FetchState::NotFetched;
    }));

    clearSent();
    auto nameAgain = synth->getFlashPresetName (2, 1);
    auto categoryAgain = synth->getFlashPresetCategory (2, 9);
    EXPECT_EQ (sent(), (std::vector<Bytes> { kNamesRequestBank2, kCategoryRequestBank2 }));
    receive ({ namesReply (2), categoriesReply (2) });
    EXPECT_EQ (nameAgain.get(), paddedName ("Cd"));
    EXPECT_EQ (categoryAgain.get(), 16);
}

TEST_F (Requests, ReadsAskedForWhileTheLinkIsDownFailAtOnce)
{
    openPorts(); // disconnected: the handshake has not run
    ASSERT_EQ (synth->getConnectionState(), ConnectionState::Disconnected);

    auto program = synth->getFlashPresetData (1, 1);
    auto whole = synth->getAllFlashPresetDataForBank (1, {});
    auto name = synth->getFlashPresetName (1, 1);
    auto category = synth->getFlashPresetCategory (1, 1);

    EXPECT_THROW (program.get(), Vesk12Synth::LinkDown);
    EXPECT_THROW (whole.get(), Vesk12Synth::LinkDown);
    EXPECT_THROW (name.get(), Vesk12Synth::LinkDown);
    try { category.get(); FAIL() << "no failure"; }
    catch (const Vesk12Synth::LinkDown& e) { EXPECT_STREQ (e.what(), "") << "no message"; }
    EXPECT_EQ (synth->getNameFetchState (1), FetchState::NotFetched);
    EXPECT_TRUE (sent().empty());

    // Disconnection forgets what was fetched: asking again would be asking nobody.
    synth->setConnectionState (ConnectionState::Connected);
    auto fetched = synth->getFlashPresetCategory (2, 5);
    receive ({ categoriesReply (2) });
    ASSERT_EQ (fetched.get(), 3);
    synth->setConnectionState (ConnectionState::Disconnected);
    EXPECT_THROW (synth->getFlashPresetCategory (2, 5).get(), Vesk12Synth::LinkDown);

    // A reply that arrives while disconnected is kept and served.
    receive ({ categoriesReply (2) });
    auto served = synth->getFlashPresetCategory (2, 9);
    ASSERT_TRUE (isReady (served));
    EXPECT_EQ (served.get(), 16);
}

TEST_F (Requests, ReadsOutsideTheBanksFailAtOnce)
{
    connect();
    CapturingLogger logger;
    EXPECT_THROW (synth->getFlashPresetData (8, 0).get(), std::out_of_range);
    EXPECT_THROW (synth->getFlashPresetData (0, 128).get(), std::out_of_range);
    EXPECT_THROW (synth->getAllFlashPresetDataForBank (8, {}).get(), std::out_of_range);
    EXPECT_THROW (synth->getFlashPresetName (200, 0).get(), std::out_of_range);
    EXPECT_THROW (synth->getFlashPresetCategory (0, 255).get(), std::out_of_range);
    EXPECT_TRUE (sent().empty());
    EXPECT_EQ (logger.lines().size(), 5);
}

//==============================================================================
namespace
{
const Bytes favouritesRequest { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x22, 0xF7 };
const Bytes categoryNamesRequest { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x24, 0xF7 };

/** The favourites dump with no favourite; the same command writes and reports the set. */
Bytes emptyFavouritesDump()
{
    Bytes dump (161, 0);
    const Bytes header { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x23, 0x07 };
    std::copy (header.begin(), header.end(), dump.begin());
    dump.back() = 0xF7;
    return dump;
}

/** The instrument's reply with the four user category names empty. */
Bytes emptyCategoryNamesReply()
{
    Bytes reply (49, 0);
    const Bytes header { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x25, 0x07 };
    std::copy (header.begin(), header.end(), reply.begin());
    reply.back() = 0xF7;
    return reply;
}
} // namespace

TEST_F (Requests, AFavouriteShowsAsSentUntilTheInstrumentSendsItsSetBack)
{
    connect();
    receive ({ emptyFavouritesDump() }); // the instrument's set, as the connection asks for it
    clearSent(); // what the connection asked for before it, left unanswered, is asked for again
    ActionRecorder recorder (*synth);
    EXPECT_TRUE (synth->setFavourite (1, 3, true).wasOk());

    // Favourite 131 is bit 3 of byte 16: data byte 2 of group 2, offset 8 + 16 + 1 + 2.
    auto dump = emptyFavouritesDump();
    dump[27] = 0x08;
    EXPECT_EQ (sent(), (std::vector<Bytes> { dump, favouritesRequest }));
    EXPECT_TRUE (synth->isFavourite (1, 3)) << "what the instrument is about to hold";
    ActionRecorder::flush();
    EXPECT_EQ (recorder.count (FavouritedPresetsChangedMessageID), 1);

    receive ({ dump });
    EXPECT_TRUE (synth->isFavourite (1, 3));
    ActionRecorder::flush();
    EXPECT_EQ (recorder.count (FavouritedPresetsChangedMessageID), 2);

    // Clearing starts from the stored set.
    clearSent();
    synth->setFavourite (1, 3, false);
    ASSERT_EQ (sent().size(), 2u);
    EXPECT_EQ (sent()[0][27], 0x00);
    EXPECT_FALSE (synth->isFavourite (1, 3));

    // The echo is what the instrument holds, even one that did not take the write.
    receive ({ dump });
    EXPECT_TRUE (synth->isFavourite (1, 3));

    clearSent();
    CapturingLogger logger;
    EXPECT_TRUE (synth->setFavourite (8, 0, true).failed());
    EXPECT_TRUE (synth->setFavourite (0, -1, true).failed());
    EXPECT_TRUE (sent().empty());
    EXPECT_EQ (logger.lines().size(), 2);
}

TEST_F (Requests, AUserCategoryNameShowsAsSentUntilTheInstrumentSendsItsNamesBack)
{
    connect();
    receive ({ emptyCategoryNamesReply() });
    clearSent(); // what the connection asked for before it, left unanswered, is asked for again
    EXPECT_TRUE (synth->setUserCategoryName ("Drumloops", 14).wasOk());

    // Slot 1 is block bytes 8-15: "Drumloo" and a zero. Bytes 8-13 are data bytes 1-6 of
    // group 1 (packed from 7 + 8 + 2), byte 14 is data byte 0 of group 2 (7 + 16 + 1).
    Bytes request (48, 0);
    const Bytes header { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x26 };
    std::copy (header.begin(), header.end(), request.begin());
    const Bytes drumlo { 'D', 'r', 'u', 'm', 'l', 'o' };
    std::copy (drumlo.begin(), drumlo.end(), request.begin() + 17);
    request[24] = 'o';
    request.back() = 0xF7;
    EXPECT_EQ (sent(), (std::vector<Bytes> { request, categoryNamesRequest }));
    EXPECT_EQ (synth->getCategoryName (14), "Drumloo");

    // The instrument's reply carries the same block behind a format byte.
    auto reply = emptyCategoryNamesReply();
    std::copy (drumlo.begin(), drumlo.end(), reply.begin() + 18);
    reply[25] = 'o';
    receive ({ reply });
    EXPECT_EQ (synth->getCategoryName (14), "Drumloo");

    // The instrument's names win over what was sent.
    ASSERT_TRUE (synth->setUserCategoryName ("Pads", 14).wasOk());
    EXPECT_EQ (synth->getCategoryName (14), "Pads");
    receive ({ reply });
    EXPECT_EQ (synth->getCategoryName (14), "Drumloo");

    clearSent();
    CapturingLogger logger;
    EXPECT_TRUE (synth->setUserCategoryName ("Fixed", 12).failed());
    EXPECT_TRUE (synth->setUserCategoryName ("None", 17).failed());
    EXPECT_TRUE (sent().empty());
    EXPECT_EQ (logger.lines().size(), 2);
}

// Both writes send the instrument's whole set: one built from a set that never arrived
// (a lost reply, the first moments of a link, another instrument since) would erase it.
TEST_F (Requests, FavouritesAndCategoryNamesAreWrittenOnlyOverASetReceivedOnThisConnection)
{
    const auto tryFavourite = [this] { return synth->setFavourite (0, 5, true); };
    const auto tryRename = [this] { return synth->setUserCategoryName ("Keys", 13); };

    struct Case
    {
        const char* situation;
        std::function<void()> prepare;
        bool favouriteSent, renameSent;
        const char* favouriteReason;
        const char* renameReason;
    };
    const Case cases[] = {
        { "disconnected", [this] { openPorts(); }, false, false, "not connected", "not connected" },
        { "connected, nothing received yet", [this] { connect(); }, false, false, "have not arrived", "have not arrived" },
        { "connected, favourites received", [this] { connect(); receive ({ emptyFavouritesDump() }); },
          true, false, "", "have not arrived" },
        { "both received, then the link restarted",
          [this] {
              connect();
              receive ({ emptyFavouritesDump(), emptyCategoryNamesReply() });
              synth->setConnectionState (ConnectionState::DeviceInquirySent);
              synth->setConnectionState (ConnectionState::Connected);
          },
          false, false, "have not arrived", "have not arrived" },
        { "both received", [this] { connect(); receive ({ emptyFavouritesDump(), emptyCategoryNamesReply() }); },
          true, true, "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.situation);
        // A model of its own: the requests an earlier case left unanswered stay in the
        // book, and a reply would be taken as theirs.
        synth = std::make_unique<Vesk12Synth> (ports);
        c.prepare();
        clearSent();

        const auto favourite = tryFavourite();
        EXPECT_EQ (favourite.wasOk(), c.favouriteSent);
        EXPECT_TRUE (favourite.getErrorMessage().contains (c.favouriteReason)) << favourite.getErrorMessage();
        const auto writesOf = [this] (std::uint8_t command) {
            const auto all = sent();
            return std::count_if (all.begin(), all.end(), [command] (const Bytes& b) { return b.size() > 6 && b[6] == command; });
        };
        EXPECT_EQ (writesOf (0x23), c.favouriteSent ? 1 : 0);

        const auto rename = tryRename();
        EXPECT_EQ (rename.wasOk(), c.renameSent);
        EXPECT_TRUE (rename.getErrorMessage().contains (c.renameReason)) << rename.getErrorMessage();
        EXPECT_EQ (writesOf (0x26), c.renameSent ? 1 : 0);

        // While connected, a refusal asks for the set again, so that a retry can succeed.
        if (synth->isConnected() && ! c.favouriteSent)
        {
            const auto all = sent();
            EXPECT_EQ (std::count (all.begin(), all.end(), favouritesRequest), 1);
        }
    }
}

TEST_F (Requests, AProgramWrittenFromAWorkerUpdatesTheCacheOnTheMessageThread)
{
    connect();
    auto category = synth->getFlashPresetCategory (2, 5);
    receive ({ categoriesReply (2) });
    ASSERT_EQ (category.get(), 3);
    clearSent();

    part_t program = receivedProgram (42, 12);
    std::thread worker ([&] { synth->setFlashPresetData (2, 5, program); });
    worker.join();

    // Sent from the worker at once: bytes 36 and 37 go out in the instrument's form (0).
    EXPECT_EQ (sent(), std::vector<Bytes> { programDump (2, 5, 42, 12) });
    EXPECT_EQ (synth->getFlashPresetCategory (2, 5).get(), 3) << "not written by the worker";
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->getFlashPresetCategory (2, 5).get() == 12; }));

    // On the message thread it is written at once.
    synth->setFlashPresetData (2, 5, receivedProgram (42, 1));
    EXPECT_EQ (synth->getFlashPresetCategory (2, 5).get(), 1);

    // A write still on its way when the model goes finds nobody.
    std::thread late ([&] { synth->setFlashPresetData (2, 6, program); });
    late.join();
    synth.reset();
    testing_support::pumpFor (20);
}

//==============================================================================
// A program's future points into the model's flash bank. A continuation must neither
// read freed memory when the model goes before it delivers, nor read the bank on its
// worker while the message thread writes it.

TEST_F (Requests, AProgramDeliveredAfterItsModelIsGoneIsStillTheProgramReceived)
{
    connect();
    auto data = synth->getFlashPresetData (2, 5);
    receive ({ programDump (2, 5, 42, 12) });
    ASSERT_TRUE (isReady (data));

    // The application stops its workers before the model goes, but a future may still
    // be handed over later: it must not lead into the freed model.
    synth.reset();

    std::optional<part_t> delivered;
    Continuation::then<const part_t&> (std::move (data), [&] (const part_t& p) { delivered = p; }, {},
                                       Continuation::deliverOnMessageThread);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return delivered.has_value(); }));
    EXPECT_EQ (*delivered, receivedProgram (42, 12));
}

TEST_F (Requests, AProgramIsHandedOnAsItWasAnsweredWhateverTheBankReceivesMeanwhile)
{
    connect();
    auto bank = synth->getFlashPresetBank (2);

    std::vector<part_t> delivered;
    Continuation::then<const part_t&> (synth->getFlashPresetData (2, 5), [&] (const part_t& p) { delivered.push_back (p); },
                                       {}, Continuation::deliverOnMessageThread);

    // A second dump of the same program in the same tick: the bank is written again while
    // the first reply waits for the worker.
    receive ({ programDump (2, 5, 42, 12), programDump (2, 5, 43, 12) });
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! delivered.empty(); }));
    testing_support::pumpFor (30);

    ASSERT_EQ (delivered.size(), 1u);
    EXPECT_EQ (delivered[0], receivedProgram (42, 12)) << "the reply to its own request";
    EXPECT_EQ (bank->rawPresetData (5), receivedProgram (43, 12));
}

//==============================================================================
TEST_F (Requests, AFlashWriteSaysWhetherItWentOut)
{
    openPorts();
    const auto program = receivedProgram (42, 12);
    const auto failsWithLinkDown = [] (std::future<void>& result) {
        try { result.get(); }
        catch (const Vesk12Synth::LinkDown&) { return true; }
        catch (...) {}
        return false;
    };

    // Disconnected: refused at once and logged; nothing is sent or cached.
    {
        CapturingLogger logger;
        auto refused = synth->setFlashPresetData (2, 5, program);
        ASSERT_TRUE (isReady (refused));
        EXPECT_TRUE (failsWithLinkDown (refused));
        EXPECT_TRUE (logger.lines().joinIntoString ("\n").contains ("link to the instrument is down"));
        EXPECT_EQ (synth->getNumPendingMessages(), 0);
    }

    // Waiting for the handshake: it fails when the link drops before the handshake ends...
    synth->setConnectionState (ConnectionState::AppNotifySent);
    auto dropped = synth->setFlashPresetData (2, 5, program);
    EXPECT_TRUE (isPending (dropped));
    synth->setConnectionState (ConnectionState::Disconnected);
    ASSERT_TRUE (isReady (dropped));
    EXPECT_TRUE (failsWithLinkDown (dropped));

    // ... and succeeds when the dump leaves on connection.
    synth->setConnectionState (ConnectionState::AppNotifySent);
    auto queued = synth->setFlashPresetData (2, 6, program);
    EXPECT_TRUE (isPending (queued));
    synth->setConnectionState (ConnectionState::Connected);
    ASSERT_TRUE (isReady (queued));
    EXPECT_NO_THROW (queued.get());
    const auto afterConnecting = sent();
    EXPECT_EQ (std::count (afterConnecting.begin(), afterConnecting.end(), programDump (2, 6, 42, 12)), 1);
    EXPECT_EQ (std::count (afterConnecting.begin(), afterConnecting.end(), programDump (2, 5, 42, 12)), 0);

    // Connected: sent and fulfilled at once.
    clearSent();
    auto direct = synth->setFlashPresetData (2, 7, program);
    ASSERT_TRUE (isReady (direct));
    EXPECT_NO_THROW (direct.get());
    EXPECT_EQ (sent(), std::vector<Bytes> { programDump (2, 7, 42, 12) });

    auto outside = synth->setFlashPresetData (8, 0, program);
    EXPECT_THROW (outside.get(), std::out_of_range);
}
