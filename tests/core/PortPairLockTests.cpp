// Two running copies of the application and one instrument: only the copy that holds a
// port pair's lock links through it; the other says so and links once the pair is free.
#include "BankTestSupport.h"
#include "LinkTestFixture.h"

#include "Models/FlashPresetBank.h"
#include "Models/PortPairLock.h"
#include "SysexMessages.h"

#include <algorithm>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace port_pair_lock_tests
{
using namespace synth_testing;
using namespace link_testing;
using namespace bank_testing;
using State = PortPairLock::State;

namespace
{
//==============================================================================
std::unique_ptr<PortPairLock> holderLettingGo;

/** The holder lets go between another copy's opening of the lock file and its locking. */
int letGoThenLock (int descriptor, int operation)
{
    holderLettingGo.reset();
    return ::flock (descriptor, operation);
}

struct PairCase
{
    const char* what;
    juce::String scope, input, output;
};

TEST (PortPairLockFile, OnlyTheSamePairInTheSameScopeIsHeldElsewhere)
{
    testing_support::TempFolder folder;
    const juce::String scope = "machine", input = "in:14/0", output = "out 3";
    PortPairLock held (folder.get(), scope, input, output);
    ASSERT_EQ (held.getState(), State::taken);

    EXPECT_EQ (PortPairLock (folder.get(), scope, input, output).getState(), State::heldElsewhere);
    for (const auto& other : { PairCase { "another input", scope, "in:14/1", output },
                               PairCase { "another output", scope, input, "out 4" },
                               PairCase { "input and output swapped", scope, output, input },
                               PairCase { "the same ports in another scope", "in-memory-2", input, output },
                               PairCase { "the names run together otherwise", scope, "in:14/0\nout", " 3" } })
        EXPECT_EQ (PortPairLock (folder.get(), other.scope, other.input, other.output).getState(), State::taken) << other.what;
}

TEST (PortPairLockFile, AnyNameGivesOneHiddenFileInTheFolder)
{
    testing_support::TempFolder folder;
    const juce::String awkward[] = { "../../etc/passwd", "a/b\\c:d*?\"<>|", juce::String::repeatedString ("Sorvanta12 MIDI 1 ", 40),
                                     juce::CharPointer_UTF8 ("\xe9\x9f\xb3\xe6\xba\x90 \xf0\x9f\x8e\xb9"), "\t\n ", "" };
    for (const auto& name : awkward)
    {
        PortPairLock lock (folder.get(), {}, name, name + "-out");
        EXPECT_EQ (lock.getState(), State::taken) << name;
        EXPECT_EQ (lock.getLockFile().getParentDirectory(), folder.get()) << name;
        EXPECT_TRUE (lock.getLockFile().getFileName().startsWithChar ('.')) << name;
        EXPECT_TRUE (lock.getLockFile().getFileName().containsOnly (".-abcdefghijklmnopqrstuvwxyz0123456789")) << name;
    }
}

TEST (PortPairLockFile, LettingGoFreesThePairAndLeavesNoFile)
{
    testing_support::TempFolder folder;
    juce::File file;
    {
        PortPairLock first (folder.get(), {}, "in", "out");
        ASSERT_EQ (first.getState(), State::taken);
        file = first.getLockFile();
        EXPECT_TRUE (file.existsAsFile());
    }
    EXPECT_FALSE (file.existsAsFile());

    // A copy that opened the file just before the holder let go locks a file without a
    // name: it must see so and take the name anew, or a third copy would lock the pair too.
    holderLettingGo = std::make_unique<PortPairLock> (folder.get(), "", "in", "out");
    ASSERT_EQ (holderLettingGo->getState(), State::taken);
    PortPairLock second (folder.get(), {}, "in", "out", &letGoThenLock);
    EXPECT_EQ (holderLettingGo, nullptr);
    EXPECT_EQ (second.getState(), State::taken);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (PortPairLock (folder.get(), {}, "in", "out").getState(), State::heldElsewhere);
}

// A holder whose lock file another copy judged left over and replaced (its name now leads
// to that copy's file) knows it is no longer the holder, and lets go without taking the
// other's name with it: a third copy must still find the pair held.
TEST (PortPairLockFile, AHolderWhoseNameWasReplacedLetsGoWithoutTakingTheNewName)
{
    testing_support::TempFolder folder;
    auto first = std::make_unique<PortPairLock> (folder.get(), "", "in", "out");
    ASSERT_EQ (first->getState(), State::taken);
    EXPECT_TRUE (first->isStillHeld());
    const auto file = first->getLockFile();

    const auto replacement = file.getSiblingFile ("replacement");
    ASSERT_TRUE (replacement.create());
    ASSERT_EQ (::rename (replacement.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
    const int other = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
    ASSERT_GE (other, 0);
    ASSERT_EQ (::flock (other, LOCK_EX | LOCK_NB), 0);

    EXPECT_FALSE (first->isStillHeld()) << "its lock is no longer on the pair's file";
    first.reset();
    EXPECT_TRUE (file.existsAsFile()) << "the other copy's lock file keeps its name";
    EXPECT_EQ (PortPairLock (folder.get(), {}, "in", "out").getState(), State::heldElsewhere);
    ::close (other);
}

TEST (PortPairLockFile, AFileSystemWithoutLocksOrAFolderWithoutRoomIsUnavailable)
{
    testing_support::TempFolder folder;
    PortPairLock refused (folder.get(), {}, "in", "out", [] (int, int) { errno = ENOLCK; return -1; });
    EXPECT_EQ (refused.getState(), State::unavailable);
    EXPECT_EQ (refused.getFailure(), ENOLCK);
    EXPECT_FALSE (refused.getLockFile().exists()) << "a file that cannot be locked is left behind";

    PortPairLock nowhere (folder.get().getChildFile ("gone"), {}, "in", "out");
    EXPECT_EQ (nowhere.getState(), State::unavailable);
    EXPECT_EQ (nowhere.getFailure(), ENOENT);
}

TEST (PortPairLockFile, TheKernelLetsGoWhenTheHoldingProcessDies)
{
    testing_support::TempFolder folder;
    const auto path = folder.get().getChildFile (PortPairLock::fileNameFor ({}, "in", "out")).getFullPathName().toStdString();

    int ready[2];
    ASSERT_EQ (::pipe (ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        // Only calls safe after a fork in a threaded process: lock, tell, wait to be killed.
        const int fd = ::open (path.c_str(), O_RDWR | O_CREAT, 0600);
        const char taken = (fd >= 0 && ::flock (fd, LOCK_EX) == 0) ? 'y' : 'n';
        (void) ! ::write (ready[1], &taken, 1);
        for (;;)
            ::pause();
    }

    ::close (ready[1]);
    char taken = 0;
    ASSERT_EQ (::read (ready[0], &taken, 1), 1);
    ::close (ready[0]);
    EXPECT_EQ (taken, 'y');
    EXPECT_EQ (PortPairLock (folder.get(), {}, "in", "out").getState(), State::heldElsewhere);

    ::kill (child, SIGKILL);
    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    EXPECT_EQ (PortPairLock (folder.get(), {}, "in", "out").getState(), State::taken) << "the dead copy's lock stayed";
}

//==============================================================================
/** A second copy of the application beside the fixture's, on the same instrument. Both
    keep their settings in the same folder, as two copies of the user do. */
class TwoCopies : public LinkFixture
{
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        LinkTimings::setFlashSaveIntervalMs (1); // the fixture's override restores it
        second = std::make_unique<Vesk12Synth> (ports, synth->getUserDefaults().getFile().getSiblingFile ("Second.json"));
    }

    void TearDown() override
    {
        second.reset();
        LinkFixture::TearDown();
    }

    static void open (Vesk12Synth& copy)
    {
        copy.setInputDeviceByName (kInstrumentName, false);
        copy.setOutputDeviceByName (kInstrumentName, false);
    }

    /** Both copies have handled everything on its way and sent nothing new meanwhile. */
    void settleBoth()
    {
        for (;;)
        {
            const auto before = instrument->getReceived().size();
            ASSERT_TRUE (ports->waitUntilDelivered());
            ASSERT_TRUE (testing_support::pumpUntil (
                [&] { return synth->getNumIncomingMessages() == 0 && second->getNumIncomingMessages() == 0; }));
            if (instrument->getReceived().size() == before)
                return;
        }
    }

    part_t emulatorProgram (int bank, int program)
    {
        return instrument->readEmulator ([&] (InstrumentEmulator& e) { return e.state().program (bank, program); });
    }

    ScopedHome home;
    LinkTimings::ManualClock clock; // no request times out while replies are held back
    std::unique_ptr<Vesk12Synth> second;
};

TEST_F (TwoCopies, TheSecondCopyWaitsWhileTheFirstHoldsThePortsAndLinksOnceTheyAreFree)
{
    connect();
    instrument->clearReceived();
    {
        ActionRecorder told (*second);
        open (*second);
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return told.count (Vesk12SynthConnectionStateChange) > 0; }));
    }
    EXPECT_TRUE (second->isLinkHeldByAnotherCopy());
    // Several of its ticks pass: it neither links nor asks the instrument anything.
    testing_support::pumpFor (300);
    settleBoth();
    EXPECT_EQ (second->getConnectionState(), ConnectionState::Disconnected);
    EXPECT_TRUE (heard().empty()) << heard().size() << " messages from the waiting copy";
    EXPECT_TRUE (synth->isConnected());
    EXPECT_FALSE (synth->isLinkHeldByAnotherCopy());

    // The first lets go of one port: the second links by itself, and the first now waits.
    synth->setOutputDevice (-1, false);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return second->isConnected(); }));
    EXPECT_FALSE (second->isLinkHeldByAnotherCopy());
    synth->setOutputDeviceByName (kInstrumentName, false);
    EXPECT_TRUE (synth->isLinkHeldByAnotherCopy());
    EXPECT_EQ (synth->getConnectionState(), ConnectionState::Disconnected);

    // A Resync of the waiting copy does not link it either.
    synth->startHandshake();
    EXPECT_EQ (synth->getConnectionState(), ConnectionState::Disconnected);

    // The second quits: the first links again.
    settleBoth();
    second.reset();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    EXPECT_FALSE (synth->isLinkHeldByAnotherCopy());
}

