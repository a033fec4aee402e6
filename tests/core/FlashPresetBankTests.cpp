// The instrument's flash banks end to end: the real synth model against the emulated
// instrument on in-memory ports, which stores every program written to it. Saves run
// with a short pause between programs, never the instrument's real one.
#include "BankTestSupport.h"
#include "LinkTestFixture.h"

#include "Models/FlashPresetBank.h"
#include "Models/LocalPresetBank.h"
#include "Models/Preset.h"

#include <set>
#include <thread>

using namespace synth_testing;
using namespace link_testing;
using namespace bank_testing;

namespace
{
/** Records what a bank tells, in order: "changed N" and "failed N", with the failures' reasons. */
struct EventRecorder : PresetBank::Listener
{
    void presetChanged (PresetBank*, std::uint8_t program) override { events.push_back ("changed " + std::to_string (program)); }
    void presetChangeFailed (PresetBank*, std::uint8_t program, std::string reason) override
    {
        events.push_back ("failed " + std::to_string (program));
        reasons.push_back (reason);
    }
    std::vector<std::string> events, reasons;
};

constexpr int kShortSaveIntervalMs = 1;
constexpr std::uint8_t kProgramDumpCommand = 0x02;

/** The program dumps the instrument heard, as (bank, program) in order. */
std::vector<std::pair<int, int>> writesIn (const std::vector<Bytes>& heard)
{
    std::vector<std::pair<int, int>> writes;
    for (const auto& m : heard)
        if (m.size() == kProgramDumpSize && m[0] == 0xF0 && m[6] == kProgramDumpCommand)
            writes.emplace_back (m[8], m[9]);
    return writes;
}

std::vector<std::pair<int, int>> programsOfBank (int bank, int first, int last)
{
    std::vector<std::pair<int, int>> places;
    for (int p = first; p <= last; ++p)
        places.emplace_back (bank, p);
    return places;
}

class FlashBanks : public LinkFixture
{
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        LinkTimings::setFlashSaveIntervalMs (kShortSaveIntervalMs); // the fixture's override restores it
    }

    part_t emulatorProgram (int bank, int program)
    {
        return instrument->readEmulator ([&] (InstrumentEmulator& e) { return e.state().program (bank, program); });
    }

    /** Fills the bank in memory with marked programs and marks every one for the save. */
    static void fillAndMark (FlashPresetBank& bank, std::uint8_t seed)
    {
        const auto programs = markedPrograms (seed);
        for (std::size_t n = 0; n < kProgramsPerBank; ++n)
            bank.rawPresetData ((std::uint8_t) n) = programs[n];
        bank.markNeedsSync();
    }

    static bool failsWithLinkDown (std::future<void>& result)
    {
        if (! settles (result))
            return false;
        try { result.get(); }
        catch (const Vesk12Synth::LinkDown&) { return true; }
        catch (...) {}
        return false;
    }

    ScopedHome home;
};
} // namespace

//==============================================================================
TEST_F (FlashBanks, ASaveSendsEveryMarkedProgramInOrderAndReportsEach)
{
    connect();
    auto bank = synth->getFlashPresetBank (2);

    // Nothing marked: done at once, nothing sent, no progress.
    std::vector<float> progress;
    auto nothing = bank->save ([&] (float f) { progress.push_back (f); });
    ASSERT_TRUE (settles (nothing));
    EXPECT_NO_THROW (nothing.get());
    EXPECT_TRUE (progress.empty());

    fillAndMark (*bank, 10);
    instrument->clearReceived();
    auto saved = bank->save ([&] (float f) { progress.push_back (f); });
    ASSERT_TRUE (settles (saved));
    EXPECT_NO_THROW (saved.get());
    settle();

    EXPECT_EQ (writesIn (heard()), programsOfBank (2, 0, 127));
    ASSERT_EQ (progress.size(), kProgramsPerBank);
    EXPECT_EQ (progress.front(), 0.0f);
    EXPECT_EQ (progress.back(), 127.0f / 128.0f) << "it never reports 1";
    EXPECT_FALSE (bank->needsSync());
    for (int p : { 0, 64, 127 })
        EXPECT_EQ (emulatorProgram (2, p), bank->rawPresetData ((std::uint8_t) p)) << p;
}

