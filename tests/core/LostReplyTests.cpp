// Replies the instrument never sends, or sends late, through the real synth model and
// the emulated instrument: a request that ends unanswered costs no later reply, and no
// program or favourites set built on an old reply reaches the instrument.
#include "BankTestSupport.h"
#include "LinkTestFixture.h"

#include "Models/Continuation.h"
#include "Models/FlashPresetBank.h"
#include "Models/LocalPresetBank.h"
#include "Models/Preset.h"
#include "Models/WritesUnderWay.h"
#include "SysexMessages.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <iostream>
#include <iterator>
#include <mutex>
#include <random>

namespace lost_reply_tests
{
using namespace synth_testing;
using namespace link_testing;
using namespace bank_testing;
using namespace std::chrono_literals;

namespace
{
using Fault = InstrumentEmulator::ReplyFault;
using Fate = EmulatedInstrument::ReplyFate;

constexpr int kFavouritesChannel = 15; // MIDI channel 16, always heard
constexpr std::uint8_t kProgramDumpCommand = 0x02;

/** The reasons a bank gives for the changes it could not make. */
struct FailedChanges : PresetBank::Listener
{
    void presetChanged (PresetBank*, std::uint8_t) override {}
    void presetChangeFailed (PresetBank*, std::uint8_t, std::string reason) override { reasons.push_back (reason); }
    std::vector<std::string> reasons;
};

/** How often the synth model told of replies nobody asked for. */
struct UnaskedNotices : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { told += message == RepliesNobodyAskedForMessageID; }
    int told = 0;
};

part_t renamed (part_t program, const juce::String& name)
{
    setProgramName (name, program);
    return program;
}

bool sameButTheName (const part_t& a, const part_t& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((i < kProgramNameOffset || i >= kProgramNameOffset + kProgramNameSize + 1) && a[i] != b[i])
            return false;
    return true;
}

class LostReplies : public LinkFixture
{
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        LinkTimings::setFlashSaveIntervalMs (1); // the fixture's override restores it
    }

    /** Linked to the instrument with `content` in the program: the program's flash bank. */
    std::shared_ptr<FlashPresetBank> linkedHolding (std::uint8_t bankNumber, std::uint8_t program, const part_t& content)
    {
        instrument->withEmulator ([&] (InstrumentEmulator& e) { e.state().program (bankNumber, program) = content; });
        connect();
        return synth->getFlashPresetBank (bankNumber);
    }

    part_t emulatorProgram (int bank, int program)
    {
        return instrument->readEmulator ([&] (InstrumentEmulator& e) { return e.state().program (bank, program); });
    }

    FavouritesSet emulatorFavourites()
    {
        return instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().favourites; });
    }

    /** What the instrument says of itself, past any reply held back or dropped. */
    void fromInstrumentAtOnce (const std::vector<Bytes>& messages)
    {
        for (const auto& m : messages)
            ports->deliver (instrument->getDevices().input.identifier, messageOf (m));
        ASSERT_TRUE (ports->waitUntilDelivered());
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->getNumIncomingMessages() == 0; }));
    }

    static std::chrono::milliseconds timeout() { return std::chrono::milliseconds (LinkTimings::requestTimeoutMs()); }

    /** A write of markedProgram (1) reaches the instrument, then somebody stores
        markedProgram (2) there on the instrument itself. */
    void writeThenChangeOnTheInstrument (FlashPresetBank& bank, int bankNumber, std::uint8_t program)
    {
        auto written = bank.writePresetData (program, markedProgram (1));
        ASSERT_TRUE (settles (written));
        EXPECT_NO_THROW (written.get());
        settle();
        ASSERT_EQ (emulatorProgram (bankNumber, program), markedProgram (1));
        instrument->withEmulator ([&] (InstrumentEmulator& e) { e.state().program (bankNumber, program) = markedProgram (2); });
    }

    ScopedHome home;
};
} // namespace

//==============================================================================
TEST_F (LostReplies, ARequestLeftUnansweredCostsNoLaterReplyAndARenameKeepsTheInstrumentsSound)
{
    constexpr std::uint8_t bankNumber = 2, program = 5;
    struct Case
    {
        const char* what;
        SysexCommand request;
        Fault fault;
        std::function<void (FlashPresetBank&)> ask;
    };
    const Case cases[] {
        { "a program never sent", SysexCommand::ProgramDumpRequest, Fault::Silent,
          [] (FlashPresetBank& b) { (void) b.getPresetData (program); } },
        { "a program that cannot be read", SysexCommand::ProgramDumpRequest, Fault::Truncated,
          [] (FlashPresetBank& b) { (void) b.getPresetData (program); } },
        { "the names never sent", SysexCommand::ProgramNamesRequest, Fault::Silent,
          [] (FlashPresetBank& b) { (void) b.getPresetName (program); } },
        { "the whole bank never sent", SysexCommand::BankDumpRequest, Fault::Silent,
          [] (FlashPresetBank& b) { (void) b.load ({}); } },
    };

    for (const auto& c : cases)
        for (const bool overBeforeTheWrite : { true, false })
        {
            SCOPED_TRACE (testing::Message() << c.what << (overBeforeTheWrite ? ", timed out before the write" : ", still awaited"));
            instrument->reset();
            connect();
            auto bank = synth->getFlashPresetBank (bankNumber);
            LinkTimings::ManualClock clock;

            instrument->withEmulator ([&] (InstrumentEmulator& e) { e.setReplyFault (c.request, c.fault); });
            c.ask (*bank);
            settle();
            instrument->withEmulator ([&] (InstrumentEmulator& e) { e.setReplyFault (c.request, Fault::None); });

            // Later a write of the program reaches the instrument, and somebody stores
            // another sound there on the instrument itself.
            clock.advance (overBeforeTheWrite ? timeout() + 1ms : timeout() / 2);
            synth->removeTimedOutPromises();
            writeThenChangeOnTheInstrument (*bank, bankNumber, program);
            if (HasFatalFailure())
                return;

            // The next read gets the instrument's sound, at the latest once the first
            // request is over.
            auto read = bank->getPresetData (program);
            settle();
            clock.advance (timeout() / 2 + 1ms);
            synth->removeTimedOutPromises();
            ASSERT_TRUE (settles (read));
            EXPECT_EQ (read.get(), markedProgram (2));
            EXPECT_EQ (bank->rawPresetData (program), markedProgram (2));

            // A rename changes the name of that sound and nothing else.
            bank->setPresetName (program, "Renamed");
            ASSERT_TRUE (pumpUntilEmulator ([&] (InstrumentEmulator& e) { return e.state().program (bankNumber, program) != markedProgram (2); }));
            EXPECT_EQ (emulatorProgram (bankNumber, program), renamed (markedProgram (2), "Renamed"));
            synth->setConnectionState (ConnectionState::Disconnected);
        }
}

TEST_F (LostReplies, ALateReplyToAReadFromBeforeAWriteIsNotStoredAndTheNextOneIs)
{
    constexpr std::uint8_t bankNumber = 3, program = 9;
    connect();
    auto bank = synth->getFlashPresetBank (bankNumber);

    // Both reads are answered late, in order: the first with what the instrument held
    // before the write, the second with what it holds after it.
    instrument->setHoldReplies (true);
    auto first = bank->getPresetData (program);
    auto written = bank->writePresetData (program, markedProgram (1));
    ASSERT_TRUE (settles (written));
    settle();
    instrument->withEmulator ([&] (InstrumentEmulator& e) { e.state().program (bankNumber, program) = markedProgram (2); });
    auto second = bank->getPresetData (program);
    settle();
    ASSERT_EQ (instrument->getNumHeldReplies(), 2);

    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies (1);
    settle();
    EXPECT_EQ (bank->rawPresetData (program), markedProgram (1)) << "not the program the write replaced";
    instrument->releaseHeldReplies();
    settle();
    ASSERT_TRUE (settles (first));
    ASSERT_TRUE (settles (second));
    EXPECT_NO_THROW (first.get());
    EXPECT_EQ (second.get(), markedProgram (2));
    EXPECT_EQ (bank->rawPresetData (program), markedProgram (2));
}

TEST_F (LostReplies, AReplyThatMayAnswerARequestFromBeforeAWriteIsAskedForAgainAndTheLaterOneIsAnswered)
{
    constexpr std::uint8_t bankNumber = 4, program = 7;
    const auto nameOf = [] (const part_t& p) { return std::string (reinterpret_cast<const char*> (p.data() + kProgramNameOffset), kProgramNameSize); };
    const auto requestsHeard = [this] (SysexCommand command) {
        const auto all = heard();
        return std::count_if (all.begin(), all.end(), [command] (const Bytes& m) { return m.size() > 6 && m[6] == (std::uint8_t) command; });
    };

    for (const bool names : { false, true })
    {
        SCOPED_TRACE (names ? "the names" : "a program");
        instrument->reset();
        connect();
        auto bank = synth->getFlashPresetBank (bankNumber);
        LinkTimings::ManualClock clock;
        const auto request = names ? SysexCommand::ProgramNamesRequest : SysexCommand::ProgramDumpRequest;

        // The first request's reply is lost.
        instrument->setReplyFilter ([] (const juce::MidiMessage&) { return Fate::Drop; });
        std::future<std::string> firstName;
        if (names)
            firstName = bank->getPresetName (program);
        else
            (void) bank->getPresetData (program);
        settle();
        instrument->setReplyFilter ({});

        // A write reaches the instrument, and then somebody stores another sound there on
        // the instrument itself.
        clock.advance (timeout() / 2);
        writeThenChangeOnTheInstrument (*bank, bankNumber, program);
        if (HasFatalFailure())
            return;

        // Asked again while the first request is still in the book: the reply may answer
        // either. Taken as the older one's, it is not stored, and the later request is
        // sent again; the reply to that one is the later request's, long before any
        // time-out.
        instrument->clearReceived();
        std::future<const part_t&> read;
        if (names)
            synth->getAllFlashPresetNamesForBank (bankNumber);
        else
            read = bank->getPresetData (program);
        settle();
        EXPECT_EQ (requestsHeard (request), 2) << "asked again";
        if (names)
        {
            EXPECT_EQ (nameOf (bank->rawPresetData (program)), nameOf (markedProgram (2)));
            auto name = bank->getPresetName (program);
            ASSERT_TRUE (settles (name));
            EXPECT_EQ (name.get(), nameOf (markedProgram (2)));
        }
        else
        {
            EXPECT_EQ (bank->rawPresetData (program), markedProgram (2));
            ASSERT_TRUE (settles (read));
            EXPECT_EQ (read.get(), markedProgram (2));
        }
        synth->setConnectionState (ConnectionState::Disconnected);
    }
}

TEST_F (LostReplies, TheInstrumentsOwnFavouritesRequestJustBeforeAClickIsNoEchoOfIt)
{
    instrument->withEmulator ([] (InstrumentEmulator& e) { e.state().favourites = {}; });
    connect();
    instrument->setHoldReplies (true);

    // The instrument asks to have its favourites read, and a star is clicked before
    // the set arrives.
    fromInstrumentAtOnce (nrpn (kFavouritesChannel, Vesk12Synth::kFavouritesRequestParameter, 1));
    settle();
    ASSERT_EQ (instrument->getNumHeldReplies(), 1);
    ASSERT_TRUE (synth->toggleFavourite (0, 1).wasOk());
    settle();
    ASSERT_EQ (instrument->getNumHeldReplies(), 2);

    // The set from before the click arrives; another star is clicked while the
    // click's echo is still on its way.
    instrument->releaseHeldReplies (1);
    settle();
    ASSERT_TRUE (synth->toggleFavourite (0, 2).wasOk());
    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();
    settle();

    FavouritesSet expected {};
    setFavouriteBit (expected, 1, true);
    setFavouriteBit (expected, 2, true);
    EXPECT_EQ (emulatorFavourites(), expected);
    EXPECT_TRUE (synth->isFavourite (0, 1));
    EXPECT_TRUE (synth->isFavourite (0, 2));
}

//==============================================================================
// Each way the bookkeeping of the past went wrong, made to happen: replies dropped, or
// held and released in order, with time moved by hand.
namespace
{
constexpr std::uint8_t kProgramReply = 0x02, kNamesReply = 0x0B, kFavouritesReply = 0x23;
constexpr std::uint8_t kAppNotifyCommand = 0x00;

class RepliesAstray : public LostReplies
{
protected:
    /** The fates of the next replies of a command, in order; later ones are delivered. */
    void planReplies (std::uint8_t command, std::vector<Fate> fates)
    {
        {
            const std::lock_guard<std::mutex> guard (plan->lock);
            auto& queue = plan->next[command];
            queue.insert (queue.end(), fates.begin(), fates.end());
        }
        instrument->setReplyFilter ([plan = plan] (const juce::MidiMessage& reply) {
            const std::lock_guard<std::mutex> guard (plan->lock);
            auto& queue = plan->next[reply.getRawData()[6]];
            if (queue.empty())
                return Fate::Deliver;
            const auto fate = queue.front();
            queue.pop_front();
            return fate;
        });
    }

    /** Time passes: requests older than the time-out fail their callers, and what that
        sets off is handled. */
    void timePasses (std::chrono::milliseconds step)
    {
        clock.advance (step);
        synth->removeTimedOutPromises();
        settleEverything();
    }

    /** The link comes to rest, and the continuations whose futures are ready run (others
        may still wait for a reply or a time-out). */
    void settleEverything()
    {
        for (int round = 0; round < 3; ++round)
        {
            settle();
            testing_support::pumpFor (30);
        }
        settle();
    }

    /** Every request has ended: every continuation runs to its end. */
    void settleToTheEnd()
    {
        clock.advance (timeout() + 1ms);
        synth->removeTimedOutPromises();
        ASSERT_TRUE (testing_support::pumpUntil ([] { return Continuation::workerCount() == 0; }));
        settleEverything();
    }

    std::future<void> write (FlashPresetBank& bank, std::uint8_t program, const part_t& content)
    {
        auto written = bank.writePresetData (program, content);
        settle();
        return written;
    }

    long countHeard (std::uint8_t command) const
    {
        const auto all = heard();
        return std::count_if (all.begin(), all.end(), [command] (const Bytes& m) { return m.size() > 6 && m[6] == command; });
    }

    static std::string nameOf (const part_t& p)
    {
        return std::string (reinterpret_cast<const char*> (p.data() + kProgramNameOffset), kProgramNameSize);
    }

    /** The instrument's program with a category of its own, so a stale category shows. */
    part_t withCategory (std::uint8_t marker, std::uint8_t category)
    {
        auto program = markedProgram (marker);
        program[kCategoryOffset] = category;
        return program;
    }

    struct Plan
    {
        std::mutex lock;
        std::map<std::uint8_t, std::deque<Fate>> next;
    };
    std::shared_ptr<Plan> plan = std::make_shared<Plan>();
    LinkTimings::ManualClock clock;
};
} // namespace

TEST_F (RepliesAstray, LostRepliesAloneNeverLetARenameWriteAnOlderProgramBack)
{
    constexpr std::uint8_t bankNumber = 2, program = 11;
    connect();
    auto bank = synth->getFlashPresetBank (bankNumber);

    // A read whose reply is lost, a read, a write, a read, a second write, and a rename
    // whose own fetch is lost.
    planReplies (kProgramReply, { Fate::Drop });
    (void) bank->getPresetData (program);
    settle();
    (void) bank->getPresetData (program);
    settle();
    ASSERT_TRUE (settles (write (*bank, program, markedProgram (1))));
    (void) bank->getPresetData (program);
    settle();
    ASSERT_TRUE (settles (write (*bank, program, markedProgram (2))));
    timePasses (timeout() / 2);
    planReplies (kProgramReply, { Fate::Drop });
    bank->setPresetName (program, "Renamed");
    settle();

    // The reads end unanswered, then the rename's fetch.
    timePasses (timeout() / 2 + 1ms);
    settleToTheEnd();
    const auto held = emulatorProgram (bankNumber, program);
    EXPECT_TRUE (held == markedProgram (2) || held == renamed (markedProgram (2), "Renamed")) << "program " << (int) held[0];
    EXPECT_NE (held, renamed (markedProgram (1), "Renamed")) << "the first write's sound came back";
}

TEST_F (RepliesAstray, ALateReplyIsNeverTakenForTheAnswerOfANewerRequest)
{
    constexpr std::uint8_t bankNumber = 3, program = 4;
    for (const bool ownReplyLost : { false, true })
    {
        SCOPED_TRACE (ownReplyLost ? "late within its time-out, the rename's own reply lost" : "late past its time-out");
        instrument->reset();
        auto bank = linkedHolding (bankNumber, program, markedProgram (7));

        // A read's reply is late; meanwhile a write reaches the instrument and a rename is asked for.
        planReplies (kProgramReply, ownReplyLost ? std::vector<Fate> { Fate::Hold, Fate::Drop } : std::vector<Fate> { Fate::Hold });
        (void) bank->getPresetData (program);
        settle();
        timePasses (ownReplyLost ? timeout() / 2 : timeout() + 1ms);
        ASSERT_TRUE (settles (write (*bank, program, markedProgram (1))));
        bank->setPresetName (program, "Renamed");
        settle();

        instrument->releaseHeldReplies();
        settleEverything();
        timePasses (timeout() / 2 + 1ms);
        settleToTheEnd();
        EXPECT_EQ (emulatorProgram (bankNumber, program), renamed (markedProgram (1), "Renamed"));
        synth->setConnectionState (ConnectionState::Disconnected);
    }
}

