// Program selection and whole programs in the edit buffer: the exact messages of a
// selection, presets of flash banks and of bank files, sending
// and renaming the edit buffer, storing user patterns, and writing names into programs.
#include "SynthTestFixture.h"

#include "BankTestSupport.h"

#include "AppConstants.h"
#include "Models/FlashPresetBank.h"
#include "Models/Preset.h"

#include <stdexcept>

namespace program_selection_tests
{
using namespace synth_testing;
using testing_support::CapturingLogger;

namespace
{
// Type 03 with no payload asks for the current edit buffer.
const Bytes kEditBufferRequest { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x03, 0xF7 };

Bytes programRequest (std::uint8_t bank, std::uint8_t program)
{
    // Type 01 names the bank and then the program after the type byte.
    return { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x01, bank, program, 0xF7 };
}

/** The edit-buffer dump of a program that is all zero (in the instrument's form) but
    byte 0, the first data byte of the packed block (offset 9). */
Bytes editBufferDump (std::uint8_t marker)
{
    // 289 bytes: eight header bytes, 35 packed groups and F7. A marker below 0x80 needs no top
    // bit, so group 0's first byte at offset 8 stays 0.
    Bytes dump (289, 0);
    const Bytes header { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x04, 0x07 };
    std::copy (header.begin(), header.end(), dump.begin());
    dump[9] = marker;
    dump.back() = 0xF7;
    return dump;
}

/** That program as held here: the pitch-bend ranges are 24 (0 on the instrument). */
part_t programWithMarker (std::uint8_t marker)
{
    part_t program {};
    program[0] = marker;
    // The pitch-bend bytes are 24 here because 0 on the instrument converts to 24, so this image
    // and editBufferDump (marker) describe the same program.
    program[36] = 24;
    program[37] = 24;
    return program;
}

// Only names the fixture; connect, sent and clearSent come from SynthFixture.
class ProgramSelection : public SynthFixture
{
};
} // namespace

//==============================================================================
TEST_F (ProgramSelection, SelectingAProgramSendsBankAndProgramThenAsksForBoth)
{
    connect();
    ActionRecorder recorder (*synth);

    // Bank select (controller 0x20) and program change go out on the receive channel, followed by
    // the edit-buffer request and the program request, in that order.
    synth->selectProgram (2, 5);
    EXPECT_EQ (sent(), (std::vector<Bytes> { { 0xB0, 0x20, 0x02 }, { 0xC0, 0x05 }, kEditBufferRequest, programRequest (2, 5) }));
    EXPECT_EQ (synth->getCurrentBank(), 2);
    EXPECT_EQ (synth->getCurrentProgram(), 5);
    // Notices are queued, and flush delivers them so that exactly one index-changed notice can be
    // counted.
    ActionRecorder::flush();
    EXPECT_EQ (recorder.count (Vesk12SynthProgramIndexChanged), 1);

    // On the receive channel: stored 10 is channel 10, status nibble 9.
    clearSent();
    synth->setRXChannel (10, false);
    synth->selectProgram (7, 127);
    EXPECT_EQ (sent(), (std::vector<Bytes> { { 0xB9, 0x20, 0x07 }, { 0xC9, 0x7F }, kEditBufferRequest, programRequest (7, 127) }));
}

TEST_F (ProgramSelection, WhileTheLinkIsDownTheSelectionIsStillStored)
{
    openPorts();
    // The ports are open but no link is established, so nothing is sent, yet bank and program are
    // still recorded.
    synth->selectProgram (3, 9);
    EXPECT_TRUE (sent().empty());
    EXPECT_EQ (synth->getCurrentBank(), 3);
    EXPECT_EQ (synth->getCurrentProgram(), 9);
}

TEST_F (ProgramSelection, AFlashPresetIsSelectedOnTheInstrument)
{
    connect();
    auto bank = synth->getFlashPresetBank (4);
    // The local copy is marked to show it is never sent: selecting a flash preset goes by bank 4
    // and program 17 (0x11).
    bank->rawPresetData (17) = programWithMarker (1);

    synth->selectPreset (*bank->getPreset (17));
    EXPECT_EQ (sent(), (std::vector<Bytes> { { 0xB0, 0x20, 0x04 }, { 0xC0, 0x11 }, kEditBufferRequest, programRequest (4, 17) }))
        << "nothing of our copy is sent";
    // Pumping the loop shows no deferred dump follows the four selection messages.
    testing_support::pumpFor (20);
    EXPECT_EQ (sent().size(), 4u);
}

TEST_F (ProgramSelection, AFilePresetIsSentAsTheEditBufferOnTheNextTurnOfTheLoop)
{
    connect();
    testing_support::TempFolder folder;
    auto programs = bank_testing::Programs {};
    programs[3] = programWithMarker (77);
    const auto file = folder.get().getChildFile ("Selection.syx");
    ASSERT_TRUE (bank_testing::writeBankFile (file, programs));
    auto bank = LocalPresetBank::forFile (file);
    RecordingListener marker (0);
    synth->addParameterListener (&marker);

    // A bank-file preset goes out as an edit-buffer dump, and only on a later turn of the message
    // loop.
    synth->selectPreset (*bank->getPreset (3));
    EXPECT_TRUE (sent().empty()) << "not inside the call";

    ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! sent().empty(); }));
    EXPECT_EQ (sent(), std::vector<Bytes> { editBufferDump (77) });
    // The image holds ranges of 24 while the dump compared above carries the instrument's 0;
    // listener 0 sees byte 0 become 77.
    EXPECT_EQ (synth->getEditBuffer(), programWithMarker (77));
    EXPECT_EQ (marker.values, std::vector<std::uint16_t> { 77 });
    EXPECT_EQ (synth->getCurrentBank(), 0) << "a file preset selects nothing on the instrument";
    synth->removeParameterListener (&marker);
}

