// Requests end to end: the real synth model against the emulated instrument on
// in-memory ports. Also the emulator's side of them on its own: the replies it builds,
// byte for byte, and the writes it stores.
#include "LinkTestFixture.h"

#include "BankTestSupport.h"

#include "AppConstants.h"
#include "SysexMessages.h"
#include "Models/FlashPresetBank.h"
#include "Models/Preset.h"
#include "Models/PresetBank.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace requests_end_to_end_tests
{
using namespace synth_testing;
using namespace link_testing;
using namespace std::chrono_literals;

namespace
{
// Polls without blocking: a zero wait reports ready as soon as the promise holds either a value or
// an exception, so callers still have to call get() to tell success from failure.
template <typename T>
bool isReady (const std::future<T>& future)
{
    return future.wait_for (0s) == std::future_status::ready;
}

// Counts messages equal to the wanted one byte for byte, so a request with other arguments is not
// counted.
int countOf (const std::vector<Bytes>& messages, const Bytes& wanted)
{
    return (int) std::count (messages.begin(), messages.end(), wanted);
}

// Counts the system-exclusive messages whose command byte is the given one, whatever their
// arguments.
int countCommand (const std::vector<Bytes>& messages, std::uint8_t command)
{
    return (int) std::count_if (messages.begin(), messages.end(), [command] (const Bytes& m) {
        // Byte 6 is the command after F0, the three maker bytes, the family and the device id. The
        // size test keeps short channel messages such as program changes (C0 05) from being read
        // past their end.
        return m.size() > 6 && m[0] == 0xF0 && m[1] == 0x00 && m[6] == command;
    });
}

// Command bytes as they appear at offset 6 of the requests the model sends.
constexpr std::uint8_t kProgramNamesRequest = 0x0A;
constexpr std::uint8_t kCategoryRequest = 0x27;
constexpr std::uint8_t kProgramDumpRequest = 0x01;

class RequestsEndToEnd : public LinkFixture
{
protected:
    // The lambda returns the program by value, so the test holds a copy made under the emulator's
    // access and can compare it after the call returns.
    part_t emulatorProgram (int bank, int program)
    {
        return instrument->readEmulator ([&] (InstrumentEmulator& e) { return e.state().program (bank, program); });
    }

    /** Waits for a future that the emulator's replies will decide. */
    template <typename T>
    void awaitReply (const std::future<T>& future)
    {
        // Lets what is already in flight go through first; pumpUntil then keeps the message thread
        // running until the reply decides the future, and the assertion fails if it never does.
        settle();
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return isReady (future); }));
    }
};
} // namespace

//==============================================================================
TEST_F (RequestsEndToEnd, AfterConnectingTheEditBufferGlobalsAndPatternAreInTheImageAndTheirListenersWereTold)
{
    // Set before connecting, so the model can only learn these values through the handshake's
    // requests. The globals array starts at parameter 300, so index 31 holds parameter 331.
    // Parameter 891 is byte 0 of the edit pattern.
    instrument->withEmulator ([] (InstrumentEmulator& e) {
        e.state().editBuffer[0] = 33;
        e.state().globals[331 - 300] = 200;
        e.state().editPattern[0] = 21;
    });
    std::vector<std::uint16_t> program, global, pattern;
    // Bound before connect() so that the listeners hear the values that connecting brings in.
    auto b1 = synth->bindCallback (0, [&] (std::uint16_t v) { program.push_back (v); });
    auto b2 = synth->bindCallback (331, [&] (std::uint16_t v) { global.push_back (v); });
    auto b3 = synth->bindCallback (891, [&] (std::uint16_t v) { pattern.push_back (v); });

    connect();

    EXPECT_EQ (synth->getEditBuffer(), instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().editBuffer; }));
    // Exactly two calls are expected for parameter 0; the last one carries the 33 from the
    // instrument's edit buffer.
    EXPECT_EQ (program, (std::vector<std::uint16_t> { 0, 33 }));
    // Only the last value is checked for the global and the pattern, because more than one update
    // may reach them.
    ASSERT_FALSE (global.empty());
    EXPECT_EQ (global.back(), 200);
    ASSERT_FALSE (pattern.empty());
    EXPECT_EQ (pattern.back(), 21);
    // The burst's program request filled the current program's place in its flash bank.
    EXPECT_EQ (synth->getFlashPresetBank (0)->rawPresetData (0)[0], emulatorProgram (0, 0)[0]);
}