TEST_F (RepliesAstray, AReplyNobodyWaitsForNeverPutsBackTheProgramAWriteReplaced)
{
    constexpr std::uint8_t bankNumber = 5, program = 20;
    const auto written = withCategory (1, 9);
    for (const bool resync : { false, true })
    {
        SCOPED_TRACE (resync ? "the link resynchronised meanwhile" : "the read timed out meanwhile");
        instrument->reset();
        auto bank = linkedHolding (bankNumber, program, withCategory (6, 2));
        auto category = synth->getFlashPresetCategory (bankNumber, program);
        settle();
        ASSERT_TRUE (settles (category));
        ASSERT_EQ (category.get(), 2);

        instrument->setHoldReplies (true);
        (void) bank->getPresetData (program);
        settle();
        if (! resync)
            timePasses (timeout() + 1ms);
        ASSERT_TRUE (settles (write (*bank, program, written)));
        if (resync)
            synth->startHandshake();

        instrument->setHoldReplies (false);
        instrument->releaseHeldReplies();
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
        settleEverything();

        EXPECT_EQ (bank->rawPresetData (program), written);
        auto name = bank->getPresetName (program);
        auto categoryNow = synth->getFlashPresetCategory (bankNumber, program);
        settle();
        ASSERT_TRUE (settles (name));
        ASSERT_TRUE (settles (categoryNow));
        EXPECT_EQ (name.get(), nameOf (written));
        EXPECT_EQ (categoryNow.get(), 9);
        synth->setConnectionState (ConnectionState::Disconnected);
    }
}

TEST_F (RepliesAstray, ACategoryReplyAskedForBeforeAWriteNeverUndoesTheWritesCategory)
{
    constexpr std::uint8_t bankNumber = 6, program = 30;
    auto bank = linkedHolding (bankNumber, program, withCategory (6, 2));

    // Ordinary latency: the categories are on their way while the write leaves.
    instrument->setHoldReplies (true);
    auto asked = synth->getFlashPresetCategory (bankNumber, program);
    settle();
    ASSERT_TRUE (settles (write (*bank, program, withCategory (1, 9))));
    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();
    settleEverything();

    ASSERT_TRUE (settles (asked));
    EXPECT_EQ (asked.get(), 9);
    auto now = synth->getFlashPresetCategory (bankNumber, program);
    ASSERT_TRUE (settles (now));
    EXPECT_EQ (now.get(), 9);
}

TEST_F (RepliesAstray, ALateNamesReplyFromBeforeAWriteIsNotShownWhenTheLaterOneIsLost)
{
    constexpr std::uint8_t bankNumber = 7, program = 40;
    auto bank = linkedHolding (bankNumber, program, markedProgram (6));

    planReplies (kNamesReply, { Fate::Hold, Fate::Drop });
    (void) bank->getPresetName (program);
    settle();
    timePasses (timeout() / 2);
    ASSERT_TRUE (settles (write (*bank, program, markedProgram (1))));
    synth->getAllFlashPresetNamesForBank (bankNumber); // its reply is lost
    settle();
    instrument->releaseHeldReplies();
    settleEverything();
    timePasses (timeout() / 2 + 1ms);
    settleToTheEnd();

    EXPECT_EQ (nameOf (bank->rawPresetData (program)), nameOf (markedProgram (1)));
    auto name = bank->getPresetName (program);
    settle();
    ASSERT_TRUE (settles (name));
    EXPECT_EQ (name.get(), nameOf (markedProgram (1)));
}

TEST_F (RepliesAstray, AnEditBufferGlobalsOrPatternReplyFromBeforeAnEditNeverUndoesIt)
{
    struct Case
    {
        const char* what;
        int parameter;
        void (Vesk12Synth::* ask)();
    };
    const Case cases[] {
        { "the edit buffer", 7, &Vesk12Synth::requestEditBuffer },
        { "the globals", 327, &Vesk12Synth::requestGlobals },
        { "the edit pattern", 892, &Vesk12Synth::requestEditPattern },
    };
    connect();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto before = (std::uint16_t) synth->getParameter (c.parameter);
        const auto edited = (std::uint16_t) (before == 0 ? 1 : before - 1);
        RecordingListener listener (c.parameter);
        synth->addParameterListener (&listener);

        // The instrument's reply is on its way when the user changes the value.
        instrument->setHoldReplies (true);
        (synth.get()->*c.ask)();
        settle();
        synth->setParameter (c.parameter, edited, true);
        instrument->setHoldReplies (false);
        instrument->releaseHeldReplies();
        settleEverything();

        EXPECT_EQ (synth->getParameter (c.parameter), edited);
        EXPECT_EQ (std::count (listener.values.begin(), listener.values.end(), before), 0) << "the old value came back on screen";
        EXPECT_EQ (instrument->readEmulator ([&] (InstrumentEmulator& e) { return (int) *e.state().parameter (c.parameter); }), (int) edited);
        synth->removeParameterListener (&listener);
    }
}

TEST_F (RepliesAstray, AStarWhoseEchoComesAfterItsRequestTimedOutIsKeptByTheNextClick)
{
    instrument->withEmulator ([] (InstrumentEmulator& e) { e.state().favourites = {}; });
    connect();

    instrument->setHoldReplies (true);
    ASSERT_TRUE (synth->toggleFavourite (0, 1).wasOk());
    settle();
    timePasses (timeout() + 1ms);
    ASSERT_TRUE (synth->toggleFavourite (0, 2).wasOk());
    settle();

    // The first click's echo arrives, long after its request timed out; another star is
    // clicked before the rest arrive.
    instrument->releaseHeldReplies (1);
    settle();
    ASSERT_TRUE (synth->toggleFavourite (0, 3).wasOk());
    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();
    settleEverything();

    FavouritesSet expected {};
    for (const int star : { 1, 2, 3 })
    {
        setFavouriteBit (expected, star, true);
        EXPECT_TRUE (synth->isFavourite (0, star)) << "star " << star;
    }
    EXPECT_EQ (emulatorFavourites(), expected);
}

TEST_F (RepliesAstray, AStarWhoseEchoIsLostShowsAsSentAndIsAskedForAgain)
{
    instrument->withEmulator ([] (InstrumentEmulator& e) { e.state().favourites = {}; });
    connect();
    instrument->clearReceived();

    planReplies (kFavouritesReply, { Fate::Drop });
    ASSERT_TRUE (synth->toggleFavourite (1, 5).wasOk());
    settle();
    EXPECT_TRUE (synth->isFavourite (1, 5)) << "shown as the instrument now holds it";
    EXPECT_EQ (countHeard (0x22), 1);

    timePasses (timeout() + 1ms);
    EXPECT_EQ (countHeard (0x22), 2) << "the echo is asked for again";
    EXPECT_TRUE (synth->isFavourite (1, 5));

    // A click on it now turns it off, as the user sees it.
    ASSERT_TRUE (synth->toggleFavourite (1, 5).wasOk());
    settleEverything();
    EXPECT_FALSE (synth->isFavourite (1, 5));
    EXPECT_EQ (emulatorFavourites(), FavouritesSet {});
}

TEST_F (RepliesAstray, AReadTheInstrumentAnsweredSucceedsThoughAnOlderRequestWentUnanswered)
{
    constexpr std::uint8_t bankNumber = 1, program = 99;
    connect();
    auto bank = synth->getFlashPresetBank (bankNumber);

    planReplies (kProgramReply, { Fate::Drop });
    (void) bank->getPresetData (program);
    settle();
    ASSERT_TRUE (settles (write (*bank, program, markedProgram (1))));
    bank->setPresetName (program, "Renamed");
    settleEverything();
    EXPECT_EQ (emulatorProgram (bankNumber, program), renamed (markedProgram (1), "Renamed")) << "before any time-out";

    settleToTheEnd();
    EXPECT_EQ (emulatorProgram (bankNumber, program), renamed (markedProgram (1), "Renamed"));
}

//==============================================================================
// A request counts from when it leaves: messages waiting for the link across a resync or
// a relink, a book that had to forget, connection data whose reply is lost, and the
// messages a healthy link needs.
namespace
{
bool isProgramDumpReply (const juce::MidiMessage& m)
{
    return isMakerSysex (m) && getSysexCommand (m) == SysexCommand::ProgramDumpResponse;
}

class RequestsInFlight : public RepliesAstray
{
protected:
    /** A bank file of this name in the bank folder, holding the programs, opened and
        read; null when it could not be written or read. */
    std::shared_ptr<LocalPresetBank> loadedBankFile (const juce::String& name, const Programs& programs)
    {
        const auto file = home.bankFolder().getChildFile (name);
        if (! writeBankFile (file, programs))
            return nullptr;
        auto bank = LocalPresetBank::forFile (file);
        auto loaded = bank->load ({});
        return settles (loaded) ? bank : nullptr;
    }

    /** Program dumps come late; the next Identity Reply is lost when `handshakeLost`. */
    void programRepliesLate (bool handshakeLost)
    {
        instrument->setReplyFilter ([handshakeLost] (const juce::MidiMessage& m) {
            if (isUniversalSysex (m))
                return handshakeLost ? Fate::Drop : Fate::Deliver;
            return isProgramDumpReply (m) ? Fate::Hold : Fate::Deliver;
        });
    }

    /** The output port goes and comes back (another port picked and this one again). */
    void relinkOutput()
    {
        synth->setOutputDevice (-1, false);
        ASSERT_EQ (synth->getConnectionState(), ConnectionState::Disconnected);
        synth->setOutputDeviceByName (kInstrumentName, false);
        ASSERT_EQ (synth->getConnectionState(), ConnectionState::DeviceInquirySent);
    }

    void resyncAndWait()
    {
        synth->startHandshake();
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
        settleEverything();
    }

    /** A read that remembers what its caller got, read on the message thread. */
    struct Read
    {
        std::shared_ptr<std::optional<part_t>> got = std::make_shared<std::optional<part_t>>();
        std::shared_ptr<bool> ended = std::make_shared<bool> (false);
    };
    Read read (FlashPresetBank& bank, std::uint8_t program)
    {
        Read r;
        Continuation::then<const part_t&> (
            bank.getPresetData (program), [got = r.got, ended = r.ended] (const part_t& p) { *got = p; *ended = true; },
            [ended = r.ended] { *ended = true; }, Continuation::deliverOnMessageThread);
        return r;
    }

    /** Linked to an instrument holding marker 5 in the program; then every reply is
        held, Resync is pressed twice and the first Identity Reply let through: it sends
        the second handshake's AppNotify. */
    std::shared_ptr<FlashPresetBank> resyncTwiceWithRepliesLate (std::uint8_t bankNumber, std::uint8_t program)
    {
        auto bank = linkedHolding (bankNumber, program, markedProgram (5));
        instrument->setHoldReplies (true);
        synth->startHandshake();
        synth->startHandshake();
        settle();
        instrument->releaseHeldReplies (1);
        settle();
        return bank;
    }

    /** The held replies come one at a time until the link shows connected. */
    void releaseOneAtATimeUntilConnected()
    {
        while (! synth->isConnected() && instrument->getNumHeldReplies() > 0)
        {
            instrument->releaseHeldReplies (1);
            settle();
        }
        ASSERT_TRUE (synth->isConnected());
    }

    /** Every reply is held: a read and a write of the program, time passes, the output
        goes and comes back, and the program is read on the new link once every held reply
        has come. The read is answered (no reply of the old link proved it lost) with what
        the instrument holds, as the bank shows; the write was told stored only if it
        reached the instrument. */
    void readAndWriteThenReadOnTheNextLink (FlashPresetBank& bank, std::uint8_t bankNumber, std::uint8_t program,
                                            std::chrono::milliseconds meanwhile)
    {
        (void) bank.getPresetData (program);
        auto written = write (bank, program, markedProgram (1));
        if (meanwhile > 0ms)
            timePasses (meanwhile);
        relinkOutput();
        if (HasFatalFailure())
            return;
        auto asked = read (bank, program);
        instrument->setHoldReplies (false);
        instrument->releaseHeldReplies();
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return *asked.ended; }));
        settleEverything();

        ASSERT_TRUE (settles (written));
        bool stored = true;
        try
        {
            written.get();
        }
        catch (...)
        {
            stored = false;
        }
        const auto held = emulatorProgram (bankNumber, program);
        EXPECT_EQ (held == markedProgram (1), stored);
        ASSERT_TRUE (asked.got->has_value()) << "the old link's replies were taken for the new link's";
        EXPECT_EQ (**asked.got, held) << "handed the old link's reply as current";
        EXPECT_EQ (bank.rawPresetData (program), held);
    }
};
} // namespace

TEST_F (RequestsInFlight, AReadOrRenameAcrossAResyncIsNeverHandedAWriteThatWaitsForTheLink)
{
    constexpr std::uint8_t bankNumber = 6, program = 30;
    for (const bool rename : { false, true })
    {
        SCOPED_TRACE (rename ? "a rename" : "a read");
        instrument->reset();
        auto bank = linkedHolding (bankNumber, program, markedProgram (5));

        // The read's reply is late; Resync is pressed, and its Identity Reply is lost.
        programRepliesLate (true);
        Read asked;
        if (rename)
            bank->setPresetName (program, "Renamed");
        else
            asked = read (*bank, program);
        settle();
        synth->startHandshake();
        settle();

        // A write waits for the link; the read's reply arrives meanwhile.
        auto written = bank->writePresetData (program, markedProgram (1));
        timePasses (timeout() * 2 / 3);
        instrument->releaseHeldReplies();
        settleEverything();
        if (! rename)
        {
            ASSERT_TRUE (testing_support::pumpUntil ([&] { return *asked.ended; }));
            ASSERT_TRUE (asked.got->has_value());
            EXPECT_EQ (**asked.got, markedProgram (5)) << "handed a program the instrument was never sent";
        }

        // The link never came up in time: the write fails, and says so.
        timePasses (timeout() / 3 + 1ms);
        ASSERT_TRUE (settles (written));
        EXPECT_ANY_THROW (written.get());

        // A later Resync lets whatever still waits leave: the instrument never gets the
        // failed write's sound, under any name.
        instrument->setReplyFilter ({});
        resyncAndWait();
        const auto held = emulatorProgram (bankNumber, program);
        EXPECT_TRUE (sameButTheName (held, markedProgram (5))) << "the instrument's sound was replaced";
        if (rename)
        {
            EXPECT_EQ (held, renamed (markedProgram (5), "Renamed"));
        }
        EXPECT_EQ (bank->rawPresetData (program), held);
        synth->setConnectionState (ConnectionState::Disconnected);
    }
}

TEST_F (RequestsInFlight, AfterTheOutputGoesAndComesBackAReplyOfTheOldLinkAnswersNoRequestOfTheNewOne)
{
    constexpr std::uint8_t bankNumber = 2, program = 17;
    enum class Then { read, rename, names };
    for (const auto then : { Then::read, Then::rename, Then::names })
    {
        SCOPED_TRACE (then == Then::read ? "a read" : then == Then::rename ? "a rename" : "the names");
        instrument->reset();
        auto bank = linkedHolding (bankNumber, program, markedProgram (5));

        // Asked before a write reaches the instrument; the reply is on its way when the
        // output port goes. For the names, the instrument's panel changes the program
        // after the write.
        instrument->setHoldReplies (true);
        if (then == Then::names)
        {
            ASSERT_TRUE (settles (write (*bank, program, markedProgram (1))));
            synth->getAllFlashPresetNamesForBank (bankNumber);
            settle();
            instrument->withEmulator ([&] (InstrumentEmulator& e) { e.state().program (bankNumber, program) = markedProgram (2); });
        }
        else
        {
            (void) bank->getPresetData (program);
            settle();
            ASSERT_TRUE (settles (write (*bank, program, markedProgram (1))));
        }
        relinkOutput();
        if (HasFatalFailure())
            return;

        // Asked again while the new link comes up.
        Read asked;
        std::future<std::string> name;
        if (then == Then::read)
            asked = read (*bank, program);
        else if (then == Then::rename)
            bank->setPresetName (program, "Renamed");
        else
            name = bank->getPresetName (program);

        instrument->setHoldReplies (false);
        instrument->releaseHeldReplies();
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
        settleEverything();

        const auto held = emulatorProgram (bankNumber, program);
        switch (then)
        {
            case Then::read:
                ASSERT_TRUE (testing_support::pumpUntil ([&] { return *asked.ended; }));
                ASSERT_TRUE (asked.got->has_value());
                EXPECT_EQ (**asked.got, markedProgram (1)) << "got the program the write replaced";
                EXPECT_EQ (bank->rawPresetData (program), markedProgram (1));
                break;
            case Then::rename:
                EXPECT_EQ (held, renamed (markedProgram (1), "Renamed")) << "wrote the replaced program back";
                break;
            case Then::names:
            {
                ASSERT_TRUE (settles (name));
                auto again = bank->getPresetName (program);
                ASSERT_TRUE (settles (again));
                EXPECT_EQ (again.get(), nameOf (markedProgram (2))) << "the list keeps a name the instrument no longer holds";
                break;
            }
        }
        synth->setConnectionState (ConnectionState::Disconnected);
    }
}

TEST_F (RequestsInFlight, AnAnswerToAnAppNotifyOfAnEarlierLinkNeverConnectsTheNextOne)
{
    constexpr std::uint8_t bankNumber = 3, program = 40;
    auto bank = linkedHolding (bankNumber, program, markedProgram (5));

    // Resync twice in quick succession: the first Identity Reply sends the AppNotify, the
    // second adds nothing, and the answer connects.
    instrument->setHoldReplies (true);
    synth->startHandshake();
    synth->startHandshake();
    settle();
    instrument->releaseHeldReplies (2);
    settle();
    ASSERT_EQ (instrument->getNumHeldReplies(), 1) << "one AppNotify, answered";
    instrument->releaseHeldReplies (1);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settle();

    // A read whose reply is late, a write that reaches the instrument, and the output
    // goes and comes back while the read's reply is on its way.
    (void) bank->getPresetData (program);
    settle();
    ASSERT_TRUE (settles (write (*bank, program, markedProgram (1))));
    relinkOutput();
    if (HasFatalFailure())
        return;

    // A read on the new link gets the program written.
    auto asked = read (*bank, program);
    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return *asked.ended; }));
    ASSERT_TRUE (asked.got->has_value());
    EXPECT_EQ (**asked.got, markedProgram (1)) << "handed the old link's reply as current";
    settleEverything();
    EXPECT_EQ (bank->rawPresetData (program), markedProgram (1));
    EXPECT_EQ (emulatorProgram (bankNumber, program), markedProgram (1));
}