TEST_F (FlashBanks, TwoCopiesIntoOneBankAtOnceLeaveTheSecondOnTheInstrumentWhole)
{
    connect();
    const auto firstFile = home.bankFolder().getChildFile ("First.syx");
    const auto secondFile = home.bankFolder().getChildFile ("Second.syx");
    ASSERT_TRUE (writeBankFile (firstFile, markedPrograms (40)));
    ASSERT_TRUE (writeBankFile (secondFile, markedPrograms (170)));
    auto flash = synth->getFlashPresetBank (6);
    const auto writesHeard = [this] { return writesIn (heard()).size(); };

    // The first copy is under way when the link pauses with one of its programs waiting
    // to leave; the second copy starts then, and its first program waits behind it.
    instrument->clearReceived();
    auto first = PresetBank::copy (LocalPresetBank::forFile (firstFile), flash, {}, {});
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return writesHeard() >= 5; }));
    synth->setConnectionState (ConnectionState::AppNotifySent);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->getNumPendingMessages() == 1; }));
    auto second = PresetBank::copy (LocalPresetBank::forFile (secondFile), flash, {}, {});
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->getNumPendingMessages() == 2; }));
    synth->setConnectionState (ConnectionState::Connected);

    ASSERT_TRUE (settles (first));
    ASSERT_TRUE (settles (second));
    EXPECT_NO_THROW (first.get());
    EXPECT_NO_THROW (second.get());
    settle();

    const auto expected = markedPrograms (170);
    for (int p = 0; p < (int) kProgramsPerBank; ++p)
    {
        EXPECT_EQ (emulatorProgram (6, p), expected[(std::size_t) p]) << "program " << p << " on the instrument";
        EXPECT_EQ (flash->rawPresetData ((std::uint8_t) p), expected[(std::size_t) p]) << "program " << p << " shown";
    }
    EXPECT_FALSE (flash->needsSync());
    EXPECT_FALSE (flash->hasWritesUnderWay());
}

TEST_F (FlashBanks, ASaveWhileTheLinkIsDownFailsAndKeepsItsProgramsMarked)
{
    auto bank = synth->getFlashPresetBank (4);
    fillAndMark (*bank, 20);

    bool reported = false;
    auto refused = bank->save ([&] (float) { reported = true; });
    EXPECT_TRUE (failsWithLinkDown (refused));
    EXPECT_FALSE (reported);
    EXPECT_TRUE (bank->needsSync());
}

TEST_F (FlashBanks, ASaveThatLosesTheLinkStopsAndTheNextOneSendsOnlyWhatIsLeft)
{
    connect();
    auto bank = synth->getFlashPresetBank (3);
    fillAndMark (*bank, 30);
    instrument->clearReceived();

    // The link drops right after program 9 was reported.
    auto broken = bank->save ([&] (float f) {
        if (f == 9.0f / 128.0f)
            synth->setConnectionState (ConnectionState::Disconnected);
    });
    EXPECT_TRUE (failsWithLinkDown (broken));
    EXPECT_TRUE (bank->needsSync());
    settle();
    EXPECT_EQ (writesIn (heard()), programsOfBank (3, 0, 9));

    synth->startHandshake();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settle();
    instrument->clearReceived();

    auto rest = bank->save ({});
    ASSERT_TRUE (settles (rest));
    EXPECT_NO_THROW (rest.get());
    settle();
    EXPECT_EQ (writesIn (heard()), programsOfBank (3, 10, 127));
    EXPECT_FALSE (bank->needsSync());
    EXPECT_EQ (emulatorProgram (3, 127), bank->rawPresetData (127));
}