TEST_F (RequestsEndToEnd, AProgramAndAWholeBankArriveFromTheInstrument)
{
    instrument->withEmulator ([] (InstrumentEmulator& e) {
        // Each program of bank 5 is marked with its own index in byte 0, so a program stored in
        // the wrong place shows up in the comparison below.
        for (int p = 0; p < 128; ++p)
            e.state().program (5, p)[0] = (std::uint8_t) p;
    });
    connect();

    auto one = synth->getFlashPresetData (3, 77);
    awaitReply (one);
    EXPECT_EQ (one.get(), emulatorProgram (3, 77));

    // The progress callback may run on another thread than the test, so the list it fills is
    // guarded by a mutex.
    std::mutex lock;
    std::vector<float> progress;
    auto whole = synth->getAllFlashPresetDataForBank (5, [&] (float f) {
        const std::lock_guard<std::mutex> guard (lock);
        progress.push_back (f);
    });
    awaitReply (whole);
    EXPECT_NO_THROW (whole.get());

    const std::lock_guard<std::mutex> guard (lock);
    // One report per program: 128 rising values, the last being 128 / 128 = 1.
    ASSERT_EQ (progress.size(), 128u);
    EXPECT_TRUE (std::is_sorted (progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ (progress.back(), 1.0f);
    auto bank = synth->getFlashPresetBank (5);
    for (int p = 0; p < 128; ++p)
        EXPECT_EQ (bank->rawPresetData ((std::uint8_t) p), emulatorProgram (5, p)) << p;
}

TEST_F (RequestsEndToEnd, NamesAndCategoriesAreFetchedOncePerBank)
{
    connect();
    // Drops the handshake's traffic, so the counts below see only this test's requests.
    instrument->clearReceived();

    std::vector<std::future<std::string>> names;
    std::vector<std::future<unsigned char>> categories;
    // 128 name requests and 128 category requests for the same bank. Each kind should become one
    // bank-wide request that answers every one of them.
    for (std::uint8_t p = 0; p < 128; ++p)
    {
        names.push_back (synth->getFlashPresetName (2, p));
        categories.push_back (synth->getFlashPresetCategory (2, p));
    }
    awaitReply (categories.back());
    awaitReply (names.back());

    EXPECT_EQ (countCommand (heard(), kProgramNamesRequest), 1);
    EXPECT_EQ (countCommand (heard(), kCategoryRequest), 1);
    // The emulator names programs after the bank's letter (bank 2 is C) and the 1-based program
    // number, padded with blanks to 16 characters.
    EXPECT_EQ (names[0].get(), "Program C001    ");
    EXPECT_EQ (names[127].get(), "Program C128    ");
    for (int p = 0; p < 128; ++p)
        EXPECT_EQ (categories[(size_t) p].get(), p % 17) << p;

    // Served from the bank and the cache from now on.
    instrument->clearReceived();
    auto again = synth->getFlashPresetName (2, 64);
    auto category = synth->getFlashPresetCategory (2, 64);
    // Ready at once, without pumping: the name comes from the stored bank and the category from
    // the cache.
    ASSERT_TRUE (isReady (again));
    ASSERT_TRUE (isReady (category));
    EXPECT_EQ (again.get(), "Program C065    ");
    EXPECT_EQ (category.get(), 64 % 17);
    // Settling first makes sure that no late request is on its way before the test checks that
    // nothing was heard.
    settle();
    EXPECT_TRUE (heard().empty());

    // Another bank is a fetch of its own.
    auto otherBank = synth->getFlashPresetName (6, 0);
    // Bank 6 is lettered G. The count is 1 because the received messages were last cleared before
    // bank 6 was asked for.
    awaitReply (otherBank);
    EXPECT_EQ (otherBank.get(), "Program G001    ");
    EXPECT_EQ (countCommand (heard(), kProgramNamesRequest), 1);
}

TEST_F (RequestsEndToEnd, AnUnansweredRequestFailsAtTheTimeOutAndTheNextOneAsksAgain)
{
    // The clock that ages the requests, moved only by advance(), so the time-out boundary can be
    // reached exactly.
    LinkTimings::ManualClock clock;
    connect();
    instrument->withEmulator ([] (InstrumentEmulator& e) {
        // The emulator stays silent for both kinds of request, so only the time-out can decide the
        // futures.
        e.setReplyFault (SysexCommand::ProgramNamesRequest, InstrumentEmulator::ReplyFault::Silent);
        e.setReplyFault (SysexCommand::ProgramDumpRequest, InstrumentEmulator::ReplyFault::Silent);
    });
    instrument->clearReceived();

    auto name = synth->getFlashPresetName (1, 0);
    auto program = synth->getFlashPresetData (1, 0);
    settle();
    EXPECT_EQ (countCommand (heard(), kProgramNamesRequest), 1);

    // At exactly 15000 ms the requests are not yet stale; the time-out only drops requests
    // strictly older than that.
    clock.advance (15000ms);
    synth->removeTimedOutPromises();
    EXPECT_FALSE (isReady (name));
    EXPECT_FALSE (isReady (program));

    // At 15001 ms they are stale; pumping lets the model's own timer drop them with no explicit
    // call.
    clock.advance (1ms);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return isReady (name) && isReady (program); }));
    EXPECT_THROW (name.get(), std::future_error);
    EXPECT_THROW (program.get(), std::future_error);
    // The bank's name fetch goes back to NotFetched, possibly a little later, which is why the
    // test pumps. Only then does the next name request ask the instrument again.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->getNameFetchState (1) == FetchState::NotFetched; }));

    instrument->withEmulator ([] (InstrumentEmulator& e) {
        e.setReplyFault (SysexCommand::ProgramNamesRequest, InstrumentEmulator::ReplyFault::None);
        e.setReplyFault (SysexCommand::ProgramDumpRequest, InstrumentEmulator::ReplyFault::None);
    });
    auto nameAgain = synth->getFlashPresetName (1, 0);
    auto programAgain = synth->getFlashPresetData (1, 0);
    awaitReply (nameAgain);
    awaitReply (programAgain);
    // Two of each: the unanswered pair and the pair that was asked again, all heard since the last
    // clear.
    EXPECT_EQ (countCommand (heard(), kProgramNamesRequest), 2);
    EXPECT_EQ (countCommand (heard(), kProgramDumpRequest), 2);
    EXPECT_EQ (nameAgain.get(), "Program B001    ");
    EXPECT_EQ (programAgain.get(), emulatorProgram (1, 0));
}