TEST_F (RequestsInFlight, AnAnswerToAnAppNotifyOfAnEarlierHandshakeNeverConnectsOneThatSentItsOwn)
{
    constexpr std::uint8_t bankNumber = 3, program = 41;
    // Resync pressed three times while every reply is late: the first Identity Reply
    // sends the second handshake's AppNotify, the second one the third's; the answer to
    // the second handshake's AppNotify arrives first.
    auto bank = resyncTwiceWithRepliesLate (bankNumber, program);
    synth->startHandshake();
    settle();
    instrument->releaseHeldReplies (1);
    settle();
    instrument->releaseHeldReplies (1);
    settle();
    EXPECT_FALSE (synth->isConnected()) << "connected by the answer to an earlier handshake";

    // A read and a write of the program; the output goes and comes back while the rest
    // is on its way, and the program is read on the new link.
    readAndWriteThenReadOnTheNextLink (*bank, bankNumber, program, 0ms);
}

TEST_F (RequestsInFlight, AnAnswerToTheHandshakeHeldPastTheTimeOutIsStillTheOldOnesAndNeverConnectsALaterLink)
{
    constexpr std::uint8_t bankNumber = 3, program = 42;
    // Resync pressed twice while every reply is late: the first Identity Reply sends the
    // second handshake's AppNotify, and the rest stays on its way past the time-out.
    auto bank = resyncTwiceWithRepliesLate (bankNumber, program);
    ASSERT_EQ (instrument->getNumHeldReplies(), 2) << "the second Identity Reply and the AppNotify's answer";
    timePasses (timeout() + 1ms);

    // The output goes and comes back; the late Identity Reply makes the new handshake send
    // its AppNotify, and the late answer to the earlier one arrives.
    relinkOutput();
    if (HasFatalFailure())
        return;
    instrument->releaseHeldReplies (2);
    settle();
    EXPECT_FALSE (synth->isConnected()) << "connected by an answer to an earlier handshake's AppNotify";

    // A read and a write of the program, then the output goes and comes back again past
    // the time-out while the rest is on its way, and the program is read on the new link.
    readAndWriteThenReadOnTheNextLink (*bank, bankNumber, program, timeout() + 1ms);
    EXPECT_TRUE (synth->isConnected());
}

TEST_F (RequestsInFlight, HandshakeAnswersLostOnTheWayKeepNoLaterHandshakeFromConnecting)
{
    // planReplies goes by byte 6: the maker's id in an Identity Reply, the command in an
    // AppNotifyResponse.
    constexpr std::uint8_t identityReply = 0x3F, appNotifyReply = 0x10;
    connect();

    // A Resync whose Identity Reply is lost, then one whose AppNotify's answer is lost,
    // then one more at once: no time-out passes in between.
    planReplies (identityReply, { Fate::Drop });
    planReplies (appNotifyReply, { Fate::Drop });
    synth->startHandshake();
    settle();
    ASSERT_EQ (synth->getConnectionState(), ConnectionState::DeviceInquirySent);
    synth->startHandshake();
    settle();
    ASSERT_EQ (synth->getConnectionState(), ConnectionState::AppNotifySent);
    synth->startHandshake();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settle();

    // The connection's replies prove the lost answer lost: the next Resync needs one
    // AppNotify again.
    instrument->clearReceived();
    synth->startHandshake();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settle();
    EXPECT_EQ (countHeard (kAppNotifyCommand), 1);
}

TEST_F (RequestsInFlight, ManyResyncsWhoseRepliesAreAllHeldConnectOnceTheyArriveAndAskNoMore)
{
    for (const int resyncs : { 10, 63, 64, 65, 70 })
    {
        SCOPED_TRACE (testing::Message() << resyncs << " Resyncs");
        instrument->reset();
        connect();

        // Every reply is held while Resync is pressed again and again; then they all come.
        instrument->setHoldReplies (true);
        for (int i = 0; i < resyncs; ++i)
            synth->startHandshake();
        settle();
        instrument->clearReceived();
        instrument->setHoldReplies (false);
        instrument->releaseHeldReplies();
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); })) << "the instrument answered everything";
        settle();

        // One AppNotify was all it took, and none left after it.
        EXPECT_EQ (countHeard (kAppNotifyCommand), 1);
        EXPECT_TRUE (synth->isConnected());
        synth->setConnectionState (ConnectionState::Disconnected);
    }
}

TEST_F (RequestsInFlight, AnIdentityReplyDrawnByAnotherProgramNeverLetsAnOldLinksAnswerConnectTheNextOne)
{
    constexpr std::uint8_t bankNumber = 3, program = 43;
    // Resync pressed twice while every reply is late; another program on the computer
    // asks every device on the port who it is between the two Identity Replies.
    auto bank = resyncTwiceWithRepliesLate (bankNumber, program);
    instrument->fromAnotherProgram (createDeviceInquiry (kAllDevices));
    releaseOneAtATimeUntilConnected();
    if (HasFatalFailure())
        return;

    // A read whose reply is late and a write that reaches the instrument; the output goes
    // and comes back while the rest is on its way, and it arrives one reply at a time.
    (void) bank->getPresetData (program);
    settle();
    auto written = write (*bank, program, markedProgram (1));
    ASSERT_TRUE (settles (written));
    EXPECT_NO_THROW (written.get());
    relinkOutput();
    if (HasFatalFailure())
        return;

    // As soon as the link shows connected, the program is read and renamed.
    releaseOneAtATimeUntilConnected();
    if (HasFatalFailure())
        return;
    auto asked = read (*bank, program);
    bank->setPresetName (program, "Renamed");
    settle();
    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return *asked.ended; }));
    settleEverything();

    ASSERT_TRUE (asked.got->has_value()) << "the read failed though the instrument answered it";
    EXPECT_EQ (**asked.got, markedProgram (1)) << "handed the program the write replaced";
    ASSERT_TRUE (pumpUntilEmulator ([&] (InstrumentEmulator& e) { return e.state().program (bankNumber, program) != markedProgram (1); }));
    EXPECT_EQ (emulatorProgram (bankNumber, program), renamed (markedProgram (1), "Renamed")) << "wrote the replaced program back";
    EXPECT_EQ (bank->rawPresetData (program), renamed (markedProgram (1), "Renamed"));
}

TEST_F (RequestsInFlight, AnotherProgramsHandshakeDuringARelinkNeverLetsAnOldReplyUndoAWrite)
{
    constexpr std::uint8_t bankNumber = 6, program = 30;
    enum class Relink { output, input, resync };
    for (const auto relink : { Relink::output, Relink::input, Relink::resync })
    {
        SCOPED_TRACE (relink == Relink::output ? "the output relinked" : relink == Relink::input ? "the input relinked" : "a Resync");
        instrument->reset();
        auto bank = linkedHolding (bankNumber, program, markedProgram (5));

        // With every reply late, another program on the port runs a handshake of its own,
        // then the program is read and the link goes and comes back.
        instrument->setHoldReplies (true);
        instrument->fromAnotherProgram (createDeviceInquiry (kAllDevices));
        instrument->fromAnotherProgram (createAppNotify (synth->getDeviceId()));
        (void) bank->getPresetData (program);
        settle();
        switch (relink)
        {
            case Relink::output:
                relinkOutput();
                break;
            case Relink::input:
                synth->setInputDevice (-1, false);
                synth->setInputDeviceByName (kInstrumentName, false);
                ASSERT_EQ (synth->getConnectionState(), ConnectionState::DeviceInquirySent);
                break;
            case Relink::resync:
                synth->startHandshake();
                break;
        }
        if (HasFatalFailure())
            return;
        settle();

        // As soon as the link shows connected, the program is written and renamed; the
        // old read's reply is still on its way.
        releaseOneAtATimeUntilConnected();
        if (HasFatalFailure())
            return;
        auto written = bank->writePresetData (program, markedProgram (1));
        bank->setPresetName (program, "Renamed");
        settle();
        instrument->setHoldReplies (false);
        instrument->releaseHeldReplies();
        settleEverything();

        ASSERT_TRUE (settles (written));
        EXPECT_NO_THROW (written.get());
        const auto newName = nameOf (renamed (markedProgram (1), "Renamed"));
        ASSERT_TRUE (pumpUntilEmulator ([&] (InstrumentEmulator& e) { return nameOf (e.state().program (bankNumber, program)) == newName; }));
        EXPECT_EQ (emulatorProgram (bankNumber, program), renamed (markedProgram (1), "Renamed")) << "wrote the replaced program back";
        EXPECT_EQ (bank->rawPresetData (program), renamed (markedProgram (1), "Renamed"));
        EXPECT_TRUE (synth->heardRepliesNobodyAskedFor()) << "our own AppNotify's answer came after another's connected the link";
        synth->setConnectionState (ConnectionState::Disconnected);
    }
}

TEST_F (RequestsInFlight, ARenameAskedOfOneUnitFailsOnTheNextOneLinkedAndChangesNothing)
{
    constexpr std::uint8_t bankNumber = 3, program = 12;
    FailedChanges told;
    const juce::String otherName = "Sorvanta12 (2)";
    EmulatedInstrument other (ports, otherName);
    other.withEmulator ([&] (InstrumentEmulator& e) { e.state().program (bankNumber, program) = markedProgram (9); });
    const auto otherProgram = [&] { return other.readEmulator ([&] (InstrumentEmulator& e) { return e.state().program (bankNumber, program); }); };
    const auto settleBoth = [&] {
        for (int round = 0; round < 3; ++round)
        {
            settle();
            testing_support::pumpFor (30);
        }
    };

    // A rename on this unit, its read's reply held; the unit goes quiet for good and the
    // other unit's ports are picked, the input first: the same program is read while the
    // link to the other comes up.
    auto bank = linkedHolding (bankNumber, program, markedProgram (5));
    bank->addListener (&told);
    instrument->setHoldReplies (true);
    bank->setPresetName (program, "Renamed");
    settle();
    synth->setInputDeviceByName (otherName, false);
    auto asked = read (*bank, program);
    synth->setOutputDeviceByName (otherName, false);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected() && *asked.ended; }));
    settleBoth();

    EXPECT_EQ (otherProgram(), markedProgram (9)) << "the rename asked of one unit changed the other";
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return ! told.reasons.empty(); })) << "the rename was not told to have failed";
    ASSERT_TRUE (asked.got->has_value()) << "the read asked of the unit linked now failed";
    EXPECT_EQ (**asked.got, markedProgram (9));
    EXPECT_EQ (bank->rawPresetData (program), markedProgram (9));
    EXPECT_FALSE (synth->heardRepliesNobodyAskedFor());
    bank->removeListener (&told);
}

TEST_F (RequestsInFlight, AChangeBuiltOnOneUnitsAnswerNeverReachesAnotherLinkedBeforeItsWriteLeaves)
{
    constexpr std::uint8_t bankNumber = 3, program = 12, category = 9;
    ASSERT_NE (markedProgram (5)[kCategoryOffset], category);
    enum class Change { rename, category, writeBehindARename };
    enum class Relink { twoUnits, anotherUnitAnswersFirst, anotherUnitAllAtOnce, sameUnitResync, sameOutputAgain };
    struct Case
    {
        const char* what;
        Relink relink;
        bool anotherUnit;
    };
    const Case relinks[] {
        { "another unit's output, A's replies, then its input", Relink::twoUnits, true },
        { "one port pair, another device id after a Resync, the read's reply first", Relink::anotherUnitAnswersFirst, true },
        { "one port pair, another device id after a Resync, every reply at once", Relink::anotherUnitAllAtOnce, true },
        { "a Resync of the same unit", Relink::sameUnitResync, false },
        { "the same output picked again", Relink::sameOutputAgain, false },
    };
    const juce::String otherName = "Sorvanta12 (2)";
    EmulatedInstrument other (ports, otherName);
    const auto otherProgram = [&] { return other.readEmulator ([&] (InstrumentEmulator& e) { return e.state().program (bankNumber, program); }); };

    for (const auto change : { Change::rename, Change::category, Change::writeBehindARename })
        for (const auto& relink : relinks)
        {
            SCOPED_TRACE (testing::Message() << (change == Change::rename ? "a rename" : change == Change::category ? "a category change" : "a write behind a rename")
                                             << ", " << relink.what);
            instrument->reset();
            other.reset();
            const auto id = instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().deviceId(); });
            const auto anotherId = (std::uint8_t) (id == 0 ? 1 : id - 1);
            other.withEmulator ([&] (InstrumentEmulator& e) {
                e.state().setDeviceId (anotherId);
                e.state().program (bankNumber, program) = markedProgram (9);
            });
            auto bank = linkedHolding (bankNumber, program, markedProgram (5));
            FailedChanges told;
            bank->addListener (&told);

            // The change is asked of the unit linked now; its read's reply is late.
            instrument->setHoldReplies (true);
            std::optional<std::future<void>> written;
            part_t asked = markedProgram (5);
            switch (change)
            {
                case Change::rename:
                    bank->setPresetName (program, "Renamed");
                    asked = renamed (asked, "Renamed");
                    break;
                case Change::category:
                    bank->setPresetCategory (program, category);
                    asked[kCategoryOffset] = category;
                    break;
                case Change::writeBehindARename:
                    bank->setPresetName (program, "Renamed");
                    written = bank->writePresetData (program, markedProgram (1));
                    asked = markedProgram (1);
                    break;
            }
            settle();
            clock.advance (1ms);

            // The link goes elsewhere, or comes back to the same unit, while the reply is
            // on its way; the change's write is made once the reply arrives.
            const auto onePairAnotherUnit = [&] {
                instrument->withEmulator ([&] (InstrumentEmulator& e) {
                    e.state().setDeviceId (anotherId);
                    e.state().program (bankNumber, program) = markedProgram (9);
                });
                synth->startHandshake();
                settle();
            };
            const auto releaseAndWaitForTheWrite = [&] (int replies) {
                instrument->setHoldReplies (false);
                instrument->releaseHeldReplies (replies);
                ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->getNumPendingMessages() > 0; }))
                    << "the change's write never waited for the link";
            };
            switch (relink.relink)
            {
                case Relink::twoUnits:
                    synth->setOutputDeviceByName (otherName, false);
                    settle();
                    releaseAndWaitForTheWrite (1);
                    synth->setInputDeviceByName (otherName, false);
                    break;
                case Relink::anotherUnitAnswersFirst:
                    onePairAnotherUnit();
                    releaseAndWaitForTheWrite (1);
                    break;
                case Relink::anotherUnitAllAtOnce:
                    onePairAnotherUnit();
                    break;
                case Relink::sameUnitResync:
                    synth->startHandshake();
                    settle();
                    break;
                case Relink::sameOutputAgain:
                    relinkOutput();
                    break;
            }
            if (HasFatalFailure())
                return;
            instrument->setHoldReplies (false);
            instrument->releaseHeldReplies();
            ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected() && ! bank->hasWritesUnderWay(); }));
            settleEverything();

            const auto linkedNow = relink.relink == Relink::twoUnits ? otherProgram() : emulatorProgram (bankNumber, program);
            if (relink.anotherUnit)
            {
                EXPECT_EQ (linkedNow, markedProgram (9)) << "what was asked of one unit changed another";
                if (relink.relink == Relink::twoUnits)
                {
                    EXPECT_EQ (emulatorProgram (bankNumber, program), markedProgram (5));
                }
                EXPECT_FALSE (told.reasons.empty()) << "the change was not told to have failed";
                EXPECT_NE (bank->rawPresetData (program), asked) << "the list shows a change that was not stored";
                if (written.has_value())
                {
                    ASSERT_TRUE (settles (*written));
                    EXPECT_ANY_THROW (written->get());
                }
            }
            else
            {
                // The everyday relink: the change lands on the unit it was asked of.
                EXPECT_EQ (linkedNow, asked);
                EXPECT_TRUE (told.reasons.empty()) << (told.reasons.empty() ? "" : told.reasons[0]);
                EXPECT_EQ (bank->rawPresetData (program), asked);
                if (written.has_value())
                {
                    ASSERT_TRUE (settles (*written));
                    EXPECT_NO_THROW (written->get());
                }
            }
            bank->removeListener (&told);
            synth->setConnectionState (ConnectionState::Disconnected);
        }
}

TEST_F (RequestsInFlight, AProgramTheUnitBeforeSentWhileTheLinkCameUpIsNeverWrittenBackIntoTheNextOne)
{
    // A change writes what its read brought a moment after the read's reply: by then the
    // next unit may have connected. Its write is asked here once the link is up.
    constexpr std::uint8_t bankNumber = 3, program = 12;
    struct Case
    {
        const char* what;
        bool anotherUnit, answeredWhileLinking;
    };
    const Case cases[] {
        { "another unit, the reply on its way across the Resync", true, true },
        { "the same unit, the reply on its way across the Resync", false, true },
        { "another unit, the program read before the Resync (a copy kept in a file, say)", true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        instrument->reset();
        auto bank = linkedHolding (bankNumber, program, markedProgram (5));
        instrument->setHoldReplies (c.answeredWhileLinking);
        auto asked = read (*bank, program);
        settle();
        if (! c.answeredWhileLinking)
        {
            ASSERT_TRUE (testing_support::pumpUntil ([&] { return *asked.ended; }));
        }
        if (c.anotherUnit)
            instrument->withEmulator ([&] (InstrumentEmulator& e) {
                e.state().setDeviceId ((std::uint8_t) ((e.state().deviceId() + 1) % 16));
                e.state().program (bankNumber, program) = markedProgram (9);
            });
        synth->startHandshake();
        settle();
        instrument->setHoldReplies (false);
        if (c.answeredWhileLinking)
        {
            instrument->releaseHeldReplies (1);
            ASSERT_TRUE (testing_support::pumpUntil ([&] { return *asked.ended; }));
            ASSERT_TRUE (asked.got->has_value());
            ASSERT_EQ (**asked.got, markedProgram (5));
        }
        instrument->releaseHeldReplies();
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected() && *asked.ended; }));
        settleEverything();

        auto written = synth->setFlashPresetData (bankNumber, program, renamed (markedProgram (5), "Renamed"));
        ASSERT_TRUE (settles (written));
        settleEverything();
        const bool sentOn = ! c.anotherUnit || ! c.answeredWhileLinking;
        if (sentOn)
        {
            EXPECT_NO_THROW (written.get());
            EXPECT_EQ (emulatorProgram (bankNumber, program), renamed (markedProgram (5), "Renamed"));
        }
        else
        {
            EXPECT_ANY_THROW (written.get());
            EXPECT_EQ (emulatorProgram (bankNumber, program), markedProgram (9)) << "the unit before's program written into this one";
        }
        synth->setConnectionState (ConnectionState::Disconnected);
    }
}