TEST_F (FlashBanks, ABankFileIsCopiedIntoFlashAndAFlashBankIntoAFile)
{
    connect();

    const auto fileBankFile = home.bankFolder().getChildFile ("Studio.syx");
    ASSERT_TRUE (writeBankFile (fileBankFile, markedPrograms (40)));
    auto fileBank = LocalPresetBank::forFile (fileBankFile);
    auto flash = synth->getFlashPresetBank (6);

    std::vector<PresetBank::OpType> steps;
    auto intoFlash = PresetBank::copy (fileBank, flash, {}, [&] (PresetBank::OpType step) { steps.push_back (step); });
    ASSERT_TRUE (settles (intoFlash));
    EXPECT_NO_THROW (intoFlash.get());
    settle();
    EXPECT_EQ (steps, (std::vector<PresetBank::OpType> { PresetBank::OpType::readingSource,
                                                          PresetBank::OpType::writingDestination }));
    const auto expected = markedPrograms (40);
    for (int p = 0; p < (int) kProgramsPerBank; ++p)
        EXPECT_EQ (emulatorProgram (6, p), expected[(size_t) p]) << p;

    // And back out of another flash bank, read from the instrument, into a new file.
    const auto outFile = home.bankFolder().getChildFile ("From flash.syx");
    ASSERT_TRUE (writeBankFile (outFile, markedPrograms (90)));
    auto outBank = LocalPresetBank::forFile (outFile);
    auto outOfFlash = PresetBank::copy (synth->getFlashPresetBank (1), outBank, {}, {});
    ASSERT_TRUE (settles (outOfFlash));
    EXPECT_NO_THROW (outOfFlash.get());

    auto reread = std::make_shared<LocalPresetBank> (outFile);
    auto loaded = reread->load ({});
    ASSERT_TRUE (settles (loaded));
    for (int p : { 0, 77, 127 })
        EXPECT_EQ (reread->rawPresetData ((std::uint8_t) p), emulatorProgram (1, p)) << p;
}

TEST_F (FlashBanks, ACopyCutOffByTheLinkShowsOnlyWhatTheInstrumentGot)
{
    connect();
    const auto fileBankFile = home.bankFolder().getChildFile ("Studio.syx");
    ASSERT_TRUE (writeBankFile (fileBankFile, markedPrograms (40)));
    auto flash = synth->getFlashPresetBank (5);
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
        flash->rawPresetData ((std::uint8_t) n) = markedProgram ((std::uint8_t) (100 + n)); // as read before

    struct Recorder : PresetBank::Listener
    {
        void presetChanged (PresetBank*, std::uint8_t program) override { changed.insert (program); }
        std::set<int> changed;
    } recorder;
    flash->addListener (&recorder);
    instrument->clearReceived();

    // The link drops right after program 9 was sent.
    auto copied = PresetBank::copy (LocalPresetBank::forFile (fileBankFile), flash, [&] (float f) {
        if (f == 9.0f / 128.0f)
            synth->setConnectionState (ConnectionState::Disconnected);
    }, {});
    EXPECT_TRUE (fails (copied));
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return recorder.changed.count (127) == 1; }));
    flash->removeListener (&recorder);
    settle();

    EXPECT_EQ (writesIn (heard()), programsOfBank (5, 0, 9));
    EXPECT_FALSE (flash->needsSync()) << "nothing of the copy waits to be sent later";
    for (int p : { 0, 9 })
        EXPECT_EQ (flash->rawPresetData ((std::uint8_t) p), markedProgram ((std::uint8_t) (40 + p))) << "sent: " << p;
    for (int p : { 10, 11, 127 })
    {
        EXPECT_EQ (flash->rawPresetData ((std::uint8_t) p), markedProgram ((std::uint8_t) (100 + p))) << "not sent: " << p;
        EXPECT_EQ (recorder.changed.count (p), 1u) << "its row is read again: " << p;
    }
}

TEST_F (FlashBanks, ARenameOrCategoryChangeThatCannotReadItsProgramIsReportedAndTheRowShownAgain)
{
    EventRecorder recorder;

    // The link is down: the program cannot be read, so nothing may be written.
    auto bank = synth->getFlashPresetBank (2);
    bank->addListener (&recorder);
    bank->setPresetName (5, "Renamed");
    bank->setPresetCategory (6, 3);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return recorder.events.size() == 4; }));
    bank->removeListener (&recorder);

    EXPECT_EQ (recorder.events, (std::vector<std::string> { "failed 5", "changed 5", "failed 6", "changed 6" }));
    EXPECT_EQ (recorder.reasons[0], "Program 6 of Synth Bank C could not be read from the instrument; nothing was changed.");
    EXPECT_TRUE (heard().empty());
    EXPECT_THROW (bank->rename ("Mine"), std::logic_error) << "a flash bank keeps its name, and says so with a real exception";
}