TEST_F (TwoCopies, AWaitingCopyThatClosesAPortNoLongerSaysAnotherHoldsIt)
{
    connect();
    open (*second);
    ASSERT_TRUE (second->isLinkHeldByAnotherCopy());

    second->setInputDevice (-1, false);
    EXPECT_FALSE (second->isLinkHeldByAnotherCopy());
    synth->setOutputDevice (-1, false); // the first lets go: nothing reopens the second's closed port
    testing_support::pumpFor (300);
    EXPECT_EQ (second->getConnectionState(), ConnectionState::Disconnected);
}

TEST_F (TwoCopies, ARenameInOneCopyIsNotUndoneByTheOthersReadOfTheOldSound)
{
    constexpr std::uint8_t bankNumber = 4, program = 21;
    const auto a = markedProgram (31), b = markedProgram (32);
    instrument->withEmulator ([&] (InstrumentEmulator& e) { e.state().program (bankNumber, program) = a; });
    connect();
    open (*second);
    settleBoth();

    // Program replies come late: copy 2 reads the program (A), then copy 1 writes B there
    // and renames it; then the replies arrive, in the order they were asked for.
    instrument->setReplyFilter ([] (const juce::MidiMessage& reply) {
        return reply.getRawDataSize() > 6 && reply.getRawData()[6] == 0x02 ? EmulatedInstrument::ReplyFate::Hold
                                                                           : EmulatedInstrument::ReplyFate::Deliver;
    });
    auto secondRead = second->getFlashPresetBank (bankNumber)->getPresetData (program);
    settleBoth();
    auto bank = synth->getFlashPresetBank (bankNumber);
    auto written = bank->writePresetData (program, b);
    settleBoth();
    ASSERT_TRUE (settles (written));
    ASSERT_NO_THROW (written.get());
    bank->setPresetName (program, "Renamed");
    settleBoth();

    auto renamedB = b;
    setProgramName (juce::String ("Renamed"), renamedB);
    instrument->setReplyFilter (nullptr);
    instrument->releaseHeldReplies();
    // The rename reads B, then writes it back renamed; once it is over and both copies
    // have handled everything, nothing may have written the old sound over it.
    ASSERT_TRUE (testing_support::pumpUntil ([&] {
        return ! bank->hasWritesUnderWay() && emulatorProgram (bankNumber, program) == renamedB;
    })) << "the rename never reached the instrument";
    settleBoth();
    EXPECT_EQ (emulatorProgram (bankNumber, program), renamedB);
    // Not asked at all: it fails at once (a deferred failure) instead of waiting for a reply.
    ASSERT_NE (secondRead.wait_for (std::chrono::seconds (0)), std::future_status::timeout);
    EXPECT_THROW (secondRead.get(), Vesk12Synth::LinkDown) << "the copy that is not linked asked the instrument";
}