TEST_F (RequestsInFlight, OurAppNotifysLateAnswerThroughTheInputPickedAgainIsNoOtherProgramsReply)
{
    connect();
    auto bank = synth->getFlashPresetBank (2);

    // Resync with every reply late: the Identity Reply comes and our AppNotify leaves,
    // then the input is picked again before its answer arrives.
    instrument->setHoldReplies (true);
    synth->startHandshake();
    settle();
    instrument->releaseHeldReplies (1);
    settle();
    ASSERT_EQ (synth->getConnectionState(), ConnectionState::AppNotifySent);
    synth->setInputDevice (-1, false);
    synth->setInputDeviceByName (kInstrumentName, false);
    settle();
    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settleEverything();
    auto asked = read (*bank, 4);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return *asked.ended; }));
    settleEverything();

    EXPECT_TRUE (asked.got->has_value());
    EXPECT_FALSE (synth->heardRepliesNobodyAskedFor()) << "our own AppNotify's answer was told as another program's";
}

TEST_F (RequestsInFlight, RepliesToAnotherProgramsRequestsAreToldOncePerConnection)
{
    UnaskedNotices notices;
    connect();
    synth->addActionListener (&notices);
    auto bank = synth->getFlashPresetBank (4);

    // Our own reads, with their replies late, and a Resync tell nothing.
    instrument->setHoldReplies (true);
    auto asked = read (*bank, 21);
    (void) bank->getPresetName (3);
    settle();
    synth->startHandshake();
    settle();
    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected() && *asked.ended; }));
    settleEverything();
    EXPECT_TRUE (asked.got->has_value());
    EXPECT_EQ (notices.told, 0);

    // Another program on the port reads a program, the names of its bank, then the
    // program again: each reply reaches us too.
    const auto id = synth->getDeviceId();
    for (const auto& request : { createProgramDumpRequest (id, 4, 21), createProgramNamesRequest (id, 4),
                                 createProgramDumpRequest (id, 4, 21) })
    {
        instrument->fromAnotherProgram (request);
        settle();
    }
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return notices.told > 0; }));
    settleEverything();
    EXPECT_EQ (notices.told, 1) << "told once per connection";
    EXPECT_TRUE (synth->heardRepliesNobodyAskedFor());

    // The next connection tells its own.
    synth->startHandshake();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settleEverything();
    EXPECT_FALSE (synth->heardRepliesNobodyAskedFor());
    EXPECT_EQ (notices.told, 1);
    instrument->fromAnotherProgram (createProgramDumpRequest (id, 2, 7));
    settle();
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return notices.told == 2; }));
    synth->removeActionListener (&notices);
}

TEST_F (RequestsInFlight, ALateAnswerToTheHandshakeNeverSetsBackAProgramPickedOnceConnected)
{
    // Resync pressed twice while every reply is late; the replies come one at a time, and
    // the user picks a program as soon as the link shows connected.
    (void) resyncTwiceWithRepliesLate (0, 0);
    releaseOneAtATimeUntilConnected();
    if (HasFatalFailure())
        return;
    synth->selectProgram (3, 7);
    settle();
    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();
    settle();

    ASSERT_TRUE (synth->isConnected());
    EXPECT_EQ (synth->getCurrentBank(), 3);
    EXPECT_EQ (synth->getCurrentProgram(), 7);
}

TEST_F (RequestsInFlight, ALostReplyOfAnotherRequestHoldsUpNoReadOrRenameOfAProgramJustWritten)
{
    constexpr std::uint8_t bankNumber = 4, otherBank = 6, program = 12;
    for (const auto asked : { 0ms, 50ms, 1000ms, 7000ms })
        for (const bool rename : { false, true })
        {
            SCOPED_TRACE (testing::Message() << (rename ? "a rename" : "a read") << ", the lost request " << asked.count()
                                             << " ms before");
            instrument->reset();
            auto bank = linkedHolding (bankNumber, program, markedProgram (5));

            // The names of another bank are asked for and their reply is lost; a while later
            // the program is written, then read or renamed, and the instrument answers at once.
            planReplies (kNamesReply, { Fate::Drop });
            (void) synth->getFlashPresetBank (otherBank)->getPresetName (0);
            settle();
            if (asked > 0ms)
                timePasses (asked);
            auto written = write (*bank, program, markedProgram (1));
            ASSERT_TRUE (settles (written));
            EXPECT_NO_THROW (written.get());
            Read got;
            if (rename)
                bank->setPresetName (program, "Renamed");
            else
                got = read (*bank, program);
            settle();

            // The link's clock stands still from here: the answer is taken without waiting
            // for any time-out.
            if (rename)
            {
                EXPECT_TRUE (pumpUntilEmulator ([&] (InstrumentEmulator& e) {
                    return e.state().program (bankNumber, program) == renamed (markedProgram (1), "Renamed");
                })) << "the rename waited for the other request's time-out";
            }
            else
            {
                ASSERT_TRUE (testing_support::pumpUntil ([&] { return *got.ended; })) << "the read waited for the other request's time-out";
                ASSERT_TRUE (got.got->has_value()) << "the read failed though the instrument answered it";
                EXPECT_EQ (**got.got, markedProgram (1));
            }
            settleEverything();
            synth->setConnectionState (ConnectionState::Disconnected);
        }
}

TEST_F (RequestsInFlight, ARenameAndACopyIntoTheSameSlotLandInTheOrderAsked)
{
    constexpr std::uint8_t bankNumber = 5, program = 21;
    auto source = loadedBankFile ("Source.syx", markedPrograms (150));
    ASSERT_NE (source, nullptr);
    const auto copied = source->rawPresetData (3);

    for (const bool renameFirst : { true, false })
    {
        SCOPED_TRACE (renameFirst ? "a rename, then a copy" : "a copy, then a rename");
        instrument->reset();
        auto bank = linkedHolding (bankNumber, program, markedProgram (5));

        ASSERT_FALSE (bank->hasWritesUnderWay());

        // The rename's read is answered late.
        instrument->setHoldReplies (true);
        std::future<void> copy;
        if (renameFirst)
        {
            bank->setPresetName (program, "Renamed");
            settle();
            copy = Preset::copyData (*source->getPreset (3), *bank->getPreset (program));
        }
        else
        {
            copy = Preset::copyData (*source->getPreset (3), *bank->getPreset (program));
            ASSERT_TRUE (settles (copy));
            bank->setPresetName (program, "Renamed");
        }
        settleEverything();
        instrument->setHoldReplies (false);
        instrument->releaseHeldReplies();
        settleEverything();
        ASSERT_TRUE (settles (copy));
        EXPECT_NO_THROW (copy.get());
        settleEverything();

        // The one asked for last stands.
        const auto expected = renameFirst ? copied : renamed (copied, "Renamed");
        EXPECT_EQ (emulatorProgram (bankNumber, program), expected);
        EXPECT_EQ (bank->rawPresetData (program), expected);
        synth->setConnectionState (ConnectionState::Disconnected);
    }
}

namespace
{
/** What a user may ask of a flash program once a copy into it is under way. */
enum class LaterChange
{
    reset,
    rename,
    category,
    copy
};

const char* describeChange (LaterChange change)
{
    switch (change)
    {
        case LaterChange::reset:    return "a Reset";
        case LaterChange::rename:   return "a rename";
        case LaterChange::category: return "a category change";
        case LaterChange::copy:     return "another copy";
    }
    return "";
}

constexpr std::uint8_t kLaterCategory = 7;
constexpr std::uint8_t kLaterCopySlot = 9;

/** Asks the change of the preset; another copy comes from `copySource`'s program 9 and
    its future is returned. */
std::future<void> askChange (LaterChange change, Preset& preset, PresetBank& copySource)
{
    switch (change)
    {
        case LaterChange::reset:    preset.reset(); break;
        case LaterChange::rename:   preset.setName ("Renamed"); break;
        case LaterChange::category: preset.setCategory (kLaterCategory); break;
        case LaterChange::copy:     return Preset::copyData (*copySource.getPreset (kLaterCopySlot), preset);
    }
    return {};
}

/** A program as a failure tells it: its marker, name and category. */
std::string summary (const part_t& program)
{
    return "\"" + std::string (reinterpret_cast<const char*> (program.data() + kProgramNameOffset), kProgramNameSize) + "\" (marker "
         + std::to_string (program[0]) + ", category " + std::to_string (program[kCategoryOffset]) + ")";
}

/** What the change leaves of a program that held `before`. */
part_t changed (LaterChange change, const part_t& before, const part_t& copied)
{
    switch (change)
    {
        case LaterChange::reset:    return defaultProgram();
        case LaterChange::rename:   return renamed (before, "Renamed");
        case LaterChange::category:
        {
            auto program = before;
            program[kCategoryOffset] = kLaterCategory;
            return program;
        }
        case LaterChange::copy:     return copied;
    }
    return before;
}
} // namespace

TEST_F (RequestsInFlight, AChangeAskedAfterACopyIntoAFlashProgramLandsAfterTheCopyWhenItsSourceComes)
{
    // Copy B4 into F32, or a bank file's program, then change F32 before the source is here.
    constexpr std::uint8_t sourceBank = 1, sourceProgram = 3, bankNumber = 5, program = 31;
    auto fileSource = loadedBankFile ("Source.syx", markedPrograms (150));
    ASSERT_NE (fileSource, nullptr);
    const auto fromFlash = markedProgram (60), fromFile = fileSource->rawPresetData (sourceProgram),
               laterCopy = fileSource->rawPresetData (kLaterCopySlot);

    enum class Source { flashLate, flashLost, fileInTheSameTurn };
    for (const auto source : { Source::flashLate, Source::flashLost, Source::fileInTheSameTurn })
        for (const auto change : { LaterChange::reset, LaterChange::rename, LaterChange::category, LaterChange::copy })
        {
            SCOPED_TRACE (testing::Message() << describeChange (change) << " after a copy from "
                                             << (source == Source::flashLate ? "flash, its program late"
                                                 : source == Source::flashLost ? "flash, its program lost"
                                                                               : "a bank file, in the same turn"));
            instrument->reset();
            instrument->withEmulator ([&] (InstrumentEmulator& e) { e.state().program (sourceBank, sourceProgram) = fromFlash; });
            auto bank = linkedHolding (bankNumber, program, markedProgram (5));
            FailedChanges told;
            bank->addListener (&told);
            auto destination = bank->getPreset (program);

            const bool fromTheInstrument = source != Source::fileInTheSameTurn;
            if (fromTheInstrument)
                planReplies (kProgramReply, { source == Source::flashLate ? Fate::Hold : Fate::Drop });
            auto copy = Preset::copyData (fromTheInstrument ? *synth->getFlashPresetBank (sourceBank)->getPreset (sourceProgram)
                                                            : *fileSource->getPreset (sourceProgram),
                                          *destination);
            if (fromTheInstrument)
                settleEverything();
            auto second = askChange (change, *destination, *fileSource);
            settleEverything();
            if (source == Source::flashLost)
                timePasses (timeout() + 1ms);
            instrument->releaseHeldReplies();

            ASSERT_TRUE (settles (copy));
            const bool copied = source != Source::flashLost;
            if (copied)
                EXPECT_NO_THROW (copy.get());
            else
                EXPECT_THROW (copy.get(), std::runtime_error) << "the copy whose source never came is told as failed";
            if (second.valid())
            {
                ASSERT_TRUE (settles (second));
                EXPECT_NO_THROW (second.get());
            }
            ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! bank->hasWritesUnderWay(); }));
            settleEverything();

            // The change asked last stands, on the instrument and in the list.
            const auto before = ! copied ? markedProgram (5) : source == Source::flashLate ? fromFlash : fromFile;
            const auto expected = changed (change, before, laterCopy);
            EXPECT_TRUE (emulatorProgram (bankNumber, program) == expected) << "the instrument holds " << summary (emulatorProgram (bankNumber, program));
            EXPECT_TRUE (bank->rawPresetData (program) == expected) << "the list shows " << summary (bank->rawPresetData (program));
            EXPECT_TRUE (told.reasons.empty());
            bank->removeListener (&told);
            synth->setConnectionState (ConnectionState::Disconnected);
        }
}

namespace
{
/** What a user may ask of a flash program at once after a copy out of it. */
enum class SourceChange
{
    save,
    reset,
    copyIntoIt,
    rename
};

const char* describeSourceChange (SourceChange change)
{
    switch (change)
    {
        case SourceChange::save:       return "a save into the source";
        case SourceChange::reset:      return "a Reset of the source";
        case SourceChange::copyIntoIt: return "a copy into the source";
        case SourceChange::rename:     return "a rename of the source";
    }
    return "";
}
} // namespace

TEST_F (RequestsInFlight, ACopyOutOfAFlashProgramHoldsItAsTheListShowedItThoughTheSourceIsChangedAtOnce)
{
    // B4 holds a precious sound; it is copied into F32 or a bank file's program 10 to keep
    // it, and at once B4 is saved over, reset, copied into or renamed.
    constexpr std::uint8_t sourceBank = 1, sourceProgram = 3, bankNumber = 5, program = 31, fileSlot = 10;
    const auto precious = renamed (markedProgram (60), "Precious");
    const auto saved = renamed (markedProgram (61), "Saved Over");
    auto other = loadedBankFile ("Other.syx", markedPrograms (170));
    ASSERT_NE (other, nullptr);

    for (const bool late : { false, true })
        for (const bool intoFlash : { true, false })
            for (const auto change : { SourceChange::save, SourceChange::reset, SourceChange::copyIntoIt, SourceChange::rename })
            {
                SCOPED_TRACE (testing::Message() << describeSourceChange (change) << " after a copy into " << (intoFlash ? "flash" : "a bank file")
                                                 << (late ? ", the source's reply late" : ", the source's reply at once"));
                instrument->reset();
                instrument->withEmulator ([&] (InstrumentEmulator& e) { e.state().program (sourceBank, sourceProgram) = precious; });
                auto bank = linkedHolding (bankNumber, program, markedProgram (5));
                auto file = loadedBankFile ("Backup.syx", markedPrograms (90));
                ASSERT_NE (file, nullptr);
                auto source = synth->getFlashPresetBank (sourceBank)->getPreset (sourceProgram);
                auto destination = intoFlash ? bank->getPreset (program) : file->getPreset (fileSlot);

                if (late)
                    planReplies (kProgramReply, { Fate::Hold });
                auto copy = Preset::copyData (*source, *destination);
                std::future<void> second;
                switch (change)
                {
                    case SourceChange::save:       source->setData (saved); break;
                    case SourceChange::reset:      source->reset(); break;
                    case SourceChange::copyIntoIt: second = Preset::copyData (*other->getPreset (kLaterCopySlot), *source); break;
                    case SourceChange::rename:     source->setName ("Renamed"); break;
                }
                settleEverything();
                instrument->releaseHeldReplies();

                ASSERT_TRUE (settles (copy));
                EXPECT_NO_THROW (copy.get());
                if (second.valid())
                {
                    ASSERT_TRUE (settles (second));
                    EXPECT_NO_THROW (second.get());
                }
                ASSERT_TRUE (testing_support::pumpUntil ([&] {
                    return ! bank->hasWritesUnderWay() && ! synth->getFlashPresetBank (sourceBank)->hasWritesUnderWay();
                }));
                settleEverything();

                // The backup holds the precious sound; the source holds the change.
                const auto backup = intoFlash ? emulatorProgram (bankNumber, program) : file->rawPresetData (fileSlot);
                EXPECT_TRUE (backup == precious) << "the copy holds " << summary (backup);
                if (intoFlash)
                {
                    EXPECT_TRUE (bank->rawPresetData (program) == precious) << "the list shows " << summary (bank->rawPresetData (program));
                }
                const auto changedSource = change == SourceChange::save    ? saved
                                         : change == SourceChange::reset   ? defaultProgram()
                                         : change == SourceChange::rename  ? renamed (precious, "Renamed")
                                                                           : other->rawPresetData (kLaterCopySlot);
                EXPECT_TRUE (emulatorProgram (sourceBank, sourceProgram) == changedSource)
                    << "the source holds " << summary (emulatorProgram (sourceBank, sourceProgram));
                synth->setConnectionState (ConnectionState::Disconnected);
            }
}

TEST_F (RequestsInFlight, ACopyOutOfAProgramWhoseChangeIsStillQueuedCopiesTheChangeTheListShows)
{
    // A1 is copied into B2 with its reply late; B2 is reset or renamed (the list shows it at
    // once), then B2 is copied into C3 or a bank file's program 10.
    constexpr std::uint8_t bankA = 0, bankB = 1, bankC = 2, programA = 0, programB = 1, programC = 2, fileSlot = 10;
    const auto fromA = renamed (markedProgram (60), "From A");

    for (const bool intoFlash : { true, false })
        for (const bool reset : { true, false })
        {
            SCOPED_TRACE (testing::Message() << (reset ? "a Reset" : "a rename") << " queued, then a copy into " << (intoFlash ? "flash" : "a bank file"));
            instrument->reset();
            instrument->withEmulator ([&] (InstrumentEmulator& e) {
                e.state().program (bankA, programA) = fromA;
                e.state().program (bankB, programB) = markedProgram (5);
            });
            connect();
            auto file = loadedBankFile ("Backup.syx", markedPrograms (90));
            ASSERT_NE (file, nullptr);
            auto b = synth->getFlashPresetBank (bankB)->getPreset (programB);
            auto destination = intoFlash ? synth->getFlashPresetBank (bankC)->getPreset (programC) : file->getPreset (fileSlot);

            planReplies (kProgramReply, { Fate::Hold });
            auto first = Preset::copyData (*synth->getFlashPresetBank (bankA)->getPreset (programA), *b);
            if (reset)
                b->reset();
            else
                b->setName ("Renamed");
            auto second = Preset::copyData (*b, *destination);
            settleEverything();
            instrument->releaseHeldReplies();

            ASSERT_TRUE (settles (first));
            EXPECT_NO_THROW (first.get());
            ASSERT_TRUE (settles (second));
            EXPECT_NO_THROW (second.get());
            settleEverything();

            const auto expected = reset ? defaultProgram() : renamed (fromA, "Renamed");
            const auto got = intoFlash ? emulatorProgram (bankC, programC) : file->rawPresetData (fileSlot);
            EXPECT_TRUE (got == expected) << "the copy holds " << summary (got);
            EXPECT_TRUE (emulatorProgram (bankB, programB) == expected) << "B2 holds " << summary (emulatorProgram (bankB, programB));
            synth->setConnectionState (ConnectionState::Disconnected);
        }
}