TEST_F (RequestsEndToEnd, FavouritesAndUserCategoryNamesAreWrittenAndReadBack)
{
    connect();
    // Counts the change notices the model broadcasts, once they are flushed.
    ActionRecorder recorder (*synth);

    // Each change starts from the set the instrument last sent, so each is read back first.
    synth->setFavourite (2, 9, true);
    // Settling between writes lets the echo arrive, so the second write starts from the set the
    // instrument sent back.
    settle();
    synth->setFavourite (7, 127, true);
    settle();
    EXPECT_TRUE (synth->isFavourite (2, 9));
    EXPECT_TRUE (synth->isFavourite (7, 127));
    // Favourite index = bank × 128 + program: 2 × 128 + 9 = 265, which is in byte 265 / 8 = 33.
    EXPECT_TRUE (instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().favourites[(2 * 128 + 9) / 8] != 0; }));

    synth->setFavourite (2, 9, false);
    settle();
    EXPECT_FALSE (synth->isFavourite (2, 9));
    EXPECT_TRUE (synth->isFavourite (7, 127));

    synth->setUserCategoryName ("Drums", 15);
    settle();
    EXPECT_EQ (synth->getCategoryName (15), "Drums");
    // Slot 13 was not written, so it keeps the name the emulator holds.
    EXPECT_EQ (synth->getCategoryName (13), "USER1");
    EXPECT_EQ (categoryName (instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().userCategories; }), 15), "Drums");

    // Each write is told when it is sent, and again when the instrument sends it back.
    ActionRecorder::flush();
    // Three favourite writes, each told when it is sent and again on its echo, give 6; the one
    // rename gives 2.
    EXPECT_EQ (recorder.count (FavouritedPresetsChangedMessageID), 6);
    EXPECT_EQ (recorder.count (PresetCategoryStringsChangedMessageID), 2);
}