TEST_F (TwoCopies, AWaitingCopyThatHearsAnIdentityReplySendsNothingAndNeverShowsConnected)
{
    connect();
    open (*second);
    ASSERT_TRUE (second->isLinkHeldByAnotherCopy());
    settleBoth();
    instrument->clearReceived();

    // Both copies hear every Identity Reply: the one the linked copy's Resync draws, and
    // the one another program's Device Inquiry draws.
    bool secondShowedConnected = false;
    const auto watchingTheSecond = [&] (const std::function<bool()>& condition) {
        return testing_support::pumpUntil ([&] {
            secondShowedConnected = secondShowedConnected || second->isConnected();
            return condition();
        });
    };
    synth->startHandshake();
    ASSERT_TRUE (watchingTheSecond ([&] { return synth->isConnected(); }));
    settleBoth();
    const auto heardAfterResync = heard().size();
    instrument->fromAnotherProgram (createDeviceInquiry (kAllDevices));
    settleBoth();
    ASSERT_TRUE (watchingTheSecond ([&] { return second->getNumIncomingMessages() == 0; }));

    const auto all = instrument->getReceived();
    const auto appNotifys = std::count_if (all.begin(), all.end(), [] (const juce::MidiMessage& m) {
        return isMakerSysex (m) && getSysexCommand (m) == SysexCommand::AppNotify;
    });
    EXPECT_EQ (appNotifys, 1) << "only the linked copy's Resync asks to be linked";
    EXPECT_EQ (all.size(), heardAfterResync + 1) << "the instrument heard more than the other program's inquiry";
    EXPECT_FALSE (secondShowedConnected);
    EXPECT_EQ (second->getConnectionState(), ConnectionState::Disconnected);
    EXPECT_TRUE (second->isLinkHeldByAnotherCopy());
    EXPECT_TRUE (synth->isConnected());
    EXPECT_FALSE (synth->heardRepliesNobodyAskedFor());
}