TEST_F (RequestsInFlight, AChangeOfAProgramAskedWhileABankCopyIntoFlashIsUnderWayLandsAfterTheCopysProgram)
{
    constexpr std::uint8_t sourceBank = 1, bankNumber = 2, program = 99; // C100
    const auto copyFile = home.bankFolder().getChildFile ("Copied.syx");
    const auto copied = markedPrograms (40);
    ASSERT_TRUE (writeBankFile (copyFile, copied));
    auto other = loadedBankFile ("Other.syx", markedPrograms (170));
    ASSERT_NE (other, nullptr);

    // Program 100 is changed while a flash bank copied from is read (its programs held on
    // their way), or at 1/128 of the save of a bank file copied in.
    for (const bool whileRead : { true, false })
        for (const auto change : { LaterChange::reset, LaterChange::rename, LaterChange::category, LaterChange::copy })
        {
            SCOPED_TRACE (testing::Message() << describeChange (change)
                                             << (whileRead ? " while the flash bank copied from is read" : " at 1/128 of the save"));
            instrument->reset();
            instrument->withEmulator ([&] (InstrumentEmulator& e) {
                for (std::size_t p = 0; p < kProgramsPerBank; ++p)
                    e.state().program (sourceBank, (int) p) = copied[p];
            });
            auto bank = linkedHolding (bankNumber, program, markedProgram (5));
            FailedChanges told;
            bank->addListener (&told);

            bool writing = false, asked = false;
            std::future<void> second;
            const auto ask = [&] {
                asked = true;
                second = askChange (change, *bank->getPreset (program), *other);
            };
            if (whileRead)
                planReplies (kProgramReply, { Fate::Hold });
            std::shared_ptr<PresetBank> source = whileRead ? std::static_pointer_cast<PresetBank> (synth->getFlashPresetBank (sourceBank))
                                                           : LocalPresetBank::forFile (copyFile);
            auto copy = PresetBank::copy (
                source, bank,
                [&] (float f) {
                    if (writing && ! asked && f == 1.0f / 128.0f)
                        ask();
                },
                [&] (PresetBank::OpType step) { writing = step == PresetBank::OpType::writingDestination; });
            if (whileRead)
            {
                settleEverything();
                ASSERT_FALSE (writing);
                ask();
                settleEverything();
                instrument->releaseHeldReplies();
            }
            ASSERT_TRUE (settles (copy));
            EXPECT_NO_THROW (copy.get());
            ASSERT_TRUE (asked);
            if (second.valid())
            {
                ASSERT_TRUE (settles (second));
                EXPECT_NO_THROW (second.get());
            }
            ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! bank->hasWritesUnderWay(); }));
            settleEverything();

            const auto expected = changed (change, copied[program], other->rawPresetData (kLaterCopySlot));
            EXPECT_TRUE (emulatorProgram (bankNumber, program) == expected) << "the instrument holds " << summary (emulatorProgram (bankNumber, program));
            EXPECT_TRUE (bank->rawPresetData (program) == expected) << "the list shows " << summary (bank->rawPresetData (program));
            for (const int p : { 0, 98, 127 })
                EXPECT_TRUE (emulatorProgram (bankNumber, p) == copied[(std::size_t) p]) << "program " << p;
            EXPECT_FALSE (bank->needsSync());
            EXPECT_TRUE (told.reasons.empty());
            bank->removeListener (&told);
            synth->setConnectionState (ConnectionState::Disconnected);
        }
}

TEST_F (RequestsInFlight, APlainCopyResetRenameAndBankCopyIntoFlashLandWithoutWaitingForAnyTimeOut)
{
    // The clock stands still: whatever waited for a time-out would never end.
    constexpr std::uint8_t sourceBank = 1, sourceProgram = 3, bankNumber = 5, program = 31;
    instrument->withEmulator ([&] (InstrumentEmulator& e) { e.state().program (sourceBank, sourceProgram) = markedProgram (60); });
    auto bank = linkedHolding (bankNumber, program, markedProgram (5));
    const auto landed = [&] { return testing_support::pumpUntil ([&] { return ! bank->hasWritesUnderWay(); }); };

    auto copy = Preset::copyData (*synth->getFlashPresetBank (sourceBank)->getPreset (sourceProgram), *bank->getPreset (program));
    ASSERT_TRUE (settles (copy));
    EXPECT_NO_THROW (copy.get());
    ASSERT_TRUE (landed());
    settle();
    EXPECT_TRUE (emulatorProgram (bankNumber, program) == markedProgram (60)) << summary (emulatorProgram (bankNumber, program));

    bank->getPreset (program)->setName ("Renamed");
    ASSERT_TRUE (landed());
    settle();
    EXPECT_TRUE (emulatorProgram (bankNumber, program) == renamed (markedProgram (60), "Renamed"));

    bank->getPreset ((std::uint8_t) (program + 1))->reset();
    ASSERT_TRUE (landed());
    settle();
    EXPECT_TRUE (emulatorProgram (bankNumber, program + 1) == defaultProgram());

    const auto file = home.bankFolder().getChildFile ("Copied.syx");
    ASSERT_TRUE (writeBankFile (file, markedPrograms (40)));
    auto bankCopy = PresetBank::copy (LocalPresetBank::forFile (file), bank, {}, {});
    ASSERT_TRUE (settles (bankCopy));
    EXPECT_NO_THROW (bankCopy.get());
    ASSERT_TRUE (landed());
    settle();
    for (const int p : { 0, 31, 127 })
        EXPECT_TRUE (emulatorProgram (bankNumber, p) == markedPrograms (40)[(std::size_t) p]) << "program " << p;
    EXPECT_FALSE (bank->needsSync());
}

TEST_F (RequestsInFlight, AWriteAskedOnceTheLinkIsUpIsWhatTheListShowsThoughTheOneBeforeItIsHeardToHaveLeftLater)
{
    // The write that waited for the link leaves when the handshake ends, but its end is
    // heard a moment later; the next write leaves and is heard at once.
    constexpr std::uint8_t bankNumber = 4, program = 77;
    auto bank = linkedHolding (bankNumber, program, markedProgram (1));
    for (std::uint8_t round = 0; round < 4; ++round)
    {
        SCOPED_TRACE (testing::Message() << "round " << (int) round);
        const auto first = markedProgram ((std::uint8_t) (10 + 2 * round)), second = markedProgram ((std::uint8_t) (11 + 2 * round));
        relinkOutput();
        if (HasFatalFailure())
            return;
        auto waited = bank->writePresetData (program, first);
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
        auto next = bank->writePresetData (program, second);
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! bank->hasWritesUnderWay(); }));
        settleEverything();

        ASSERT_TRUE (settles (waited));
        ASSERT_TRUE (settles (next));
        EXPECT_NO_THROW (waited.get());
        EXPECT_NO_THROW (next.get());
        EXPECT_TRUE (emulatorProgram (bankNumber, program) == second);
        EXPECT_TRUE (bank->rawPresetData (program) == second) << "the list shows marker " << (int) bank->rawPresetData (program)[0];
    }
}

namespace
{
/** How the link goes elsewhere, or back to the same unit, while a flash program's line
    is held up by a change asked earlier. */
struct UnitRelink
{
    enum class How
    {
        twoUnits,      // another unit's output, then its input
        onePairResync, // the same ports answer with another device id and programs after a Resync
        sameUnitResync,
        sameOutputAgain
    };
    const char* what;
    How how;
    bool anotherUnit;
};

const UnitRelink kUnitRelinks[] {
    { "another unit's ports picked", UnitRelink::How::twoUnits, true },
    { "one port pair, another device id after a Resync", UnitRelink::How::onePairResync, true },
    { "a Resync of the same unit", UnitRelink::How::sameUnitResync, false },
    { "the same output picked again", UnitRelink::How::sameOutputAgain, false },
};

class LineAcrossUnits : public RequestsInFlight
{
protected:
    void SetUp() override
    {
        RequestsInFlight::SetUp();
        other = std::make_unique<EmulatedInstrument> (ports, otherName);
    }

    void TearDown() override
    {
        other.reset();
        RequestsInFlight::TearDown();
    }

    /** Linked to the first unit with marker 5 in the program, which is renamed "First":
        the rename's read is answered late, and whatever is asked of the program next
        waits behind it in the program's line. */
    std::shared_ptr<FlashPresetBank> lineHeldByARename (std::uint8_t bankNumber, std::uint8_t program)
    {
        instrument->reset();
        other->reset();
        auto bank = linkedHolding (bankNumber, program, markedProgram (5));
        programRepliesLate (false);
        bank->setPresetName (program, "First");
        settle();
        return bank;
    }

    /** The second unit holds these programs in the bank; in the one-pair case the first
        one becomes it. */
    void relinkTo (const UnitRelink& relink, std::uint8_t bankNumber, const Programs& secondUnitHolds)
    {
        const auto id = instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().deviceId(); });
        const auto becomeTheSecondUnit = [&] (InstrumentEmulator& e) {
            e.state().setDeviceId ((std::uint8_t) (id == 0 ? 1 : id - 1));
            for (std::size_t p = 0; p < kProgramsPerBank; ++p)
                e.state().program (bankNumber, (int) p) = secondUnitHolds[p];
        };
        switch (relink.how)
        {
            case UnitRelink::How::twoUnits:
                other->withEmulator (becomeTheSecondUnit);
                synth->setOutputDeviceByName (otherName, false);
                synth->setInputDeviceByName (otherName, false);
                break;
            case UnitRelink::How::onePairResync:
                instrument->withEmulator (becomeTheSecondUnit);
                synth->startHandshake();
                break;
            case UnitRelink::How::sameUnitResync:
                synth->startHandshake();
                break;
            case UnitRelink::How::sameOutputAgain:
                relinkOutput();
                break;
        }
        // The late replies come, the first unit's too: on its own port, or on the shared
        // one ahead of the second unit's answers.
        instrument->setReplyFilter ({});
        instrument->releaseHeldReplies();
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    }

    /** The program of the bank the unit linked now holds. */
    part_t linkedNowHolds (const UnitRelink& relink, int bankNumber, int program)
    {
        auto& unit = relink.how == UnitRelink::How::twoUnits ? *other : *instrument;
        return unit.readEmulator ([&] (InstrumentEmulator& e) { return e.state().program (bankNumber, program); });
    }

    const juce::String otherName = "Sorvanta12 (2)";
    std::unique_ptr<EmulatedInstrument> other;
};
} // namespace

TEST_F (LineAcrossUnits, AChangeAskedOfOneUnitWhoseReadLeavesOnlyOnceAnotherIsLinkedNeverReachesIt)
{
    constexpr std::uint8_t bankNumber = 3, program = 12;
    auto source = loadedBankFile ("Source.syx", markedPrograms (170));
    ASSERT_NE (source, nullptr);
    const auto secondUnitHolds = markedPrograms (70);

    for (const auto change : { LaterChange::rename, LaterChange::category, LaterChange::copy })
        for (const auto& relink : kUnitRelinks)
        {
            SCOPED_TRACE (testing::Message() << describeChange (change) << " waiting behind another rename, " << relink.what);
            auto bank = lineHeldByARename (bankNumber, program);
            FailedChanges told;
            bank->addListener (&told);

            // Asked of the unit linked now; its read (or its turn) comes only after the relink.
            auto second = askChange (change, *bank->getPreset (program), *source);
            settle();
            relinkTo (relink, bankNumber, secondUnitHolds);
            if (HasFatalFailure())
                return;
            ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! bank->hasWritesUnderWay(); }));
            settleEverything();
            if (second.valid())
            {
                ASSERT_TRUE (settles (second));
            }

            const auto holds = linkedNowHolds (relink, bankNumber, program);
            if (relink.anotherUnit)
            {
                EXPECT_TRUE (holds == secondUnitHolds[program]) << "what was asked of one unit reached another: " << summary (holds);
                EXPECT_EQ (told.reasons.size(), 2u) << "the rename before it and the change are not both told to have failed";
                EXPECT_FALSE (bank->rawPresetData (program) == changed (change, secondUnitHolds[program], source->rawPresetData (kLaterCopySlot)))
                    << "the list shows a change that was not stored";
                if (second.valid())
                {
                    EXPECT_ANY_THROW (second.get());
                }
            }
            else
            {
                // The everyday relink: both changes land, in the order asked.
                const auto expected = changed (change, renamed (markedProgram (5), "First"), source->rawPresetData (kLaterCopySlot));
                EXPECT_TRUE (holds == expected) << summary (holds);
                EXPECT_TRUE (told.reasons.empty()) << told.reasons.front();
                EXPECT_TRUE (bank->rawPresetData (program) == expected);
                if (second.valid())
                {
                    EXPECT_NO_THROW (second.get());
                }
            }
            bank->removeListener (&told);
            synth->setConnectionState (ConnectionState::Disconnected);
        }
}

TEST_F (LineAcrossUnits, ABankCopyIntoFlashStartedOnOneUnitWritesNothingIntoAnotherLinkedBetweenTwoPrograms)
{
    constexpr std::uint8_t bankNumber = 2, heldUp = 3;
    const auto file = home.bankFolder().getChildFile ("Copied.syx");
    const auto copied = markedPrograms (40);
    ASSERT_TRUE (writeBankFile (file, copied));
    const auto secondUnitHolds = markedPrograms (70);

    for (const auto& relink : kUnitRelinks)
    {
        SCOPED_TRACE (relink.what);
        // Programs 1-3 leave; program 4 waits behind a rename asked of it earlier.
        auto bank = lineHeldByARename (bankNumber, heldUp);
        FailedChanges told;
        bank->addListener (&told);
        float reached = -1.0f;
        auto copy = PresetBank::copy (LocalPresetBank::forFile (file), bank, [&] (float f) { reached = std::max (reached, f); }, {});
        ASSERT_TRUE (testing_support::pumpUntil ([&] {
            return reached >= 2.0f / 128.0f && emulatorProgram (bankNumber, heldUp - 1) == copied[heldUp - 1];
        }));
        settle();
        relinkTo (relink, bankNumber, secondUnitHolds);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE (settles (copy));
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! bank->hasWritesUnderWay(); }));
        settleEverything();

        if (relink.anotherUnit)
        {
            EXPECT_ANY_THROW (copy.get()) << "the copy was not told to have stopped";
            for (std::size_t p = 0; p < kProgramsPerBank; ++p)
                ASSERT_TRUE (linkedNowHolds (relink, bankNumber, (int) p) == secondUnitHolds[p])
                    << "program " << p + 1 << " of the copy started on one unit reached another";
            for (int p = 0; p < heldUp && relink.how == UnitRelink::How::twoUnits; ++p)
            {
                EXPECT_TRUE (emulatorProgram (bankNumber, p) == copied[(std::size_t) p]) << "program " << p + 1;
            }
            EXPECT_FALSE (bank->rawPresetData (heldUp + 1) == copied[heldUp + 1]) << "the list shows a program that was not stored";
        }
        else
        {
            EXPECT_NO_THROW (copy.get());
            for (std::size_t p = 0; p < kProgramsPerBank; ++p)
                ASSERT_TRUE (emulatorProgram (bankNumber, (int) p) == copied[p]) << "program " << p + 1;
            EXPECT_TRUE (told.reasons.empty()) << told.reasons.front();
            EXPECT_FALSE (bank->needsSync());
        }
        bank->removeListener (&told);
        synth->setConnectionState (ConnectionState::Disconnected);
    }
}

TEST_F (RequestsInFlight, ARenameWaitingForItsReadIsAWriteUnderWayUntilItLandsOrIsToldToHaveFailed)
{
    constexpr std::uint8_t bankNumber = 6, program = 50;
    for (const bool readLost : { false, true })
    {
        SCOPED_TRACE (readLost ? "its read lost" : "its read late");
        instrument->reset();
        auto bank = linkedHolding (bankNumber, program, markedProgram (5));
        FailedChanges recorder;
        bank->addListener (&recorder);
        ASSERT_TRUE (WritesUnderWay::quitQuestion().isEmpty());

        // From the moment it is asked for, quitting would lose it.
        planReplies (kProgramReply, { readLost ? Fate::Drop : Fate::Hold });
        bank->setPresetName (program, "Renamed");
        EXPECT_FALSE (WritesUnderWay::quitQuestion().isEmpty());
        settleEverything();
        EXPECT_FALSE (WritesUnderWay::quitQuestion().isEmpty()) << "the quit question is empty while the rename waits for its read";

        // The user keeps working: the rename lands, or they are told it did not.
        if (readLost)
            timePasses (timeout() + 1ms);
        instrument->releaseHeldReplies();
        settleEverything();
        settleToTheEnd();
        if (readLost)
        {
            EXPECT_EQ (emulatorProgram (bankNumber, program), markedProgram (5));
            ASSERT_EQ (recorder.reasons.size(), 1u);
            EXPECT_NE (recorder.reasons[0].find ("could not be read"), std::string::npos) << recorder.reasons[0];
        }
        else
        {
            EXPECT_EQ (emulatorProgram (bankNumber, program), renamed (markedProgram (5), "Renamed"));
            EXPECT_TRUE (recorder.reasons.empty());
        }
        EXPECT_TRUE (WritesUnderWay::quitQuestion().isEmpty());
        bank->removeListener (&recorder);
        synth->setConnectionState (ConnectionState::Disconnected);
    }
}