TEST_F (RequestsEndToEnd, QuickFavouriteAndCategoryWritesEachStartFromTheLastOneSent)
{
    // Each case is a burst of writes made before any echo can arrive, together with the change it
    // should make to the instrument's starting state.
    struct Case
    {
        const char* what;
        std::function<void (Vesk12Synth&)> write;                          // done before any echo arrives
        std::function<void (FavouritesSet&, UserCategoryBlock&)> expected; // applied to what the instrument held
    };
    const Case cases[] {
        { "two stars",
          [] (Vesk12Synth& s) { s.setFavourite (0, 1, true); s.setFavourite (0, 2, true); },
          [] (FavouritesSet& f, UserCategoryBlock&) { setFavouriteBit (f, 1, true); setFavouriteBit (f, 2, true); } },
        { "one star twice",
          [] (Vesk12Synth& s) { s.toggleFavourite (3, 4); s.toggleFavourite (3, 4); },
          [] (FavouritesSet&, UserCategoryBlock&) {} },
        { "two user categories",
          [] (Vesk12Synth& s) { s.setUserCategoryName ("Keys", 13); s.setUserCategoryName ("Pads", 14); },
          [] (FavouritesSet&, UserCategoryBlock& b) { setUserCategoryNameInBlock (b, "Keys", 13); setUserCategoryNameInBlock (b, "Pads", 14); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from a fresh emulator and a new connection, so an earlier case's writes
        // cannot leak into the expected set.
        instrument->reset();
        connect();
        auto favourites = instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().favourites; });
        auto names = instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().userCategories; });
        // The expected final state is the instrument's current state with the case's change
        // applied. For "one star twice" the two toggles cancel out, so nothing changes.
        c.expected (favourites, names);

        // Holding replies keeps every echo back, so the second write must build on the first
        // write's sent set and not on a stale set that would undo it.
        instrument->setHoldReplies (true);
        c.write (*synth);
        settle();
        instrument->setHoldReplies (false);
        // The held echoes are released only after the writes, so the model ends up showing
        // whatever the instrument sends back.
        instrument->releaseHeldReplies();
        settle();

        EXPECT_EQ (instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().favourites; }), favourites);
        EXPECT_EQ (instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().userCategories; }), names);
        for (int program : { 1, 2 })
            EXPECT_EQ (synth->isFavourite (0, program), isFavouriteBitSet (favourites, program)) << program;
        // Bank 3, program 4 is favourite 3 × 128 + 4 = 388.
        EXPECT_EQ (synth->isFavourite (3, 4), isFavouriteBitSet (favourites, 3 * 128 + 4));
        EXPECT_EQ (synth->getCategoryNames(), categoryNames (names));
        // Disconnecting ends the case, so the next connect() runs a full handshake.
        synth->setConnectionState (ConnectionState::Disconnected);
    }
}

TEST_F (RequestsEndToEnd, ANewInstrumentShowsNoFavouritesOrCategoryNamesButItsOwn)
{
    // Gives the instrument a set with exactly one favourite and names user slot 13, so each
    // instrument's data can be told apart.
    const auto setUp = [this] (int favourite, const char* name) {
        instrument->withEmulator ([=] (InstrumentEmulator& e) {
            e.state().favourites = {};
            setFavouriteBit (e.state().favourites, favourite, true);
            setUserCategoryNameInBlock (e.state().userCategories, name, 13);
        });
    };
    const auto emulatorFavourites = [this] { return instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().favourites; }); };
    // Neither instrument's favourite shows and slot 13 is empty, not the previous name.
    const auto shownNothing = [this] {
        for (int program : { 5, 6 })
            EXPECT_FALSE (synth->isFavourite (0, program)) << program;
        EXPECT_EQ (synth->getCategoryName (13), "");
    };

    setUp (5, "Keys");
    connect();
    ASSERT_TRUE (synth->isFavourite (0, 5));
    ASSERT_EQ (synth->getCategoryName (13), "Keys");

    // The link goes down: nothing of that instrument stays, nor does a set that arrives now.
    synth->setConnectionState (ConnectionState::Disconnected);
    shownNothing();
    // Sets that arrive while the link is down must not be shown; the test waits until they are
    // delivered and processed before checking.
    instrument->sendToApplication (createFavoritesMemDump (0, emulatorFavourites()));
    instrument->sendToApplication (createGetCategoryStrResponse (0, instrument->readEmulator ([] (InstrumentEmulator& e) {
        return e.state().userCategories;
    })));
    ASSERT_TRUE (ports->waitUntilDelivered());
    // The model's incoming queue must be empty, so the check below sees the result of handling
    // these sets.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->getNumIncomingMessages() == 0; }));
    shownNothing();

    // Another instrument connects and answers late: nothing shows until its own arrive.
    setUp (6, "Pads");
    // Holding replies lets the test step through the handshake without the favourites and names
    // replies being answered.
    instrument->setHoldReplies (true);
    // Starts the handshake without connect(), so the test controls when each reply arrives.
    openByName();
    while (! synth->isConnected()) // the handshake's replies only, one at a time
    {
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return instrument->getNumHeldReplies() > 0; }));
        instrument->releaseHeldReplies();
        ASSERT_TRUE (ports->waitUntilDelivered());
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->getNumIncomingMessages() == 0; }));
    }
    // Once connected, the requests for this instrument's favourites and names are held, so nothing
    // of either instrument may show yet.
    settle();
    shownNothing();

    instrument->setHoldReplies (false);
    // Releasing them brings in only the new instrument's set: favourite 6 and "Pads".
    instrument->releaseHeldReplies();
    settle();
    EXPECT_FALSE (synth->isFavourite (0, 5));
    EXPECT_TRUE (synth->isFavourite (0, 6));
    EXPECT_EQ (synth->getCategoryName (13), "Pads");
}