TEST_F (FlashBanks, APresetCopiedInWhileTheLinkIsDownFailsIsToldAndIsShownAsItWas)
{
    EventRecorder recorder;

    auto source = LocalPresetBank::forFile (home.bankFolder().getChildFile ("Source.syx"));
    ASSERT_TRUE (writeBankFile (source->getFile(), markedPrograms (10)));
    auto bank = synth->getFlashPresetBank (1);
    bank->rawPresetData (7) = markedProgram (77);
    bank->addListener (&recorder);

    // Never connected: the dump cannot go out, so the copy is no copy.
    auto copied = Preset::copyData (*source->getPreset (3), *bank->getPreset (7));
    ASSERT_TRUE (settles (copied));
    EXPECT_THROW (copied.get(), PresetBank::ChangeFailed);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return recorder.reasons.size() == 1; }));
    bank->removeListener (&recorder);

    EXPECT_EQ (recorder.reasons[0], "Program 8 of Synth Bank B could not be written into the instrument; nothing was changed.");
    EXPECT_EQ (recorder.events.back(), "changed 7") << "shown again as it stands";
    EXPECT_EQ (bank->rawPresetData (7), markedProgram (77));
    EXPECT_TRUE (heard().empty());
}

TEST_F (FlashBanks, NamesCategoriesAndProgramsAreReadAndARenameIsWrittenBack)
{
    connect();
    auto bank = synth->getFlashPresetBank (2);

    auto name = bank->getPresetName (0);
    auto category = bank->getPresetCategory (4);
    auto loaded = bank->load ({});
    ASSERT_TRUE (settles (name));
    ASSERT_TRUE (settles (category));
    ASSERT_TRUE (settles (loaded));
    EXPECT_EQ (name.get(), "Program C001    ");
    EXPECT_EQ (category.get(), emulatorProgram (2, 4)[kCategoryOffset]);
    EXPECT_NO_THROW (loaded.get());
    for (int p : { 0, 50, 127 })
        EXPECT_EQ (bank->rawPresetData ((std::uint8_t) p), emulatorProgram (2, p)) << p;

    // The instrument's current program: renaming it asks for the edit buffer again.
    synth->selectProgram (2, 5);
    settle();
    instrument->clearReceived();
    bank->setPresetName (5, "Renamed");
    ASSERT_TRUE (pumpUntilEmulator ([] (InstrumentEmulator& e) {
        return juce::String (reinterpret_cast<const char*> (e.state().program (2, 5).data() + 223), 7) == "Renamed";
    }));
    settle();
    const auto afterRename = heard();
    EXPECT_EQ (std::count (afterRename.begin(), afterRename.end(), Bytes { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x03, 0xF7 }), 1)
        << "one edit-buffer request";
}

TEST_F (FlashBanks, WhileARenameOrCategoryChangeIsUnderWayTheBankNeverTellsTheProgramAsItWas)
{
    // The change reads the program first: its reply, the program as it was, must not
    // reach whoever shows the bank, who already shows the change (and would flick back).
    struct Case
    {
        const char* what;
        std::function<void (FlashPresetBank&)> change;
        std::function<bool (FlashPresetBank&)> shownAsChanged;
    };
    const Case cases[] {
        { "a rename", [] (FlashPresetBank& b) { b.setPresetName (4, "Changed"); },
          [] (FlashPresetBank& b) { return programNameText (b.rawPresetData (4).data() + kProgramNameOffset).rfind ("Changed", 0) == 0; } },
        { "a category change", [] (FlashPresetBank& b) { b.setPresetCategory (4, 9); },
          [] (FlashPresetBank& b) {
              auto category = b.getPresetCategory (4);
              return category.wait_for (std::chrono::seconds (0)) == std::future_status::ready && category.get() == 9;
          } },
    };

    connect();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        instrument->reset();
        settle();
        auto bank = synth->getFlashPresetBank (2);
        auto category = bank->getPresetCategory (4);
        ASSERT_TRUE (settles (category));
        ASSERT_NE (category.get(), 9);

        struct Told : PresetBank::Listener
        {
            FlashPresetBank& bank;
            const Case& c;
            std::vector<bool> asChanged;
            Told (FlashPresetBank& b, const Case& cs) : bank (b), c (cs) {}
            void presetChanged (PresetBank*, std::uint8_t program) override
            {
                if (program == 4)
                    asChanged.push_back (c.shownAsChanged (bank));
            }
        } told (*bank, c);
        bank->addListener (&told);
        c.change (*bank);
        ASSERT_TRUE (pumpUntilEmulator ([] (InstrumentEmulator& e) {
            const auto& p = e.state().program (2, 4);
            return p[kCategoryOffset] == 9 || juce::String (reinterpret_cast<const char*> (p.data() + kProgramNameOffset), 7) == "Changed";
        }));
        settle();
        bank->removeListener (&told);

        ASSERT_FALSE (told.asChanged.empty());
        EXPECT_EQ (std::count (told.asChanged.begin(), told.asChanged.end(), false), 0) << "told the program as it was";
        EXPECT_TRUE (c.shownAsChanged (*bank));
    }
}