TEST_F (RequestsInFlight, AReplyOfARequestTheBookForgotIsNeverTakenForALaterOnes)
{
    constexpr std::uint8_t bankNumber = 4, program = 8, other = 9;
    auto bank = linkedHolding (bankNumber, program, markedProgram (5));

    // A read whose reply is late, then more requests than the book keeps, a write, and a
    // read after the write.
    instrument->setHoldReplies (true);
    (void) bank->getPresetData (program);
    for (std::size_t n = 0; n < RequestBook::kMostRequests; ++n)
        synth->requestProgramDump (bankNumber, other);
    settle();
    ASSERT_TRUE (settles (write (*bank, program, markedProgram (1))));
    auto after = read (*bank, program);
    settle();

    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();
    settleEverything();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return *after.ended; }));
    ASSERT_TRUE (after.got->has_value());
    EXPECT_EQ (**after.got, markedProgram (1)) << "the replaced program, from the forgotten read";
    EXPECT_EQ (bank->rawPresetData (program), markedProgram (1));
}

TEST_F (RequestsInFlight, ConnectionDataWhoseReplyIsLostIsAskedForAgainUntilItArrives)
{
    struct Case
    {
        const char* what;
        SysexCommand request, reply;
        std::function<bool (Vesk12Synth&)> arrived;
    };
    constexpr int globalParameter = 327, programParameter = 7;
    const Case cases[] {
        { "the favourites", SysexCommand::sysexCmdFavoritesMemDumpRequest, SysexCommand::sysexCmdFavoritesMemDumpResponse,
          [] (Vesk12Synth& s) { return s.areFavouritesKnown(); } },
        { "the user category names", SysexCommand::sysexCmdGetCategoryStrRequest, SysexCommand::sysexCmdGetCategoryStrResponse,
          [] (Vesk12Synth& s) { return s.areUserCategoryNamesKnown(); } },
        { "the edit buffer", SysexCommand::EditBufferDumpRequest, SysexCommand::EditBufferDumpResponse,
          [] (Vesk12Synth& s) { return s.getParameter (programParameter) == 77; } },
        { "the globals", SysexCommand::GlobalsDumpRequest, SysexCommand::GlobalsDumpResponse,
          [] (Vesk12Synth& s) { return s.getParameter (globalParameter) == 1; } },
    };

    for (const auto& c : cases)
    {
        // The first reply of it is lost: a later reply of the burst proves it lost at
        // once, or (the last one asked for) its time-out does.
        SCOPED_TRACE (c.what);
        instrument->reset();
        instrument->withEmulator ([&] (InstrumentEmulator& e) {
            *e.state().parameter (programParameter) = 77;
            *e.state().parameter (globalParameter) = 1;
        });
        instrument->setReplyFilter ([reply = (std::uint8_t) c.reply, dropped = std::make_shared<bool> (false)] (const juce::MidiMessage& m) {
            if (! isMakerSysex (m) || m.getRawData()[kCommandOffset] != reply || *dropped)
                return Fate::Deliver;
            *dropped = true;
            return Fate::Drop;
        });
        connect();
        settleEverything();
        if (! c.arrived (*synth))
            timePasses (timeout() + 1ms);

        EXPECT_TRUE (c.arrived (*synth)) << "never asked for again";
        EXPECT_EQ (countHeard ((std::uint8_t) c.request), 2) << "asked for again once";
        synth->setConnectionState (ConnectionState::Disconnected);
    }
}

TEST_F (RequestsInFlight, ANewConnectionKeepsNothingOfTheLastInstrumentsModelAndTellsWhatItCouldNotRead)
{
    // A twelve-voice instrument, then a six-voice one on the same port whose firmware
    // reply never comes: the model must not stay the twelve-voice one.
    struct Heard : juce::ActionListener
    {
        void actionListenerCallback (const juce::String& message) override { unread += message == ConnectionDataUnreadMessageID; }
        int unread = 0;
    } heard;
    synth->addActionListener (&heard);

    constexpr std::size_t modelIndexOffset = 44; // in the firmware-version block
    constexpr int twelveVoiceModel = 1;
    const auto setModel = [&] (int index) {
        instrument->withEmulator ([index] (InstrumentEmulator& e) { e.state().firmwareVersion[modelIndexOffset] = (std::uint8_t) index; });
    };
    const auto versionRequests = [&] { return countHeard ((std::uint8_t) SysexCommand::sysexCmdFirmwareGetVersionRequest); };
    setModel (twelveVoiceModel);
    connect();
    settleEverything();
    ASSERT_EQ (getConnectedModelIndex(), twelveVoiceModel);
    EXPECT_TRUE (synth->getUnreadConnectionData().isEmpty());

    setModel (kSixVoiceModelIndex);
    const auto asked = versionRequests();
    planReplies ((std::uint8_t) SysexCommand::sysexCmdFirmwareGetVersionResponse, std::vector<Fate> (8, Fate::Drop));
    relinkOutput();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settleEverything();
    EXPECT_EQ (getConnectedModelIndex(), kUnknownModelIndex) << "the last instrument's model kept";
    EXPECT_EQ (synth->getFirmwareVersionData(), FirmwareVersionBlock {});

    // Asked for again a few times; then the user is told, once.
    for (int round = 0; round < 6; ++round)
        timePasses (timeout() + 1ms);
    synth->removeActionListener (&heard);
    EXPECT_EQ (versionRequests() - asked, 1 + 3) << "asked for, then again three times";
    EXPECT_EQ (heard.unread, 1);
    EXPECT_EQ (synth->getUnreadConnectionData(), juce::StringArray ("the firmware version and model"));
    EXPECT_EQ (getConnectedModelIndex(), kUnknownModelIndex);
}

TEST_F (RequestsInFlight, AHealthyLinkWithLatencySendsNoMoreThanEachActionNeeds)
{
    instrument->withEmulator ([] (InstrumentEmulator& e) { e.state().favourites = {}; });
    connect();
    EXPECT_EQ (countHeard ((std::uint8_t) SysexCommand::GlobalsDumpRequest), 1) << "the globals, once per connection";
    auto bank = synth->getFlashPresetBank (3);

    // Each action's replies come one round trip later, all of them.
    const auto roundTrip = [&] (const std::function<void()>& action) {
        instrument->clearReceived();
        instrument->setHoldReplies (true);
        action();
        settle();
        instrument->setHoldReplies (false);
        instrument->releaseHeldReplies();
        settleEverything();
    };

    roundTrip ([&] { (void) bank->load ({}); });
    EXPECT_EQ (heard().size(), 1u) << "a bank load: one request";

    roundTrip ([&] { ASSERT_TRUE (synth->toggleFavourite (0, 1).wasOk()); });
    EXPECT_EQ (countHeard ((std::uint8_t) SysexCommand::sysexCmdFavoritesMemDumpResponse), 1);
    EXPECT_EQ (countHeard ((std::uint8_t) SysexCommand::sysexCmdFavoritesMemDumpRequest), 1);
    EXPECT_EQ (heard().size(), 2u) << "a star click: its write and one request";

    constexpr int clicks = 5;
    roundTrip ([&] {
        for (int star = 2; star < 2 + clicks; ++star)
            ASSERT_TRUE (synth->toggleFavourite (0, star).wasOk());
    });
    settleEverything(); // what was asked again has come
    EXPECT_LE (countHeard ((std::uint8_t) SysexCommand::sysexCmdFavoritesMemDumpRequest), clicks + 1);
    for (int star = 1; star < 2 + clicks; ++star)
        EXPECT_TRUE (synth->isFavourite (0, star)) << "star " << star;
    EXPECT_EQ (emulatorFavourites(), synth->isFavourite (0, 0) ? FavouritesSet {} : [&] {
        FavouritesSet expected {};
        for (int star = 1; star < 2 + clicks; ++star)
            setFavouriteBit (expected, star, true);
        return expected;
    }());
}

TEST_F (RequestsInFlight, AKnobDraggedWhileTheEditBufferIsOnItsWayAsksForItOnceTheDragSettles)
{
    constexpr int parameter = 7;
    connect();
    RecordingListener listener (parameter);
    synth->addParameterListener (&listener);
    instrument->clearReceived();

    // The edit buffer is asked for; every reply takes a while (a round trip is four
    // changes of the drag), and the drag moves the value 200 times, 5 ms apart.
    instrument->setHoldReplies (true);
    synth->requestEditBuffer();
    settle();
    std::vector<std::uint16_t> dragged;
    for (int change = 0; change < 200; ++change)
    {
        const auto value = (std::uint16_t) (10 + change % 50);
        dragged.push_back (value);
        synth->setParameter (parameter, value, true);
        clock.advance (5ms);
        if (change % 4 == 3)
            instrument->releaseHeldReplies();
        settle();
        ASSERT_EQ (synth->getParameter (parameter), value) << "change " << change;
    }

    // The drag ends; the edit buffer is asked for once it has settled.
    instrument->setHoldReplies (false);
    instrument->releaseHeldReplies();
    settleEverything();
    timePasses (std::chrono::milliseconds (LinkTimings::kSettingSettleMs));
    settleEverything();

    EXPECT_LE (countHeard ((std::uint8_t) SysexCommand::EditBufferDumpRequest), 3);
    EXPECT_EQ (listener.values, dragged) << "the screen showed a value from before the drag";
    EXPECT_EQ (synth->getParameter (parameter), dragged.back());
    EXPECT_EQ (synth->getEditBuffer(), instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().editBuffer; }));
    synth->removeParameterListener (&listener);
}

//==============================================================================
namespace
{
/** A program as the instrument held it from the moment it had heard `at` messages on. */
struct Version
{
    std::size_t at = 0;
    part_t content {};
    bool ours = false; // written by the application, not stored on the instrument itself
};

/** Whether the content (or, for a rename, the content but its name) was the program at
    some moment from `from` to `to` heard messages. */
bool heldBetween (const std::vector<Version>& versions, std::size_t from, std::size_t to, const part_t& content,
                  bool butTheName)
{
    std::size_t first = 0;
    for (std::size_t v = 0; v < versions.size(); ++v)
        if (versions[v].at <= from)
            first = v;
    for (std::size_t v = first; v < versions.size() && versions[v].at <= to; ++v)
        if (butTheName ? sameButTheName (versions[v].content, content) : versions[v].content == content)
            return true;
    return false;
}

/** Whether a rename asked at `from` and written at `to` renamed a program the instrument
    held meanwhile that no write of ours replaced before the rename's own write arrived:
    changes of one program land in the order asked. (The instrument's own change while
    the rename's write waits for the link is beyond what the application can see.) */
bool renamedWhatNoWriteOfOursReplaced (const std::vector<Version>& versions, std::size_t from, std::size_t to,
                                       const part_t& content)
{
    std::size_t first = 0;
    for (std::size_t v = 0; v < versions.size(); ++v)
        if (versions[v].at <= from)
            first = v;
    for (std::size_t v = first; v < versions.size() && versions[v].at <= to; ++v)
    {
        if (! sameButTheName (versions[v].content, content))
            continue;
        bool replaced = false;
        for (std::size_t w = v + 1; w < versions.size() && versions[w].at <= to; ++w)
            replaced = replaced || versions[w].ours;
        if (! replaced)
            return true;
    }
    return false;
}

enum class Operation
{
    read, readNames, readBank, write, rename, star, instrumentAsksForStars, copyIn, copyOut,
    releaseSomeReplies, timePasses, soundStoredOnTheInstrument
};

/** The operation a roll of 0-99 picks: each takes its share of the rolls, in order. */
Operation pickOperation (int roll)
{
    static constexpr std::pair<Operation, int> shares[] {
        { Operation::read, 12 }, { Operation::readNames, 4 }, { Operation::readBank, 2 }, { Operation::write, 10 },
        { Operation::rename, 12 }, { Operation::star, 12 }, { Operation::instrumentAsksForStars, 8 },
        { Operation::copyIn, 4 }, { Operation::copyOut, 5 }, { Operation::releaseSomeReplies, 13 },
        { Operation::timePasses, 6 }, { Operation::soundStoredOnTheInstrument, 12 },
    };
    for (const auto& [operation, share] : shares)
    {
        if (roll < share)
            return operation;
        roll -= share;
    }
    return Operation::soundStoredOnTheInstrument;
}

/** What a failed check saw: the program got, and every one the instrument held with
    the first byte where it differs. */
std::string describe (const std::vector<Version>& versions, std::size_t heardAt, const part_t& got)
{
    std::string text = "\nasked after " + std::to_string (heardAt) + " messages, got " + std::to_string (got[0]) + "/" + std::to_string (got[1]) + "; held:";
    for (const auto& v : versions)
    {
        text += " " + std::to_string (v.content[0]) + "/" + std::to_string (v.content[1]) + " from " + std::to_string (v.at);
        for (std::size_t i = 0; i < got.size(); ++i)
            if (got[i] != v.content[i])
            {
                text += " (differs at " + std::to_string (i) + ": " + std::to_string (got[i]) + " vs " + std::to_string (v.content[i]) + ")";
                break;
            }
    }
    return text;
}

/** How a random run goes astray: the share of the instrument's replies lost and late,
    and of the steps that resync or take the output port away and back, that press
    Resync many times in a row, before which another program on the computer asks
    every device on the port who it is, before which another program runs a whole
    handshake of its own, Device Inquiry and AppNotify, that take the input port
    away and back, that put another unit on the port pair, or before which a copy
    into a flash program is asked and then another change of it, or a copy out of one
    and then a change of that source (percent). The last four are drawn only when they
    are on: every other mix keeps the steps it always had. */
struct Rates
{
    int lost = 20;
    int late = 12;
    int resync = 6;
    int relink = 3;
    int resyncBurst = 0;
    int otherInquiry = 0;
    int otherHandshake = 0;
    int relinkInput = 0;
    int copyThenChange = 0;
    int otherUnit = 0;
    int copyOutThenChange = 0;
};

/** A percentage from the environment, or the fallback when it is not set. */
int percentFromEnvironment (const char* name, int fallback)
{
    const auto* text = std::getenv (name);
    if (text == nullptr || *text == '\0')
        return fallback;
    return std::clamp ((int) std::strtol (text, nullptr, 10), 0, 100);
}

/** The rates the environment gives (LOST_REPLIES_LOST, _LATE, _RESYNC, _RELINK,
    _RESYNC_BURST, _OTHER_INQUIRY, _OTHER_HANDSHAKE, _RELINK_INPUT, _COPY_THEN_CHANGE,
    _OTHER_UNIT, _COPY_OUT_THEN_CHANGE), the others as the fallback has them. */
Rates ratesFromEnvironment (const Rates& fallback)
{
    return { percentFromEnvironment ("LOST_REPLIES_LOST", fallback.lost),
             percentFromEnvironment ("LOST_REPLIES_LATE", fallback.late),
             percentFromEnvironment ("LOST_REPLIES_RESYNC", fallback.resync),
             percentFromEnvironment ("LOST_REPLIES_RELINK", fallback.relink),
             percentFromEnvironment ("LOST_REPLIES_RESYNC_BURST", fallback.resyncBurst),
             percentFromEnvironment ("LOST_REPLIES_OTHER_INQUIRY", fallback.otherInquiry),
             percentFromEnvironment ("LOST_REPLIES_OTHER_HANDSHAKE", fallback.otherHandshake),
             percentFromEnvironment ("LOST_REPLIES_RELINK_INPUT", fallback.relinkInput),
             percentFromEnvironment ("LOST_REPLIES_COPY_THEN_CHANGE", fallback.copyThenChange),
             percentFromEnvironment ("LOST_REPLIES_OTHER_UNIT", fallback.otherUnit),
             percentFromEnvironment ("LOST_REPLIES_COPY_OUT_THEN_CHANGE", fallback.copyOutThenChange) };
}

/** The seeds to run: LOST_REPLIES_SEED (one), else LOST_REPLIES_SEEDS (seeds and ranges,
    as "3,17,40-45" or "1-1000"), else the table. */
std::vector<std::uint32_t> seedsFromEnvironment (std::vector<std::uint32_t> table)
{
    if (const auto* one = std::getenv ("LOST_REPLIES_SEED"))
        return { (std::uint32_t) std::strtoul (one, nullptr, 10) };
    const auto* list = std::getenv ("LOST_REPLIES_SEEDS");
    if (list == nullptr)
        return table;

    std::vector<std::uint32_t> seeds;
    for (const auto& item : juce::StringArray::fromTokens (list, ",", ""))
    {
        const auto first = (std::uint32_t) item.upToFirstOccurrenceOf ("-", false, false).trim().getLargeIntValue();
        const auto last = item.containsChar ('-') ? (std::uint32_t) item.fromFirstOccurrenceOf ("-", false, false).trim().getLargeIntValue()
                                                  : first;
        for (auto seed = first; seed <= last; ++seed)
            seeds.push_back (seed);
    }
    return seeds;
}

class LostRepliesAtRandom : public LostReplies
{
protected:
    static constexpr std::uint8_t kBank = 1;
    static constexpr int kPrograms = 2; // few, so that requests and writes meet
    static constexpr int kFavourites = 4; // programs 0-3 of bank A
    static constexpr int kMostResyncsInARow = 80;

    /** A read, and what its caller got: the value refers into the bank, so it is
        copied where the callers read it, on the message thread. */
    struct Read
    {
        int program;
        std::size_t heardAt;
        std::shared_ptr<std::optional<part_t>> got = std::make_shared<std::optional<part_t>>();
        std::shared_ptr<bool> ended = std::make_shared<bool> (false);
    };
    struct CopyOut
    {
        int program;
        std::size_t heardAt;
        std::uint8_t slot;
        std::future<void> result;
    };
    struct Write
    {
        int program;
        part_t content;
        std::future<void> result;
    };

    /** A copy into a flash program and the change asked after it, told apart on the
        wire by the names of what they write. */
    struct CopyThenChange
    {
        int program;
        juce::String copyName, changeName;
    };
    // The sources of those copies: programs of the flash bank and of a file of their own,
    // from this number on, that no other step touches.
    static constexpr int kFirstCopySource = 64;

    static part_t copySource (bool flash, int k)
    {
        return renamed (markedProgram ((std::uint8_t) k), (flash ? "Flash " : "File ") + juce::String (k));
    }