TEST_F (RequestsEndToEnd, SelectingProgramsAndPresetsReachesTheInstrument)
{
    connect();
    instrument->clearReceived();

    synth->selectProgram (2, 5);
    settle();
    // A bank select (controller 0x20, value 2), a program change to 5, then the edit buffer
    // request (command 03) and a dump request for bank 2, program 5 (command 01).
    EXPECT_EQ (heard(), (std::vector<Bytes> { { 0xB0, 0x20, 0x02 }, { 0xC0, 0x05 },
                                              { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x03, 0xF7 },
                                              { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x01, 0x02, 0x05, 0xF7 } }));
    EXPECT_EQ (synth->getEditBuffer(), emulatorProgram (2, 5)) << "the instrument's edit buffer came back";
    EXPECT_EQ (synth->getEditBufferName(), "Program C006    ");

    instrument->clearReceived();
    synth->selectPreset (*synth->getFlashPresetBank (4)->getPreset (17));
    settle();
    // Preset 17 of bank 4 is selected with a program change to 0x11.
    EXPECT_EQ (countOf (heard(), { 0xC0, 0x11 }), 1);
    EXPECT_EQ (synth->getEditBuffer(), emulatorProgram (4, 17));
    // The program that came back is also stored in its flash bank.
    EXPECT_EQ (synth->getFlashPresetBank (4)->rawPresetData (17), emulatorProgram (4, 17));

    // A file preset becomes the instrument's edit buffer.
    testing_support::TempFolder folder;
    // A default program renamed and placed in slot 9 of a bank file, so that it differs from
    // everything the emulator holds.
    part_t filed = defaultProgram();
    setProgramName (juce::String ("From a file"), filed);
    bank_testing::Programs programs {};
    programs[9] = filed;
    ASSERT_TRUE (bank_testing::writeBankFile (folder.get().getChildFile ("Filed.syx"), programs));
    auto fileBank = LocalPresetBank::forFile (folder.get().getChildFile ("Filed.syx"));
    synth->selectPreset (*fileBank->getPreset (9));
    // Waits on the emulator's side until its edit buffer equals the file's program byte for byte.
    ASSERT_TRUE (pumpUntilEmulator ([&] (InstrumentEmulator& e) { return e.state().editBuffer == filed; }));

    synth->setEditBufferName ("Renamed");
    settle();
    // The name takes 16 bytes from byte 223, padded with blanks.
    EXPECT_EQ (instrument->readEmulator ([] (InstrumentEmulator& e) {
        return juce::String (reinterpret_cast<const char*> (e.state().editBuffer.data() + 223), 16);
    }), "Renamed         ");

    synth->saveEditPatternToUserPattern (3);
    synth->setFlashPresetData (6, 100, filed);
    settle();
    const auto pattern = instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().userPatterns.at (3); });
    // The stored user pattern must equal the model's pattern parameters, which start at 891.
    for (int i = 0; i < (int) kEditPatternSize; ++i)
        EXPECT_EQ (pattern[(size_t) i], synth->getParameter (891 + i)) << i;
    EXPECT_EQ (emulatorProgram (6, 100), filed);
    // The emulator sets aside messages it cannot use; none of this traffic was set aside.
    EXPECT_TRUE (instrument->readEmulator ([] (InstrumentEmulator& e) { return e.getIgnoredMessages().empty(); }))
        << "the instrument took every message";
}