TEST_F (FlashBanks, WritesAndRenamesOfOneProgramLandInTheOrderAskedEachOnWhatTheOnesBeforeItLeft)
{
    // The first rename's read is out when writes and renames of the program are asked in
    // turn, then a last write. Each change must land on what the ones before it left: the
    // instrument hears each write whole and each rename on the write before it, in the
    // order asked, so nothing reported stored is overwritten by an older program. A read
    // that ends unanswered lets the writes waiting behind it leave at once, in the same
    // turn of the message loop, and the next rename's read must still wait for them.
    // A program of its own for each case: a read never answered leaves the next read of
    // its program asked again, in case the old answer comes late.
    constexpr std::uint8_t bankNumber = 5;
    struct Case
    {
        const char* what;
        std::uint8_t program;
        int pairs;
        bool firstReadAnswered;
    };
    const Case cases[] {
        { "(write, rename) twice, the first read never answered", 12, 2, false },
        { "(write, rename) three times, the first read never answered", 13, 3, false },
        { "(write, rename) three times, the first read answered late", 14, 3, true },
    };
    const auto withName = [] (part_t p, const juce::String& name) {
        setProgramName (name, p);
        return p;
    };
    const auto programsHeard = [this] (std::uint8_t program) {
        std::vector<part_t> programs;
        for (const auto& m : heard())
        {
            part_t written {};
            if (m.size() == kProgramDumpSize && m[6] == kProgramDumpCommand && m[8] == bankNumber && m[9] == program
                && unpackProgramDump (messageOf (m), written))
            {
                programFromDeviceFormat (written);
                programs.push_back (written);
            }
        }
        return programs;
    };

    connect();
    auto bank = synth->getFlashPresetBank (bankNumber);
    LinkTimings::ManualClock clock; // one for every case: time never runs backwards
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto program = c.program;
        const auto before = emulatorProgram (bankNumber, program);
        EventRecorder recorder;
        bank->addListener (&recorder);
        instrument->clearReceived();

        if (c.firstReadAnswered)
            instrument->setHoldReplies (true);
        else
            instrument->withEmulator ([] (InstrumentEmulator& e) {
                e.setReplyFault (SysexCommand::ProgramDumpRequest, InstrumentEmulator::ReplyFault::Silent);
            });
        bank->setPresetName (program, "Ren 0");
        settle();
        instrument->withEmulator ([] (InstrumentEmulator& e) {
            e.setReplyFault (SysexCommand::ProgramDumpRequest, InstrumentEmulator::ReplyFault::None);
        });

        std::vector<part_t> expected;
        if (c.firstReadAnswered)
            expected.push_back (withName (before, "Ren 0"));
        std::vector<std::future<void>> written;
        for (int k = 1; k <= c.pairs; ++k)
        {
            const auto content = markedProgram ((std::uint8_t) (100 + k));
            const auto name = "Ren " + juce::String (k);
            written.push_back (bank->writePresetData (program, content));
            bank->setPresetName (program, name.toStdString());
            expected.push_back (content);
            expected.push_back (withName (content, name));
        }
        const auto last = markedProgram (150);
        written.push_back (bank->writePresetData (program, last));
        expected.push_back (last);

        if (c.firstReadAnswered)
        {
            instrument->setHoldReplies (false);
            instrument->releaseHeldReplies();
        }
        else
        {
            clock.advance (std::chrono::milliseconds (LinkTimings::requestTimeoutMs() + 1));
            synth->removeTimedOutPromises();
        }
        for (auto& w : written)
        {
            ASSERT_TRUE (settles (w));
            EXPECT_NO_THROW (w.get());
        }
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! bank->hasWritesUnderWay(); }));
        settle();
        bank->removeListener (&recorder);

        // Told by marker and name, and compared whole.
        const auto told = [] (const std::vector<part_t>& programs) {
            std::vector<std::string> text;
            for (const auto& p : programs)
                text.push_back (std::to_string (p[0]) + " '" + juce::String (programNameText (p.data() + kProgramNameOffset)).trimEnd().toStdString() + "'");
            return text;
        };
        const auto heardPrograms = programsHeard (program);
        EXPECT_EQ (told (heardPrograms), told (expected)) << "the instrument heard the changes out of turn";
        EXPECT_TRUE (heardPrograms == expected);
        EXPECT_EQ (emulatorProgram (bankNumber, program), last) << "the last write, whole and under its own name";
        EXPECT_EQ (bank->rawPresetData (program), last);
        EXPECT_EQ (std::count (recorder.events.begin(), recorder.events.end(), "failed " + std::to_string (program)),
                   c.firstReadAnswered ? 0 : 1);
    }
}