TEST_F (ProgramSelection, APresetThatCannotBeReadIsLoggedAndChangesNothing)
{
    connect();
    testing_support::TempFolder folder;
    auto bank = LocalPresetBank::forFile (folder.get().getChildFile ("Missing.syx"));
    const auto before = synth->getEditBuffer();
    CapturingLogger logger;
    // The refusal is logged asynchronously, so the test pumps until the line appears instead of
    // checking at once.
    const auto refused = [&] {
        for (const auto& line : logger.lines())
            if (line.endsWith ("The preset could not be read; the edit buffer is unchanged"))
                return true;
        return false;
    };

    synth->selectPreset (*bank->getPreset (0));
    ASSERT_TRUE (testing_support::pumpUntil (refused)) << logger.lines().joinIntoString ("\n");
    EXPECT_TRUE (sent().empty());
    EXPECT_EQ (synth->getEditBuffer(), before);

    // A handle whose bank is gone cannot be read at all.
    auto handle = bank->getPreset (1);
    // Resetting the only owner of the bank leaves the handle with a null bank, and selecting it
    // then throws instead of logging.
    bank.reset();
    ASSERT_EQ (handle->getBank(), nullptr);
    EXPECT_THROW (synth->selectPreset (*handle), DeallocatedPresetBankAccess);
}

TEST_F (ProgramSelection, APolyModeTheConnectedModelCannotPlayIsFittedOnTheWayToTheInstrument)
{
    connect();
    // A local guard puts the unknown model back even when an assertion returns early.
    struct SixVoices
    {
        SixVoices() { setConnectedModelIndex (kSixVoiceModelIndex); }
        ~SixVoices() { setConnectedModelIndex (kUnknownModelIndex); }
    } sixVoices;
    part_t program = programWithMarker (5);
    program[kPolyModeOffset] = kPolyModePoly8;

    // The poly mode is fitted before the message is built, so the image and the edit-buffer dump
    // both show the mode the model can play.
    synth->sendEditBuffer (program);
    const auto playable = (std::uint8_t) nearestAvailablePolyMode (kPolyModePoly8);
    ASSERT_NE (playable, kPolyModePoly8);
    EXPECT_EQ (synth->getEditBuffer()[kPolyModeOffset], playable) << "the image shows what the instrument plays";
    ASSERT_EQ (sent().size(), 1u);
    part_t dumped {};
    ASSERT_TRUE (unpackEditBufferDump (messageOf (sent()[0]), dumped));
    EXPECT_EQ (dumped[kPolyModeOffset], playable);

    clearSent();
    // Writing a flash slot goes out as a program dump, fitted the same way.
    synth->setFlashPresetData (2, 9, program);
    ASSERT_EQ (sent().size(), 1u);
    ASSERT_TRUE (unpackProgramDump (messageOf (sent()[0]), dumped));
    EXPECT_EQ (dumped[kPolyModeOffset], playable);
}