TEST_F (RequestsEndToEnd, ProgramsOfOlderFormatsAreUpgraded)
{
    connect();
    // Raw bytes as an older instrument holds them; the application upgrades what arrives.
    instrument->withEmulator ([] (InstrumentEmulator& e) {
        e.state().program (1, 10)[157] = 200; // format 4: rate -> (v >> 1) + 40
        e.state().program (1, 11)[240] = 9;   // format 1: no category byte, none kept
        e.state().program (1, 11)[241] = 3;
        e.state().editBuffer[94] = 63;        // format 3: modulation destination 63 -> 70
    });

    struct Case { int format; int program; std::size_t offset; std::uint8_t expected; };
    // Format 4 halves the rate and adds 40: 200 becomes 100 + 40 = 140. Format 1 yields 0 at byte
    // 240 and 128 at byte 241. Format 7 leaves 200 as it is.
    for (const auto& c : { Case { 4, 10, 157, 140 }, Case { 1, 11, 240, 0 }, Case { 1, 11, 241, 128 }, Case { 7, 10, 157, 200 } })
    {
        SCOPED_TRACE (testing::Message() << "format " << c.format << ", byte " << c.offset);
        // The emulator's format changes before each request, so the same program arrives in a
        // different layout each time.
        instrument->withEmulator ([&] (InstrumentEmulator& e) { e.setProgramFormat (c.format); });
        auto future = synth->getFlashPresetData (1, (std::uint8_t) c.program);
        awaitReply (future);
        EXPECT_EQ (future.get()[c.offset], c.expected);
    }

    // The edit buffer arrives in format 3, so modulation destination 63 at byte 94 reads as 70.
    instrument->withEmulator ([] (InstrumentEmulator& e) { e.setProgramFormat (3); });
    synth->requestEditBuffer();
    settle();
    EXPECT_EQ (synth->getEditBuffer()[94], 70);
}

//==============================================================================
// The emulator's side on its own.

namespace
{
// Copies the whole raw message, status bytes included, for byte-wise comparison.
Bytes bytesOfMessage (const juce::MidiMessage& m)
{
    return Bytes (m.getRawData(), m.getRawData() + m.getRawDataSize());
}

// Calls the emulator directly, with no ports and no threads, and collects the replies it returns
// at once, in order.
std::vector<Bytes> answer (InstrumentEmulator& emulator, const Bytes& request)
{
    std::vector<Bytes> result;
    for (const auto& m : emulator.receive (juce::MidiMessage (request.data(), (int) request.size())))
        result.push_back (bytesOfMessage (m));
    return result;
}
} // namespace