TEST_F (TwoCopies, ACopyThatHeardTheLinkedCopysRepliesLinksWithoutANoticeOnceThatCopyQuits)
{
    // The second copy links first; the fixture's copy waits and hears its replies.
    open (*second);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return second->isConnected(); }));
    openByName();
    ASSERT_TRUE (synth->isLinkHeldByAnotherCopy());
    settleBoth();

    auto bank = second->getFlashPresetBank (2);
    auto read = bank->getPresetData (5);
    auto name = bank->getPresetName (6);
    settleBoth();
    ASSERT_TRUE (settles (read));
    ASSERT_TRUE (settles (name));
    ASSERT_NO_THROW (read.get());
    EXPECT_FALSE (synth->heardRepliesNobodyAskedFor()) << "the waiting copy took the linked copy's replies for another program's";

    // It quits: the waiting copy links on its own, alone on the instrument.
    second.reset();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settle();
    EXPECT_FALSE (synth->heardRepliesNobodyAskedFor()) << "the first link after the other copy quit shows the notice";
}

TEST_F (TwoCopies, CopiesOnInstrumentsOfTheirOwnBothLink)
{
    // Two emulated applications: each instrument lives in its own copy's memory, under
    // the same names, while both keep their settings in one folder.
    auto otherPorts = std::make_shared<InMemoryMidiPorts>();
    EmulatedInstrument otherInstrument (otherPorts, kInstrumentName);
    Vesk12Synth other (otherPorts, synth->getUserDefaults().getFile().getSiblingFile ("Other.json"));

    connect();
    open (other);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return other.isConnected(); }));
    EXPECT_FALSE (other.isLinkHeldByAnotherCopy());
    EXPECT_TRUE (synth->isConnected());
}

TEST_F (TwoCopies, WhereNoLockCanBeHadTheCopyLinksAnyway)
{
    testing_support::CapturingLogger log;
    // Settings in a folder that is gone by the time the ports open: no lock file can be made.
    testing_support::TempFolder scratch;
    const auto folder = scratch.get().getChildFile ("vanished");
    auto lonely = std::make_unique<Vesk12Synth> (ports, folder.getChildFile ("UserDefaults.json"));
    ASSERT_TRUE (folder.deleteRecursively());

    open (*lonely);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return lonely->isConnected(); }));
    EXPECT_FALSE (lonely->isLinkHeldByAnotherCopy());
    EXPECT_TRUE (log.lines().joinIntoString ("\n").contains ("Cannot lock the ports")) << log.lines().joinIntoString ("\n");
    lonely.reset();
}
} // namespace
} // namespace port_pair_lock_tests