    /** Asks a copy into a program of the bank (from the bank or the file), then, in the
        same turn or once what is under way moved on, a write, a rename or another copy
        of it. Drawn from its own stream, so the other steps keep their sequence. */
    void askCopyThenChange (std::mt19937& events, FlashPresetBank& bank, PresetBank& file, int& nextSource, int& nextAfter,
                            std::vector<Write>& writes, std::map<int, std::size_t>& renames, std::vector<CopyThenChange>& asked,
                            bool tracing)
    {
        const auto draw = [&] (int n) { return std::uniform_int_distribution<int> (0, n - 1) (events); };
        const int program = draw (kPrograms);
        const bool sameTurn = draw (2) == 1;
        const int change = draw (3);
        const bool copyFromFlash = draw (2) == 1, secondFromFlash = draw (2) == 1;
        if (nextSource + 2 > (int) kProgramsPerBank)
            return;

        const auto copy = [&] (bool fromFlash) {
            const int k = nextSource++;
            auto& from = fromFlash ? static_cast<PresetBank&> (bank) : file;
            writesAskedOf.push_back ({ copySource (fromFlash, k), unitLinkedNow() });
            writes.push_back ({ program, copySource (fromFlash, k), Preset::copyData (*from.getPreset ((std::uint8_t) k),
                                                                                      *bank.getPreset ((std::uint8_t) program)) });
            return (fromFlash ? "Flash " : "File ") + juce::String (k);
        };
        CopyThenChange pair { program, copy (copyFromFlash), {} };
        if (! sameTurn)
            settle();
        switch (change)
        {
            case 0:
            {
                pair.changeName = "After " + juce::String (nextAfter++);
                const auto content = renamed (markedProgram ((std::uint8_t) (200 + nextAfter % 50)), pair.changeName);
                writesAskedOf.push_back ({ content, unitLinkedNow() });
                writes.push_back ({ program, content, bank.writePresetData ((std::uint8_t) program, content) });
                break;
            }
            case 1:
            {
                const auto number = (int) renames.size();
                renames[number] = instrument->getReceived().size();
                renamesAskedOf[number] = unitLinkedNow();
                pair.changeName = "Ren " + juce::String (number);
                bank.setPresetName ((std::uint8_t) program, pair.changeName.toStdString());
                break;
            }
            default:
                pair.changeName = copy (secondFromFlash);
                break;
        }
        if (tracing)
            std::cerr << "copy \"" << pair.copyName << "\" into program " << program << ", then \"" << pair.changeName << "\""
                      << (sameTurn ? " in the same turn" : "") << "\n";
        asked.push_back (pair);
    }

    /** A copy out of a flash program of a bank of its own, then a change of that source:
        the copy must hold the source as the list showed it when the copy was asked. */
    struct CopyOutThenChange
    {
        int source;
        bool intoFlash;
        std::uint8_t slot;
        std::future<void> result;
    };
    // The sources are programs of their own bank, from 0 on, each copied out once; copies
    // into flash go to that bank from this program on.
    static constexpr std::uint8_t kCopyOutBank = 2;
    static constexpr int kFirstCopyOutDestination = 64;

    static part_t copyOutSource (int k)
    {
        return renamed (markedProgram ((std::uint8_t) (k + 1)), "Out " + juce::String (k));
    }

    /** Asks a copy out of the next source program of its bank (into that bank or into a
        bank file), then, in the same turn or once what is under way moved on, a save into
        the source, a Reset, a copy into it or a rename. Drawn from its own stream. */
    void askCopyOutThenChange (std::mt19937& events, FlashPresetBank& flash, PresetBank& file, PresetBank& into, int& next,
                               std::vector<CopyOutThenChange>& asked, bool tracing)
    {
        const auto draw = [&] (int n) { return std::uniform_int_distribution<int> (0, n - 1) (events); };
        const bool intoFlash = draw (2) == 1;
        const bool sameTurn = draw (2) == 1;
        const int change = draw (4);
        if (next >= kFirstCopyOutDestination)
            return;

        const int k = next++;
        const auto slot = (std::uint8_t) (intoFlash ? kFirstCopyOutDestination + k : k);
        auto source = flash.getPreset ((std::uint8_t) k);
        auto& destination = intoFlash ? static_cast<PresetBank&> (flash) : file;
        asked.push_back ({ k, intoFlash, slot, Preset::copyData (*source, *destination.getPreset (slot)) });
        if (! sameTurn)
            settle();
        static const char* const changes[] { "a save into it", "a Reset", "a copy into it", "a rename" };
        switch (change)
        {
            case 0:  source->setData (renamed (markedProgram ((std::uint8_t) (100 + k)), "Saved " + juce::String (k))); break;
            case 1:  source->reset(); break;
            case 2:  (void) Preset::copyData (*into.getPreset ((std::uint8_t) k), *source); break;
            default: source->setName ("Re " + std::to_string (k)); break;
        }
        if (tracing)
            std::cerr << "copy out of program " << k << " of bank " << (int) kCopyOutBank << " into "
                      << (intoFlash ? "program " + std::to_string (slot) + " of that bank" : "the file's program " + std::to_string (slot))
                      << ", then " << changes[change] << (sameTurn ? " in the same turn" : "") << "\n";
    }

    /** Every copy out of a program that succeeded holds the program as it stood when the
        copy was asked, wherever it went (the instrument and the list for flash). */
    void copiesOutHoldTheirSource (std::vector<CopyOutThenChange>& copies, PresetBank& file)
    {
        auto flash = synth->getFlashPresetBank (kCopyOutBank);
        for (auto& copy : copies)
        {
            ASSERT_TRUE (settles (copy.result));
            try
            {
                copy.result.get();
            }
            catch (...)
            {
                continue; // told as failed, as it may be
            }
            const auto expected = copyOutSource (copy.source);
            const auto got = copy.intoFlash ? emulatorProgram (kCopyOutBank, copy.slot) : file.rawPresetData (copy.slot);
            EXPECT_TRUE (got == expected) << "a copy out of program " << copy.source << " into " << (copy.intoFlash ? "flash" : "a file")
                                          << " holds " << summary (got) << ", not the program the list showed when it was asked";
            if (copy.intoFlash)
            {
                EXPECT_TRUE (flash->rawPresetData (copy.slot) == got) << "the list shows " << summary (flash->rawPresetData (copy.slot))
                                                                      << " for the copy out of program " << copy.source;
            }
        }
    }

    /** Every program of the bank the instrument held since the sequence began: its
        writes as heard (`takenOnly`: those addressed to the unit on the ports) and the
        changes made on the instrument itself. */
    std::vector<Version> historyOf (int program, bool takenOnly = true) const
    {
        std::vector<Version> versions { { 0, start[(std::size_t) program] } };
        const auto messages = heard();
        std::size_t change = 0;
        for (std::size_t i = 0; i <= messages.size(); ++i)
        {
            for (; change < changes.size() && changes[change].at == i; ++change)
                if (changes[change].program == program)
                    versions.push_back ({ i, changes[change].content });
            if (i == messages.size())
                break;

            const auto& m = messages[i];
            if (m.size() == kProgramDumpSize && m[6] == kProgramDumpCommand && m[8] == kBank && m[9] == program
                && (! takenOnly || takenByTheUnit (i, m)))
            {
                part_t written {};
                if (unpackProgramDump (messageOf (m), written))
                {
                    programFromDeviceFormat (written);
                    versions.push_back ({ i + 1, written, true });
                }
            }
        }
        return versions;
    }

    /** Releases every held reply and lets every request end, answered or not, and
        every caller hear of it (a rename then writes), until nothing more happens. */
    void quiesce (LinkTimings::ManualClock& clock)
    {
        for (int round = 0; round < 1000; ++round)
        {
            const auto before = instrument->getReceived().size();
            instrument->releaseHeldReplies();
            settle();
            clock.advance (timeout() + 1ms);
            synth->removeTimedOutPromises();
            // What a caller sends on hearing of its request (a rename's write, the next
            // change of the program's read) waits for a later round: in the pending queue
            // while the link is not up (a handshake's reply lost) until its time-out, or
            // for its reply, which may be held or lost.
            const auto heardBeforeThePump = instrument->getReceived().size();
            ASSERT_TRUE (testing_support::pumpUntil ([&] {
                return Continuation::workerCount() == 0 || synth->getNumPendingMessages() > 0
                    || instrument->getReceived().size() != heardBeforeThePump;
            }));
            testing_support::pumpFor (5); // what the workers posted to the message thread
            settle();
            // A change of a program goes on through work posted to the message thread,
            // which a loaded machine may run after the pump: at rest, none is under way.
            if (instrument->getReceived().size() == before && instrument->getNumHeldReplies() == 0
                && Continuation::workerCount() == 0 && ! synth->getFlashPresetBank (kBank)->hasWritesUnderWay()
                && ! synth->getFlashPresetBank (kCopyOutBank)->hasWritesUnderWay())
                return;
        }
        FAIL() << "the link never came to rest";
    }

    /** A model and an instrument of their own for each seed: what one seed leaves in
        them (cached programs, requests in the book) never changes the next one's run. */
    void startAfresh()
    {
        synth.reset();
        instrument.reset();
        setConnectedModelIndex (kUnknownModelIndex);
        instrument = std::make_unique<EmulatedInstrument> (ports, kInstrumentName);
        synth = std::make_unique<Vesk12Synth> (ports);
        unaskedNotices.told = 0;
        synth->addActionListener (&unaskedNotices);
    }

    /** Runs 50 random steps while the instrument loses and delays replies at the rates
        given, and the link is resynced (once, or many times in a row) or relinked, or
        another program asks who is on the port, before some steps. */
    void runSequence (std::uint32_t seed, const Rates& rates)
    {
        std::mt19937 random (seed);
        // The link's events come from a stream of their own: a seed runs the same
        // operations whatever the rates of resyncs and relinks.
        std::mt19937 linkEvents (seed + 2000);
        std::mt19937 copyEvents (seed + 3000);
        std::mt19937 copyOutEvents (seed + 4000);
        const auto percent = [&] { return std::uniform_int_distribution<int> (0, 99) (random); };
        const auto pick = [&] (int n) { return std::uniform_int_distribution<int> (0, n - 1) (random); };

        startAfresh();
        instrument->withEmulator ([] (InstrumentEmulator& e) { e.state().favourites = {}; });
        connect();
        instrument->clearReceived();
        changes.clear();
        unitStarts = { 0 };
        unitIds = { instrument->readEmulator ([] (InstrumentEmulator& e) { return e.state().deviceId(); }) };
        renamesAskedOf.clear();
        writesAskedOf.clear();
        for (int p = 0; p < kPrograms; ++p)
            start[(std::size_t) p] = emulatorProgram (kBank, p);

        const auto sourceFile = home.bankFolder().getChildFile ("Source.syx");
        const auto targetFile = home.bankFolder().getChildFile ("Target.syx");
        ASSERT_TRUE (writeBankFile (sourceFile, markedPrograms (150)));
        ASSERT_TRUE (writeBankFile (targetFile, markedPrograms (90)));
        auto source = LocalPresetBank::forFile (sourceFile);
        auto target = LocalPresetBank::forFile (targetFile);
        auto targetLoaded = target->load ({});
        ASSERT_TRUE (settles (targetLoaded));

        auto bank = synth->getFlashPresetBank (kBank);
        std::vector<Read> reads;
        std::vector<CopyOut> copiesOut;
        std::vector<Write> writes;
        std::map<int, std::size_t> renames; // by number: what the instrument had heard when asked
        FavouritesSet favourites {};
        int nextMarker = 30;
        std::vector<CopyThenChange> copiesThenChanges;
        int nextCopySource = kFirstCopySource, nextAfter = 0;
        std::shared_ptr<PresetBank> copies;
        if (rates.copyThenChange > 0)
        {
            const auto copiesFile = home.bankFolder().getChildFile ("Copies.syx");
            Programs sources {};
            for (int k = 0; k < (int) kProgramsPerBank; ++k)
                sources[(std::size_t) k] = copySource (false, k);
            ASSERT_TRUE (writeBankFile (copiesFile, sources));
            instrument->withEmulator ([] (InstrumentEmulator& e) {
                for (int k = kFirstCopySource; k < (int) kProgramsPerBank; ++k)
                    e.state().program (kBank, k) = copySource (true, k);
            });
            copies = LocalPresetBank::forFile (copiesFile);
        }
        std::vector<CopyOutThenChange> copiesOutThenChanges;
        int nextCopyOut = 0;
        std::shared_ptr<LocalPresetBank> copiesOutFile, copiedIn;
        if (rates.copyOutThenChange > 0)
        {
            Programs into {};
            for (int k = 0; k < (int) kProgramsPerBank; ++k)
                into[(std::size_t) k] = renamed (markedProgram ((std::uint8_t) (150 + k % 100)), "Into " + juce::String (k));
            const auto copiesOutPath = home.bankFolder().getChildFile ("CopiesOut.syx");
            const auto copiedInPath = home.bankFolder().getChildFile ("CopiedIn.syx");
            ASSERT_TRUE (writeBankFile (copiesOutPath, markedPrograms (60)));
            ASSERT_TRUE (writeBankFile (copiedInPath, into));
            instrument->withEmulator ([] (InstrumentEmulator& e) {
                for (int k = 0; k < kFirstCopyOutDestination; ++k)
                    e.state().program (kCopyOutBank, k) = copyOutSource (k);
            });
            copiesOutFile = LocalPresetBank::forFile (copiesOutPath);
            copiedIn = LocalPresetBank::forFile (copiedInPath);
            auto loaded = copiesOutFile->load ({});
            ASSERT_TRUE (settles (loaded));
        }
        std::uint16_t favouritesAsked = 0;

        LinkTimings::ManualClock clock;
        // Replies go astray at random, in order: a held one keeps the later ones behind it.
        // The handshake's replies too.
        instrument->setReplyFilter ([faults = std::make_shared<std::mt19937> (seed + 1000), rates] (const juce::MidiMessage&) {
            const auto roll = std::uniform_int_distribution<int> (0, 99) (*faults);
            return roll < rates.lost ? Fate::Drop : roll < rates.lost + rates.late ? Fate::Hold : Fate::Deliver;
        });
        const bool tracing = std::getenv ("LOST_REPLIES_TRACE") != nullptr;

        for (int step = 0; step < 50; ++step)
        {
            const auto linkRoll = std::uniform_int_distribution<int> (0, 99) (linkEvents);
            if (linkRoll < rates.resync + rates.relink)
            {
                if (tracing)
                    std::cerr << "step " << step << ": " << (linkRoll < rates.resync ? "resync" : "relink") << "\n";
                if (linkRoll < rates.resync)
                {
                    // Resync pressed on the connections page: the book is kept, and what is on
                    // its way from before arrives ahead of the new handshake's replies.
                    synth->startHandshake();
                }
                else
                {
                    // The cable to the instrument's input pulled and plugged in again: the
                    // output goes and the link with it, and the port is opened again by name
                    // as the device watcher does. Replies already on their way still arrive.
                    synth->setOutputDevice (-1, false);
                    settle();
                    synth->setOutputDeviceByName (kInstrumentName, false);
                }
                settle();
            }
            else if (linkRoll < rates.resync + rates.relink + rates.resyncBurst)
            {
                // Resync pressed again and again before any reply is handled: each press
                // asks anew, and the replies of every one of them are on their way.
                const auto presses = std::uniform_int_distribution<int> (2, kMostResyncsInARow) (linkEvents);
                if (tracing)
                    std::cerr << "step " << step << ": " << presses << " resyncs\n";
                for (int press = 0; press < presses; ++press)
                    synth->startHandshake();
                settle();
            }
            else if (linkRoll < rates.resync + rates.relink + rates.resyncBurst + rates.otherInquiry)
            {
                // Another program on the computer asks every device on the port who it is:
                // the instrument's Identity Reply reaches us too.
                if (tracing)
                    std::cerr << "step " << step << ": another program's Device Inquiry\n";
                instrument->fromAnotherProgram (createDeviceInquiry (kAllDevices));
                settle();
            }
            else if (linkRoll < rates.resync + rates.relink + rates.resyncBurst + rates.otherInquiry + rates.otherHandshake)
            {
                // Another editor on the computer links to the instrument on the same port:
                // its Identity Reply and its AppNotify's answer reach us too, and may come
                // while a handshake of ours waits for its own.
                if (tracing)
                    std::cerr << "step " << step << ": another program's handshake\n";
                instrument->fromAnotherProgram (createDeviceInquiry (kAllDevices));
                instrument->fromAnotherProgram (createAppNotify (synth->getDeviceId()));
                settle();
            }
            else if (linkRoll < rates.resync + rates.relink + rates.resyncBurst + rates.otherInquiry + rates.otherHandshake
                                    + rates.relinkInput)
            {
                // The cable from the instrument pulled and plugged in again: the input goes
                // and the link with it, and the port is opened again by name. What the
                // instrument sends meanwhile is lost; what comes after arrives through the
                // port opened again, answers to our earlier AppNotifys too.
                if (tracing)
                    std::cerr << "step " << step << ": input relinked\n";
                synth->setInputDevice (-1, false);
                settle();
                synth->setInputDeviceByName (kInstrumentName, false);
                settle();
            }
            else if (linkRoll < rates.resync + rates.relink + rates.resyncBurst + rates.otherInquiry + rates.otherHandshake
                                    + rates.relinkInput + rates.otherUnit)
            {
                if (tracing)
                    std::cerr << "step " << step << ": another unit\n";
                favourites = anotherUnitOnThePorts (clock);
            }

            if (rates.copyThenChange > 0
                && std::uniform_int_distribution<int> (0, 99) (copyEvents) < rates.copyThenChange)
                askCopyThenChange (copyEvents, *bank, *copies, nextCopySource, nextAfter, writes, renames, copiesThenChanges, tracing);
            if (rates.copyOutThenChange > 0
                && std::uniform_int_distribution<int> (0, 99) (copyOutEvents) < rates.copyOutThenChange)
                askCopyOutThenChange (copyOutEvents, *synth->getFlashPresetBank (kCopyOutBank), *copiesOutFile, *copiedIn, nextCopyOut,
                                      copiesOutThenChanges, tracing);

            const int program = pick (kPrograms);
            const auto heardAt = instrument->getReceived().size();
            const auto operation = pickOperation (percent());
            if (tracing)
                std::cerr << "step " << step << ": operation " << (int) operation << ", program " << program << ", heard " << heardAt << "\n";
            switch (operation)
            {
                case Operation::read:
                {
                    Read read { program, heardAt };
                    Continuation::then<const part_t&> (
                        bank->getPresetData ((std::uint8_t) program),
                        [got = read.got, ended = read.ended] (const part_t& p) { *got = p; *ended = true; },
                        [ended = read.ended] { *ended = true; }, Continuation::deliverOnMessageThread);
                    reads.push_back (read);
                    break;
                }
                case Operation::readNames:
                    (void) bank->getPresetName ((std::uint8_t) program);
                    break;
                case Operation::readBank:
                    (void) bank->load ({});
                    break;
                case Operation::write:
                {
                    const auto content = markedProgram ((std::uint8_t) nextMarker++);
                    writesAskedOf.push_back ({ content, unitLinkedNow() });
                    writes.push_back ({ program, content, bank->writePresetData ((std::uint8_t) program, content) });
                    break;
                }
                case Operation::rename:
                {
                    const auto number = (int) renames.size();
                    renames[number] = heardAt;
                    renamesAskedOf[number] = unitLinkedNow();
                    bank->setPresetName ((std::uint8_t) program, "Ren " + std::to_string (number));
                    break;
                }
                case Operation::star:
                {
                    const int star = pick (kFavourites);
                    const bool on = pick (2) == 1;
                    if (synth->setFavourite (0, star, on).wasOk())
                        setFavouriteBit (favourites, star, on);
                    break;
                }
                case Operation::instrumentAsksForStars:
                    fromInstrumentAtOnce (nrpn (kFavouritesChannel, Vesk12Synth::kFavouritesRequestParameter,
                                                (std::uint16_t) (1 + favouritesAsked++ % 2)));
                    break;
                case Operation::copyIn:
                    writes.push_back ({ program, {}, Preset::copyData (*source->getPreset ((std::uint8_t) pick (kPrograms)),
                                                                       *bank->getPreset ((std::uint8_t) program)) });
                    break;
                case Operation::copyOut:
                {
                    const auto slot = (std::uint8_t) (10 + copiesOut.size());
                    copiesOut.push_back ({ program, heardAt, slot,
                                           Preset::copyData (*bank->getPreset ((std::uint8_t) program), *target->getPreset (slot)) });
                    break;
                }
                case Operation::releaseSomeReplies:
                    instrument->releaseHeldReplies (1 + pick (2));
                    break;
                case Operation::timePasses:
                    clock.advance (timeout() / 2 + std::chrono::milliseconds (pick (1000)));
                    synth->removeTimedOutPromises();
                    break;
                case Operation::soundStoredOnTheInstrument:
                {
                    // Somebody stores a sound on the instrument itself, while nothing is on its way.
                    quiesce (clock);
                    auto changed = emulatorProgram (kBank, program);
                    changed[1] = (std::uint8_t) (changed[1] ^ 1);
                    instrument->withEmulator ([&] (InstrumentEmulator& e) { e.state().program (kBank, program) = changed; });
                    changes.push_back ({ instrument->getReceived().size(), program, changed });
                    break;
                }
            }
            settle();
        }

        quiesce (clock);
        instrument->setReplyFilter ({});
        quiesce (clock);

        // Lost, late and repeated replies, Resyncs and relinks never make a reply of ours
        // read as another program's.
        if (rates.otherHandshake == 0)
        {
            EXPECT_EQ (unaskedNotices.told, 0) << "told of replies nobody asked for, with no other program asking";
        }

        // Every read gave a program the instrument held after it was asked for.
        // What each program held, and what reached it (a write addressed to a unit that is
        // no longer there reaches the port all the same).
        std::vector<std::vector<Version>> histories, heardHistories;
        for (int p = 0; p < kPrograms; ++p)
        {
            histories.push_back (historyOf (p));
            heardHistories.push_back (historyOf (p, false));
        }
        const auto end = instrument->getReceived().size();
        for (const auto& read : reads)
        {
            ASSERT_TRUE (testing_support::pumpUntil ([&] { return *read.ended; }));
            if (read.got->has_value()) // else unanswered: it failed, as it should
            {
                EXPECT_TRUE (heldBetween (histories[(std::size_t) read.program], read.heardAt, end, **read.got, false))
                    << "a read of program " << read.program << " gave one the instrument had replaced" << describe (histories[(std::size_t) read.program], read.heardAt, **read.got);
            }
        }
        for (auto& copy : copiesOut)
        {
            ASSERT_TRUE (settles (copy.result));
            try
            {
                copy.result.get();
                EXPECT_TRUE (heldBetween (histories[(std::size_t) copy.program], copy.heardAt, end, target->rawPresetData (copy.slot), false))
                    << "a copy of program " << copy.program << " into a file saved one the instrument had replaced" << describe (histories[(std::size_t) copy.program], copy.heardAt, target->rawPresetData (copy.slot));
            }
            catch (...) {}
        }

        // A rename changed the name of what the instrument held, and nothing else; every
        // write reported as stored reached the instrument.
        forEachProgramTheUnitTook ([&] (std::size_t i, const Bytes& m, const part_t& written, const juce::String& name) {
            if (! name.startsWith ("Ren "))
                return;
            // Changes of a program land in the order asked, and no other write of it
            // leaves while a rename is under way: the rename never writes back a program
            // that a write of ours replaced after the rename was asked.
            const auto asked = renames.at (name.fromFirstOccurrenceOf (" ", false, false).getIntValue());
            EXPECT_TRUE (renamedWhatNoWriteOfOursReplaced (histories[m[9]], std::max (asked, unitStarts[(std::size_t) unitAt (i)]), i, written))
                << "the rename " << name << " wrote an old program over program " << (int) m[9]
                << describe (histories[m[9]], asked, written);
        });
        // A change asked after a copy into the program landed after the copy.
        const auto messages = heard();
        for (const auto& pair : copiesThenChanges)
        {
            std::optional<std::size_t> copiedAt, changedAt;
            for (std::size_t i = 0; i < messages.size(); ++i)
            {
                const auto& m = messages[i];
                const auto written = writtenProgram (m);
                if (! written.has_value() || m[9] != pair.program)
                    continue;
                const auto name = nameOf (*written);
                if (name == pair.copyName)
                    copiedAt = i;
                else if (name == pair.changeName)
                    changedAt = i;
            }
            if (copiedAt.has_value() && changedAt.has_value())
            {
                EXPECT_LT (*copiedAt, *changedAt) << "\"" << pair.changeName << "\", asked after the copy of \"" << pair.copyName
                                                  << "\" into program " << pair.program << ", was written before it";
            }
        }
        // A write reported as failed never reached it, under any name.
        for (auto& write : writes)
        {
            ASSERT_TRUE (settles (write.result));
            bool stored = true;
            try
            {
                write.result.get();
            }
            catch (...)
            {
                stored = false;
            }
            if (write.content == part_t {})
                continue;
            // Only what was written counts: a unit put on the ports may hold a program
            // that differs from a failed write by its name alone.
            std::vector<Version> written;
            const auto& heardOfIt = heardHistories[(std::size_t) write.program];
            std::copy_if (heardOfIt.begin(), heardOfIt.end(), std::back_inserter (written), [] (const Version& v) { return v.ours; });
            EXPECT_EQ (heldBetween (written, 0, end, write.content, ! stored), stored)
                << "a write of program " << write.program << ", " << summary (write.content) << ","
                << (stored ? " reported as stored never reached the instrument" : " reported as failed reached the instrument");
        }
        EXPECT_EQ (emulatorFavourites(), favourites) << "a star clicked and reported as stored is missing";
        if (copiesOutFile != nullptr)
            copiesOutHoldTheirSource (copiesOutThenChanges, *copiesOutFile);
        noUnitHoldsWhatWasAskedOfAnother();
        if (HasFatalFailure())
            return;

        // After a resync the bank and the stars show what the instrument holds.
        synth->startHandshake();
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
        settle();
        auto loaded = bank->load ({});
        ASSERT_TRUE (settles (loaded));
        EXPECT_NO_THROW (loaded.get());
        for (int p = 0; p < (int) kProgramsPerBank; ++p)
            EXPECT_EQ (bank->rawPresetData ((std::uint8_t) p), emulatorProgram (kBank, p)) << "program " << p;
        for (int p = 0; p < kPrograms; ++p)
        {
            auto name = bank->getPresetName ((std::uint8_t) p);
            ASSERT_TRUE (settles (name));
            const auto held = emulatorProgram (kBank, p);
            EXPECT_EQ (name.get(), std::string (reinterpret_cast<const char*> (held.data() + kProgramNameOffset), kProgramNameSize));
        }
        for (int star = 0; star < kFavourites; ++star)
            EXPECT_EQ (synth->isFavourite (0, star), isFavouriteBitSet (favourites, star)) << "star " << star;
        synth->setConnectionState (ConnectionState::Disconnected);
    }