TEST (EmulatorRequests, NamesCategoriesAndBanksAreAnsweredInTheirLayout)
{
    InstrumentEmulator emulator;

    // A names request for bank 3.
    const auto names = answer (emulator, { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x0A, 0x03, 0xF7 });
    ASSERT_EQ (names.size(), 1u);
    // 128 names of 16 bytes make 2048 bytes, packed into 293 groups of 8 after a 9-byte header and
    // before the F7: 9 + 2344 + 1 = 2354.
    ASSERT_EQ (names[0].size(), 2354u);
    // Byte 7 is the format (7) and byte 8 the bank. Byte 9 is group 0's high-bits byte, and 'P' is
    // the first name's first character.
    EXPECT_EQ (Bytes (names[0].begin(), names[0].begin() + 11), (Bytes { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x0B, 0x07, 0x03, 0x00, 'P' }));
    EXPECT_EQ (names[0].back(), 0xF7);

    // Program 5 of bank 3 is in category 5: category byte 5 is data byte 5 of group 0.
    const auto categories = answer (emulator, { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x27, 0x03, 0xF7 });
    ASSERT_EQ (categories.size(), 1u);
    // 128 category bytes fill 19 groups: 9 + 152 + 1 = 162.
    ASSERT_EQ (categories[0].size(), 162u);
    EXPECT_EQ (Bytes (categories[0].begin(), categories[0].begin() + 16),
               (Bytes { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x28, 0x07, 0x03, 0x00, 0, 1, 2, 3, 4, 5 }));

    // A bank dump request for bank 3, programs 0 to 0x7F, which is answered with 128 separate
    // dumps.
    const auto bank = answer (emulator, { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x09, 0x03, 0x00, 0x7F, 0xF7 });
    ASSERT_EQ (bank.size(), 128u);
    for (int p = 0; p < 128; ++p)
        EXPECT_EQ (Bytes (bank[(size_t) p].begin() + 6, bank[(size_t) p].begin() + 10), (Bytes { 0x02, 0x07, 0x03, (std::uint8_t) p }));

    // Places that do not exist are not answered.
    EXPECT_TRUE (answer (emulator, { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x0A, 0x08, 0xF7 }).empty());
    EXPECT_TRUE (answer (emulator, { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x09, 0x08, 0x00, 0x7F, 0xF7 }).empty());
    EXPECT_EQ (emulator.getIgnoredMessages().size(), 2u);

    // A silent fault suppresses a reply the emulator would otherwise give.
    emulator.setReplyFault (SysexCommand::sysexCmdCategoryRequest, InstrumentEmulator::ReplyFault::Silent);
    EXPECT_TRUE (answer (emulator, { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x27, 0x03, 0xF7 }).empty());
}

TEST (EmulatorRequests, OlderFormatsCarryTheirFormatByteAndFormatOnePacksTwoHundredFortyBytes)
{
    InstrumentEmulator emulator;
    emulator.state().program (0, 1)[240] = 0x7E; // data byte 2 of group 34: offset 285
    const Bytes request { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x01, 0x00, 0x01, 0xF7 };

    // Formats 2 and 6 state their number in byte 7 and still carry program byte 240 at offset 285.
    for (int format : { 2, 6 })
    {
        emulator.setProgramFormat (format);
        const auto dump = answer (emulator, request);
        ASSERT_EQ (dump.size(), 1u);
        EXPECT_EQ (dump[0][7], format);
        EXPECT_EQ (dump[0][285], 0x7E);
    }

    emulator.setProgramFormat (1);
    const auto dump = answer (emulator, request);
    // Format 1's dump has the same length as format 7's.
    ASSERT_EQ (dump[0].size(), 291u);
    EXPECT_EQ (dump[0][7], 1);
    EXPECT_EQ (dump[0][285], 0) << "format 1 has no byte 240";

    // The edit buffer request carries no bank or program, so its reply is two bytes shorter, and
    // it follows the current format (1).
    const auto editBuffer = answer (emulator, { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x03, 0xF7 });
    ASSERT_EQ (editBuffer[0].size(), 289u);
    EXPECT_EQ (editBuffer[0][7], 1);
}