TEST_F (FlashBanks, ABankCopiedInWhileARenameWaitsForItsReadLandsAfterTheRename)
{
    // The rename of program 3 waits for its read when a bank is copied into flash: the
    // copy reaches program 3 meanwhile. Asked last, the copy's program is what the
    // instrument ends with; the rename never writes what it read over it.
    constexpr std::uint8_t bankNumber = 6, program = 3;
    const auto file = home.bankFolder().getChildFile ("Studio.syx");
    const auto copiedPrograms = markedPrograms (60);
    ASSERT_TRUE (writeBankFile (file, copiedPrograms));
    connect();
    auto flash = synth->getFlashPresetBank (bankNumber);

    instrument->setReplyFilter ([] (const juce::MidiMessage& reply) {
        return reply.getRawDataSize() > 6 && reply.getRawData()[6] == kProgramDumpCommand ? EmulatedInstrument::ReplyFate::Hold
                                                                                      : EmulatedInstrument::ReplyFate::Deliver;
    });
    flash->setPresetName (program, "Renamed");
    settle();
    ASSERT_EQ (instrument->getNumHeldReplies(), 1);

    // Once the copy reports the program before it, the copy has sent program 3 or waits.
    float reached = 0.0f;
    auto copied = PresetBank::copy (LocalPresetBank::forFile (file), flash, [&] (float f) { reached = std::max (reached, f); }, {});
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return reached >= (float) (program - 1) / (float) kProgramsPerBank; }));

    instrument->setReplyFilter (nullptr);
    instrument->releaseHeldReplies();
    ASSERT_TRUE (settles (copied));
    EXPECT_NO_THROW (copied.get());
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! flash->hasWritesUnderWay(); }));
    settle();

    std::vector<int> storedWrongly;
    for (int p = 0; p < (int) kProgramsPerBank; ++p)
        if (emulatorProgram (bankNumber, p) != copiedPrograms[(std::size_t) p])
            storedWrongly.push_back (p);
    EXPECT_EQ (storedWrongly, std::vector<int>());
    EXPECT_TRUE (flash->rawPresetData (program) == copiedPrograms[program]) << "the bank shows what the instrument holds";
}