    /** Another unit takes the first one's place on the same ports, and Resync is
        pressed: from this handshake on the instrument answers with another device id
        and other programs, and no favourites. What the first one was sent reached it;
        what it still had on its way is lost with its cable (else its late answers to a
        handshake, another program's or an earlier one of ours, would link the unit
        before again, addressed by its device id, which nothing here could tell from
        the unit before itself). Returns its favourites. */
    FavouritesSet anotherUnitOnThePorts (LinkTimings::ManualClock& clock)
    {
        settle();
        instrument->dropHeldReplies();
        const auto unit = (int) unitStarts.size();
        unitStarts.push_back (instrument->getReceived().size());
        unitIds.push_back ((std::uint8_t) ((unitIds.back() + 1) % 16));
        instrument->withEmulator ([unit, id = unitIds.back()] (InstrumentEmulator& e) {
            e.state().setDeviceId (id);
            for (int p = 0; p < kPrograms; ++p)
                e.state().program (kBank, p) = markedProgram ((std::uint8_t) (100 + 10 * unit + p));
            e.state().favourites = {};
        });
        for (int p = 0; p < kPrograms; ++p)
            changes.push_back ({ unitStarts.back(), p, emulatorProgram (kBank, p) });
        // Whatever was asked until now was asked before this unit was there.
        clock.advance (1ms);
        synth->startHandshake();
        settle();
        return {};
    }

    /** The unit that was linked when something was asked: -1 while no link was up. */
    int unitLinkedNow() const { return synth->isConnected() ? (int) unitStarts.size() - 1 : -1; }

    /** The unit that heard the message of this index. */
    int unitAt (std::size_t heardAt) const
    {
        return (int) (std::upper_bound (unitStarts.begin(), unitStarts.end(), heardAt) - unitStarts.begin()) - 1;
    }

    /** Whether the unit on the ports when the message of this index was heard took it:
        it was addressed to that unit's device id. (A link connected by the unit before's
        late answers to another program's handshake addresses the unit before.) */
    bool takenByTheUnit (std::size_t heardAt, const Bytes& m) const
    {
        return m.size() > kDeviceIdOffset && m[kDeviceIdOffset] == unitIds[(std::size_t) unitAt (heardAt)];
    }

    /** The program a dump into the test's bank wrote, in the instrument's order; none for
        any other message. */
    static std::optional<part_t> writtenProgram (const Bytes& m)
    {
        part_t written {};
        if (m.size() != kProgramDumpSize || m[6] != kProgramDumpCommand || m[8] != kBank || m[9] >= kPrograms
            || ! unpackProgramDump (messageOf (m), written))
            return std::nullopt;
        programFromDeviceFormat (written);
        return written;
    }

    static juce::String nameOf (const part_t& program)
    {
        return juce::String (reinterpret_cast<const char*> (program.data() + kProgramNameOffset), kProgramNameSize).trimEnd();
    }

    /** A rename or a write asked while one unit was linked never reached another. */
    void noUnitHoldsWhatWasAskedOfAnother() const
    {
        forEachProgramTheUnitTook ([&] (std::size_t i, const Bytes& m, const part_t& written, const juce::String& name) {
            if (name.startsWith ("Ren "))
            {
                const auto number = name.fromFirstOccurrenceOf (" ", false, false).getIntValue();
                const auto askedOf = renamesAskedOf.at (number);
                if (askedOf >= 0)
                {
                    EXPECT_EQ (unitAt (i), askedOf) << "the rename " << name << " asked of one unit reached another";
                }
                return;
            }
            for (const auto& [content, askedOf] : writesAskedOf)
                if (askedOf >= 0 && content == written)
                {
                    EXPECT_EQ (unitAt (i), askedOf) << "a write of program " << (int) m[9] << " asked of one unit reached another";
                }
        });
    }

    /** Each program dump the unit linked at that moment took, with where it was heard
        and the program's name. */
    void forEachProgramTheUnitTook (const std::function<void (std::size_t, const Bytes&, const part_t&, const juce::String&)>& visit) const
    {
        const auto messages = heard();
        for (std::size_t i = 0; i < messages.size(); ++i)
        {
            const auto& m = messages[i];
            const auto program = writtenProgram (m);
            if (program.has_value() && takenByTheUnit (i, m))
                visit (i, m, *program, nameOf (*program));
        }
    }

    struct Change
    {
        std::size_t at;
        int program;
        part_t content;
    };
    std::array<part_t, kPrograms> start {};
    std::vector<Change> changes;
    // Where each unit on the ports began, by the messages heard; what each rename (by
    // number) and write was asked of.
    std::vector<std::size_t> unitStarts { 0 };
    std::vector<std::uint8_t> unitIds { 0 };
    std::map<int, int> renamesAskedOf;
    std::vector<std::pair<part_t, int>> writesAskedOf;

    UnaskedNotices unaskedNotices;
};
} // namespace

TEST_F (LostRepliesAtRandom, ReadsWritesRenamesStarsAndCopiesNeverStoreAnOldProgramOrSetWhileRepliesGoAstray)
{
    // The rates and seeds may come from the environment (CI runs this at several rates,
    // and bench/lost_replies_long_run.py at many seeds). The table's first seeds between
    // them reached the lost program and favourites replies of the past without resyncs;
    // its last ones gave a read, a rename and a copy a program the instrument never held
    // around a resync or relink.
    const auto rates = ratesFromEnvironment ({});
    for (const auto seed : seedsFromEnvironment ({ 1, 2, 3, 4, 5, 6, 7, 8, 12, 14, 21, 15, 61, 144 }))
    {
        SCOPED_TRACE (testing::Message() << "seed " << seed << " (LOST_REPLIES_SEED=" << seed << " LOST_REPLIES_LOST=" << rates.lost
                                         << " LOST_REPLIES_LATE=" << rates.late << " LOST_REPLIES_RESYNC=" << rates.resync
                                         << " LOST_REPLIES_RELINK=" << rates.relink
                                         << " LOST_REPLIES_RESYNC_BURST=" << rates.resyncBurst
                                         << " LOST_REPLIES_OTHER_INQUIRY=" << rates.otherInquiry
                                         << " LOST_REPLIES_OTHER_HANDSHAKE=" << rates.otherHandshake
                                         << " LOST_REPLIES_RELINK_INPUT=" << rates.relinkInput
                                         << " LOST_REPLIES_COPY_THEN_CHANGE=" << rates.copyThenChange
                                         << " LOST_REPLIES_OTHER_UNIT=" << rates.otherUnit
                                         << " LOST_REPLIES_COPY_OUT_THEN_CHANGE=" << rates.copyOutThenChange << " runs it alone)");
        runSequence (seed, rates);
        if (HasFatalFailure())
            return;
    }
}

TEST_F (LostRepliesAtRandom, LostRepliesAloneNeverStoreAnOldProgramOrSet)
{
    // No reply is late here and the link stays up: a third of the replies are lost on
    // the way, nothing more.
    for (const auto seed : seedsFromEnvironment ({ 31, 32, 33, 34, 35, 36, 37, 38 }))
    {
        SCOPED_TRACE (testing::Message() << "seed " << seed << " (LOST_REPLIES_SEED=" << seed << " runs it alone)");
        runSequence (seed, { 30, 0, 0, 0 });
        if (HasFatalFailure())
            return;
    }
}

//==============================================================================
TEST (EmulatedInstrumentReplies, AFilterLosesOrDelaysChosenRepliesAndTheRestKeepTheirOrder)
{
    struct Recorder : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) override
        {
            const std::lock_guard<std::mutex> guard (lock);
            programs.push_back (m.getRawData()[9]);
        }
        std::vector<int> heard()
        {
            const std::lock_guard<std::mutex> guard (lock);
            return programs;
        }
        std::mutex lock;
        std::vector<int> programs;
    } recorder;

    auto ports = std::make_shared<InMemoryMidiPorts>();
    EmulatedInstrument instrument (ports);
    const auto devices = instrument.getDevices();
    auto input = ports->openInput (devices.input.identifier, recorder);
    input->start();
    auto output = ports->openOutput (devices.output.identifier);
    const auto id = instrument.readEmulator ([] (InstrumentEmulator& e) { return e.state().deviceId(); });

    // Program 1's dump is lost, program 2's is late, and those after it wait behind it.
    instrument.setReplyFilter ([] (const juce::MidiMessage& reply) {
        const int program = reply.getRawData()[9];
        return program == 1 ? Fate::Drop : program == 2 ? Fate::Hold : Fate::Deliver;
    });
    for (std::uint8_t program = 0; program < 5; ++program)
        output->sendMessageNow (createProgramDumpRequest (id, 0, program));
    ASSERT_TRUE (ports->waitUntilDelivered());
    EXPECT_EQ (recorder.heard(), (std::vector<int> { 0 }));
    EXPECT_EQ (instrument.getNumHeldReplies(), 3);

    instrument.releaseHeldReplies (2);
    ASSERT_TRUE (ports->waitUntilDelivered());
    EXPECT_EQ (recorder.heard(), (std::vector<int> { 0, 2, 3 }));

    // Still behind the last held one, until it is out.
    output->sendMessageNow (createProgramDumpRequest (id, 0, 5));
    EXPECT_EQ (instrument.getNumHeldReplies(), 2);
    instrument.releaseHeldReplies (1);
    output->sendMessageNow (createProgramDumpRequest (id, 0, 6));
    instrument.releaseHeldReplies();
    ASSERT_TRUE (ports->waitUntilDelivered());
    EXPECT_EQ (recorder.heard(), (std::vector<int> { 0, 2, 3, 4, 5, 6 }));
    input->stop();
}
} // namespace lost_reply_tests