TEST (EmulatorRequests, WritesAreStoredAndNotAnswered)
{
    InstrumentEmulator emulator;

    // A program dump for bank 6, program 3: program byte 0 = 0x55 (offset 11); bytes 36
    // and 37 come as 0 (the instrument's form) and are held as 24.
    Bytes programDump (291, 0);
    // Command 02 with format 7, bank 6, program 3. Byte 10 is group 0's high bits, so program byte
    // 0 is at 11.
    const Bytes header { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x02, 0x07, 0x06, 0x03 };
    std::copy (header.begin(), header.end(), programDump.begin());
    programDump[11] = 0x55;
    programDump.back() = 0xF7;
    // A write is stored but never answered.
    EXPECT_TRUE (answer (emulator, programDump).empty());
    part_t expected {};
    expected[0] = 0x55;
    expected[36] = expected[37] = 24;
    EXPECT_EQ (emulator.state().program (6, 3), expected);

    Bytes editBuffer (289, 0);
    // The edit buffer write (command 04) has no bank or program, so program byte 0 moves to offset
    // 9.
    const Bytes editHeader { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x04, 0x07 };
    std::copy (editHeader.begin(), editHeader.end(), editBuffer.begin());
    editBuffer[9] = 0x55;
    editBuffer.back() = 0xF7;
    EXPECT_TRUE (answer (emulator, editBuffer).empty());
    EXPECT_EQ (emulator.state().editBuffer, expected);

    Bytes userPattern (90, 0);
    // The user pattern write (command 08) of format 7 names pattern 0x1F = 31. Its first data byte
    // is at offset 10.
    const Bytes patternHeader { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x08, 0x07, 0x1F };
    std::copy (patternHeader.begin(), patternHeader.end(), userPattern.begin());
    userPattern[10] = 12;
    userPattern.back() = 0xF7;
    EXPECT_TRUE (answer (emulator, userPattern).empty());
    EXPECT_EQ (emulator.state().userPatterns.at (31)[0], 12);

    Bytes favourites (161, 0);
    // The favourites write (command 23) has format 7. The first data byte, at offset 9, holds
    // favourites 0 to 7, so 0x01 is favourite 0.
    const Bytes favouritesHeader { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x23, 0x07 };
    std::copy (favouritesHeader.begin(), favouritesHeader.end(), favourites.begin());
    favourites[9] = 0x01;
    favourites.back() = 0xF7;
    EXPECT_TRUE (answer (emulator, favourites).empty());
    EXPECT_EQ (emulator.state().favourites[0], 0x01);

    Bytes categoryNames (48, 0);
    // The category names write (command 26) has no format byte, so its data starts at offset 8.
    // Block byte 0 is the first character of slot 13.
    const Bytes categoryHeader { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x26 };
    std::copy (categoryHeader.begin(), categoryHeader.end(), categoryNames.begin());
    categoryNames[8] = 'K';
    categoryNames.back() = 0xF7;
    EXPECT_TRUE (answer (emulator, categoryNames).empty());
    EXPECT_EQ (categoryName (emulator.state().userCategories, 13), "K");

    // A program dump for a place that does not exist is set aside.
    programDump[8] = 8;
    EXPECT_TRUE (answer (emulator, programDump).empty());
    EXPECT_EQ (emulator.getIgnoredMessages().size(), 1u);
}

TEST_F (RequestsEndToEnd, ABankWrittenFromAWorkerWhileGlobalsAndEditsArriveReachesTheInstrumentWhole)
{
    connect();
    std::vector<part_t> programs;
    // Every program of the bank gets a new name, so each write can be checked against what the
    // emulator stored.
    for (int p = 0; p < (int) kProgramsPerBank; ++p)
    {
        programs.push_back (emulatorProgram (0, p));
        setProgramName (juce::String ("Written ") + juce::String (p), programs.back());
    }

    // A bank save's worker writes every program (and so reads the device id and the link
    // state) while the message thread stores globals and edits, the instrument's and ours.
    std::vector<std::future<void>> results;
    std::atomic<bool> done { false };
    // The writes come from a thread other than the message thread, as a bank save's worker makes
    // them.
    std::thread worker ([&] {
        for (int p = 0; p < (int) kProgramsPerBank; ++p)
            results.push_back (synth->setFlashPresetData (5, (std::uint8_t) p, programs[(size_t) p]));
        done = true;
    });

    // At least 20 rounds, and more until the worker has queued every write, so the two threads
    // overlap throughout.
    for (int round = 0; round < 20 || ! done; ++round)
    {
        synth->requestGlobals();
        // Instrument-side and application-side changes to globals 310 and 311 travel both ways at
        // once. Parameter 226 is a character of the edit buffer's name.
        instrument->frontPanelChange (310, round % 2);
        synth->setParameter (311, (std::uint16_t) (round % 2), true);
        synth->setParameter (226, (std::uint16_t) ('a' + round % 26), true);
        // Gives the message thread one round to handle what has arrived.
        testing_support::pumpFor (1);
    }
    // After the join the worker no longer touches results, so the main thread can read it.
    worker.join();
    settle();

    for (auto& result : results)
        EXPECT_NO_THROW (result.get());
    for (int p = 0; p < (int) kProgramsPerBank; ++p)
        EXPECT_EQ (emulatorProgram (5, p), programs[(size_t) p]) << p;
    // No message in the traffic was malformed or addressed to a place that does not exist.
    EXPECT_TRUE (instrument->readEmulator ([] (InstrumentEmulator& e) { return e.getIgnoredMessages().empty(); }));
}
} // namespace requests_end_to_end_tests