TEST_F (FlashBanks, ACopyIntoFlashStoresWhatItCopiedAndShowsWhatTheInstrumentHoldsWhateverLandsMeanwhile)
{
    struct Case
    {
        const char* what;
        float dropAfter; // the progress at which the link drops; negative: it stays
        int lastStored;  // the last program the instrument takes from the copy
    };
    const Case cases[] {
        { "the save completes", -1.0f, 127 },
        { "the link drops after program 9", 9.0f / 128.0f, 9 },
    };

    const auto fileBankFile = home.bankFolder().getChildFile ("Studio.syx");
    ASSERT_TRUE (writeBankFile (fileBankFile, markedPrograms (40)));
    const auto copiedPrograms = markedPrograms (40);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        instrument->reset();
        connect();
        auto flash = synth->getFlashPresetBank (2);
        auto loaded = flash->load ({});
        ASSERT_TRUE (settles (loaded));

        // A page showed the bank a moment ago: its names and a program are still on their way,
        // answered with what the instrument held before the copy.
        instrument->setHoldReplies (true);
        auto name = flash->getPresetName (0);
        auto program = flash->getPresetData (20);
        settle();

        auto copied = PresetBank::copy (LocalPresetBank::forFile (fileBankFile), flash, [&] (float f) {
            if (f == 3.0f / 128.0f)
            {
                instrument->setHoldReplies (false);
                instrument->releaseHeldReplies();
            }
            if (f == c.dropAfter)
                synth->setConnectionState (ConnectionState::Disconnected);
        }, {});
        ASSERT_TRUE (settles (copied));
        ASSERT_TRUE (settles (name));
        ASSERT_TRUE (settles (program));
        testing_support::pumpFor (20); // what the failed copy puts back is told on the message thread

        std::vector<int> storedWrongly, shownWrongly;
        for (int p = 0; p < (int) kProgramsPerBank; ++p)
        {
            const auto held = emulatorProgram (2, p);
            if ((held == copiedPrograms[(size_t) p]) != (p <= c.lastStored))
                storedWrongly.push_back (p);
            if (flash->rawPresetData ((std::uint8_t) p) != held)
                shownWrongly.push_back (p);
        }
        EXPECT_EQ (storedWrongly, std::vector<int>());
        EXPECT_EQ (shownWrongly, std::vector<int>()) << "the bank shows what the instrument holds";
        synth->setConnectionState (ConnectionState::Disconnected);
    }
}

TEST_F (FlashBanks, EveryProgramOfABankReadsBackByteForByteFromEachPlaceTheBankKeepsItIn)
{
    // The bank keeps a program's last answer, its answer as it stood, and what the
    // instrument holds while a write of it waits, each in a place of the program's own.
    connect();
    const auto inInstrument = markedPrograms (60);
    instrument->readEmulator ([&] (InstrumentEmulator& e) {
        for (int p = 0; p < (int) kProgramsPerBank; ++p)
            e.state().program (5, p) = inInstrument[(std::size_t) p];
        return true;
    });
    auto bank = synth->getFlashPresetBank (5);
    /** The programs for which what `read` gives differs from `expected`. */
    const auto differing = [] (const Programs& expected, std::function<part_t (std::uint8_t)> read) {
        std::vector<int> programs;
        for (int p = 0; p < (int) kProgramsPerBank; ++p)
            if (read ((std::uint8_t) p) != expected[(std::size_t) p])
                programs.push_back (p);
        return programs;
    };
    const auto shown = [&] (std::uint8_t p) { return bank->rawPresetData (p); };

    std::vector<std::future<const part_t&>> answers;
    std::vector<std::future<part_t>> asTheyStood;
    for (int p = 0; p < (int) kProgramsPerBank; ++p)
    {
        answers.push_back (bank->getPresetData ((std::uint8_t) p));
        asTheyStood.push_back (bank->readInTurn ((std::uint8_t) p));
    }
    for (int p = 0; p < (int) kProgramsPerBank; ++p)
    {
        ASSERT_TRUE (settles (answers[(std::size_t) p]));
        ASSERT_TRUE (settles (asTheyStood[(std::size_t) p]));
    }
    settle();
    // Read only now, once every answer has come: none overwrote another's.
    EXPECT_EQ (differing (inInstrument, [&] (std::uint8_t p) { return answers[p].get(); }), std::vector<int>());
    EXPECT_EQ (differing (inInstrument, [&] (std::uint8_t p) { return asTheyStood[p].get(); }), std::vector<int>());
    EXPECT_EQ (differing (inInstrument, shown), std::vector<int>());

    // Every program written while the link waits for a handshake: each is shown at once,
    // and once the link drops and the writes fail, shown again as the instrument holds it.
    instrument->setHoldReplies (true);
    synth->startHandshake();
    const auto written = markedPrograms (190);
    std::vector<std::future<void>> writes;
    for (int p = 0; p < (int) kProgramsPerBank; ++p)
        writes.push_back (bank->writePresetData ((std::uint8_t) p, written[(std::size_t) p]));
    EXPECT_EQ (differing (written, shown), std::vector<int>()) << "shown while on their way";

    synth->setConnectionState (ConnectionState::Disconnected);
    for (auto& w : writes)
        EXPECT_TRUE (fails (w));
    testing_support::pumpFor (20); // what the failures put back is told on the message thread
    EXPECT_EQ (differing (inInstrument, shown), std::vector<int>()) << "shown again as the instrument holds them";
    EXPECT_FALSE (bank->hasWritesUnderWay());
}