TEST_F (ProgramSelection, SendingTheEditBufferTellsOnlyTheListenersOfChangedBytes)
{
    connect();
    // The first send makes the image match, so the identical second send changes no byte.
    synth->sendEditBuffer (programWithMarker (5));
    clearSent();

    RecordingListener marker (0), other (1);
    synth->addParameterListener (&marker);
    synth->addParameterListener (&other);

    synth->sendEditBuffer (programWithMarker (5));
    EXPECT_TRUE (marker.values.empty());
    EXPECT_EQ (sent(), std::vector<Bytes> { editBufferDump (5) }) << "sent even when nothing changed";

    // Only byte 0 differs, so only the listener for parameter 0 hears of it, with the new value 6.
    synth->sendEditBuffer (programWithMarker (6));
    EXPECT_EQ (marker.values, std::vector<std::uint16_t> { 6 });
    EXPECT_TRUE (other.values.empty());

    synth->removeParameterListener (&marker);
    synth->removeParameterListener (&other);
}

TEST_F (ProgramSelection, RenamingTheEditBufferKeepsSixteenBytesAndAnnouncesEachChangedOne)
{
    connect(); // makes the name bindings
    ActionRecorder recorder (*synth);
    ActionRecorder::flush();
    recorder.received.clear();

    // Twenty characters are cut to sixteen; the name field continues with a blank at 239, and byte
    // 240 after it stays 0.
    synth->setEditBufferName ("Twenty characters!!!");
    EXPECT_EQ (synth->getEditBufferName(), "Twenty character");
    const auto& program = synth->getEditBuffer();
    EXPECT_EQ (program[239], ' ');
    EXPECT_EQ (program[240], 0);
    ASSERT_EQ (sent().size(), 1u);
    // Renaming sends the whole edit buffer as one 289-byte dump.
    EXPECT_EQ (sent()[0].size(), 289u);

    ActionRecorder::flush();
    EXPECT_EQ (recorder.count (Vesk12SynthEditBufferPresetNameChanged), 16) << "every name byte changed";

    recorder.received.clear();
    // Only the last two characters differ from the previous name, so two notices follow.
    synth->setEditBufferName ("Twenty charactXX");
    ActionRecorder::flush();
    EXPECT_EQ (recorder.count (Vesk12SynthEditBufferPresetNameChanged), 2);
}

TEST_F (ProgramSelection, TheEditPatternIsStoredAsAUserPattern)
{
    connect();
    EditPattern pattern {};
    pattern[0] = 16;
    pattern[1] = 100;
    pattern[64] = 128;
    synth->updateEditPattern (pattern);

    synth->saveEditPatternToUserPattern (3);

    // Pattern byte 64 is data byte 1 of group 9 (offset 9 + 72 + 2) with its top bit in
    // the group's first byte (bit 1).
    Bytes dump (90, 0);
    // Type 08, format 7, then user slot 3; packed data starts at offset 9, so pattern bytes 0 and
    // 1 sit at 10 and 11, after group 0's top-bit byte. 90 = 9 + 10 groups of 8 + F7.
    const Bytes header { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x08, 0x07, 0x03 };
    std::copy (header.begin(), header.end(), dump.begin());
    dump[10] = 16;
    dump[11] = 100;
    dump[81] = 0x02;
    // 128 keeps only its top bit, so its data byte is 0 and the 0x02 at 81 carries it.
    dump[83] = 0x00;
    dump.back() = 0xF7;
    EXPECT_EQ (sent(), std::vector<Bytes> { dump });
}