TEST_F (FlashBanks, WritesThatFailWhileWaitingForTheLinkShowTheProgramTheInstrumentHolds)
{
    connect();
    auto bank = synth->getFlashPresetBank (1);
    auto loaded = bank->load ({});
    ASSERT_TRUE (settles (loaded));
    const auto inInstrument = emulatorProgram (1, 7);
    EventRecorder recorder;
    bank->addListener (&recorder);

    // A re-handshake the instrument answers late: both writes wait for it, then the link drops.
    instrument->setHoldReplies (true);
    synth->startHandshake();
    auto first = bank->writePresetData (7, markedProgram (1));
    auto second = bank->writePresetData (7, markedProgram (2));
    EXPECT_EQ (synth->getNumPendingMessages(), 2);
    synth->setConnectionState (ConnectionState::Disconnected);

    EXPECT_TRUE (fails (first));
    EXPECT_TRUE (fails (second));
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return recorder.reasons.size() == 2; }));
    bank->removeListener (&recorder);
    EXPECT_EQ (recorder.events.back(), "changed 7");
    EXPECT_EQ (bank->rawPresetData (7), inInstrument);
}

TEST_F (FlashBanks, AWriteWaitingForAHandshakeThatNeverEndsFailsAfterTheRequestTimeOutAndNeverLeaves)
{
    const auto fileBankFile = home.bankFolder().getChildFile ("Studio.syx");
    ASSERT_TRUE (writeBankFile (fileBankFile, markedPrograms (40)));

    struct Case
    {
        const char* what;
        std::function<std::future<void> (std::shared_ptr<FlashPresetBank>)> write;
    };
    const Case cases[] {
        { "a preset copied in",
          [&] (std::shared_ptr<FlashPresetBank> bank) {
              return Preset::copyData (*LocalPresetBank::forFile (fileBankFile)->getPreset (3), *bank->getPreset (7));
          } },
        { "a bank copied in",
          [&] (std::shared_ptr<FlashPresetBank> bank) { return PresetBank::copy (LocalPresetBank::forFile (fileBankFile), bank, {}, {}); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        instrument->reset();
        connect();
        auto bank = synth->getFlashPresetBank (3);
        auto loaded = bank->load ({});
        auto category = bank->getPresetCategory (7);
        ASSERT_TRUE (settles (loaded));
        ASSERT_TRUE (settles (category));
        const auto inInstrument = emulatorProgram (3, 7);

        {
            LinkTimings::ManualClock clock;
            instrument->setHoldReplies (true);
            synth->startHandshake();
            instrument->clearReceived();
            auto written = c.write (bank);
            ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->getNumPendingMessages() > 0; }));

            clock.advance (std::chrono::milliseconds (LinkTimings::requestTimeoutMs() + 1));
            EXPECT_TRUE (fails (written));
        }
        testing_support::pumpFor (20); // what the failure puts back is told on the message thread
        EXPECT_EQ (bank->rawPresetData (7), inInstrument);
        category = bank->getPresetCategory (7);
        ASSERT_TRUE (settles (category));
        EXPECT_EQ (category.get(), inInstrument[kCategoryOffset]) << "the category of the write that never left";

        // The instrument answers after all: the write that failed does not follow.
        instrument->setHoldReplies (false);
        instrument->releaseHeldReplies();
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
        settle();
        EXPECT_TRUE (writesIn (heard()).empty());
        EXPECT_EQ (emulatorProgram (3, 7), inInstrument);
        synth->setConnectionState (ConnectionState::Disconnected);
    }
}

TEST_F (FlashBanks, AProgramWrittenFromAWorkerReachesTheInstrumentAndIsShown)
{
    connect();
    auto bank = synth->getFlashPresetBank (4);
    std::future<void> written;
    std::thread worker ([&] { written = bank->writePresetData (11, markedProgram (11)); });
    worker.join();

    ASSERT_TRUE (settles (written));
    EXPECT_NO_THROW (written.get());
    settle();
    EXPECT_EQ (emulatorProgram (4, 11), markedProgram (11));
    EXPECT_EQ (bank->rawPresetData (11), markedProgram (11));
}