//==============================================================================
TEST (ProgramName, WritesAtMostSixteenBytesPaddedWithBlanks)
{
    struct Case { const char* what; std::string name; std::string stored; };
    // The field is 17 bytes, 223-239: up to sixteen bytes of name and then blanks, so a
    // 20-character name keeps 16 letters plus one blank.
    const Case cases[] = {
        { "20 characters", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP " },
        { "empty", "", std::string (17, ' ') },
        { "short", "Pad", "Pad" + std::string (14, ' ') },
        { "ends at a zero byte", std::string ("Lead\0Bass", 9), "Lead" + std::string (13, ' ') },
        { "two-byte characters count as bytes", "Caf\xc3\xa9 Lait", "Caf\xc3\xa9 Lait" + std::string (7, ' ') },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        part_t program;
        program.fill (0xAA);
        // Bytes 222 and 240, filled with AA, show that the write stays inside the field.
        setProgramName (c.name, program);
        EXPECT_EQ (std::string (program.begin() + 223, program.begin() + 240), c.stored);
        EXPECT_EQ (program[222], 0xAA);
        EXPECT_EQ (program[240], 0xAA);
    }

    part_t program {};
    // Given as a juce::String, é is written as its two UTF-8 bytes, so the five name bytes are
    // followed by blanks.
    setProgramName (juce::String::fromUTF8 ("Caf\xc3\xa9"), program);
    EXPECT_EQ (std::string (program.begin() + 223, program.begin() + 229), "Caf\xc3\xa9 ");
}

TEST (FlashPresetData, AFlashBankIsReadThroughTheModelThatOwnsIt)
{
    auto ports = std::make_shared<InMemoryMidiPorts>();
    const auto global = ports->addDevicePair ("Global");
    const auto own = ports->addDevicePair ("Own");

    // Without a synth model there is nobody to ask.
    auto orphanBank = std::make_shared<FlashPresetBank> (1, std::weak_ptr<Vesk12Synth*>());
    // A bank made with an empty weak pointer has no model to ask, so reading its future throws
    // logic_error.
    EXPECT_THROW (orphanBank->getPreset (2)->getData().get(), std::logic_error);

    // The global model is linked to another instrument; the bank's own model is not global.
    Vesk12Synth::createInstance (ports);
    auto* globalSynth = Vesk12Synth::getInstance();
    ASSERT_TRUE (globalSynth->openMidiInput (global.input.identifier));
    ASSERT_TRUE (globalSynth->openMidiOutput (global.output.identifier));
    globalSynth->setConnectionState (ConnectionState::Connected);
    ports->clearSent (global.output.identifier);

    auto synth = std::make_unique<Vesk12Synth> (ports);
    ASSERT_TRUE (synth->openMidiInput (own.input.identifier));
    ASSERT_TRUE (synth->openMidiOutput (own.output.identifier));
    synth->setConnectionState (ConnectionState::Connected);
    ports->clearSent (own.output.identifier);

    auto bank = synth->getFlashPresetBank (1);
    // getData sends one program request (bank 1, program 2) on the bank's own port and returns a
    // future that stays pending until a dump arrives.
    auto data = bank->getPreset (2)->getData();
    EXPECT_EQ (bytesOf (ports->getSent (own.output.identifier)),
               (std::vector<Bytes> { { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x01, 0x01, 0x02, 0xF7 } }));
    EXPECT_TRUE (ports->getSent (global.output.identifier).empty()) << "the global model is not the bank's";
    EXPECT_EQ (data.wait_for (std::chrono::seconds (0)), std::future_status::timeout);

    // Destroying the model abandons the pending request, so get throws future_error; the bank
    // survives it, and later requests throw logic_error.
    synth.reset();
    EXPECT_THROW (data.get(), std::future_error) << "a request still waiting when the model goes fails";
    EXPECT_THROW (bank->getPreset (3)->getData().get(), std::logic_error) << "a bank that outlives its model asks nobody";
    // The global instance is deleted explicitly so it does not outlive the test.
    Vesk12Synth::deleteInstance();
}
} // namespace program_selection_tests
