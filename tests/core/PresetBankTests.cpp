// What every bank shares: handles, program dumps of the programs in memory, names
// written into programs, listeners told on the message thread, the copy of one bank
// into another and the list of every bank.
#include "BankTestSupport.h"

#include "InMemoryMidiPorts.h"
#include "Models/FlashPresetBank.h"
#include "Models/Preset.h"
#include "SysexMessages.h"
#include "Vesk12Synth.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace bank_testing;

namespace
{
// Records the program number of each presetChanged call and each new bank name. onMessageThread
// turns false for good if any presetChanged call runs off the message thread.
class RecordingBankListener : public PresetBank::Listener
{
public:
    void presetChanged (PresetBank*, std::uint8_t program) override
    {
        // The && keeps one off-thread call visible, even if later calls arrive on the message
        // thread.
        onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
        changed.push_back (program);
    }
    void bankRenamed (PresetBank*, std::string newName) override { renamed.push_back (newName); }

    std::vector<int> changed;
    std::vector<std::string> renamed;
    bool onMessageThread = true;
};

/** A bank file in a folder of the test's own. */
class BankFiles : public ::testing::Test
{
protected:
    // Writes the programs as "<name>.syx" in the test's folder and returns the bank for that file.
    // The write is only EXPECTed, so a failed write is reported and the test still goes on.
    std::shared_ptr<LocalPresetBank> bankWith (const juce::String& name, const Programs& programs)
    {
        const auto file = folder.get().getChildFile (name + ".syx");
        EXPECT_TRUE (writeBankFile (file, programs));
        return LocalPresetBank::forFile (file);
    }

    testing_support::TempFolder folder;
};
} // namespace

//==============================================================================
TEST (PresetHandles, AreKeptByTheBankAndRefuseEverythingOnceTheBankIsGone)
{
    // getPreset gives the same handle each time for one index. Once the bank is released, getBank
    // is null, so the handle does not keep the bank alive, and every call through it throws.
    auto bank = std::make_shared<FlashPresetBank> (2);
    auto handle = bank->getPreset (5);
    EXPECT_EQ (bank->getPreset (5), handle);
    EXPECT_EQ (handle->getIndex(), 5);
    EXPECT_EQ (handle->getBank(), bank);

    bank.reset();
    EXPECT_EQ (handle->getBank(), nullptr);
    EXPECT_THROW (handle->getName(), DeallocatedPresetBankAccess);
    EXPECT_THROW (handle->getData(), DeallocatedPresetBankAccess);
    EXPECT_THROW (handle->setData (part_t {}), DeallocatedPresetBankAccess);
    EXPECT_THROW (handle->reset(), DeallocatedPresetBankAccess);
    EXPECT_THROW (handle->getProgramDump(), DeallocatedPresetBankAccess);
    EXPECT_THROW (handle->setCategory (3), DeallocatedPresetBankAccess);
}

TEST (PresetHandles, AProgramDumpIsTheProgramInMemoryForDevice7FBank0)
{
    auto flash = std::make_shared<FlashPresetBank> (6);
    flash->rawPresetData (42) = markedProgram (9);

    const auto dump = flash->getPreset (42)->getProgramDump();
    // Byte 5 is 0x7F and byte 8 is 0, even though this is flash bank 6. Byte 9 is the program
    // number, 42.
    EXPECT_EQ (dump[5], 0x7F);
    EXPECT_EQ (dump[8], 0) << "bank 0 whatever bank it comes from";
    EXPECT_EQ (dump[9], 42);
    EXPECT_EQ (dump, buildProgramDump (0x7F, 0, 42, markedProgram (9)));

    part_t back {};
    // Unpacking the dump and converting back from the device format must give the program that was
    // put in.
    ASSERT_TRUE (unpackProgramDump (dump.data(), back, dump.size()));
    programFromDeviceFormat (back);
    EXPECT_EQ (back, markedProgram (9));
}

TEST (FlashBankNames, RunFromAToHAndCannotBeChanged)
{
    // Flash bank index 0 is named A and index 7 is H; index 3 is D, which a failed rename keeps.
    EXPECT_EQ (FlashPresetBank (0).getName(), "Synth Bank A");
    EXPECT_EQ (FlashPresetBank (7).getName(), "Synth Bank H");
    auto bank = std::make_shared<FlashPresetBank> (3);
    EXPECT_THROW (bank->rename ("Mine"), std::logic_error);
    EXPECT_EQ (bank->getName(), "Synth Bank D");
    EXPECT_FALSE (bank->isLocal());
}

//==============================================================================
// A name too long for the field in UTF-8 keeps one byte per character where Windows-1252
// has them all and they read back as the name; otherwise it is cut, never inside a character.
TEST (ProgramName, NeverCutsACharacterInTwo)
{
    struct Case { const char* name; const char* stored; };
    const Case cases[] = {
        { "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP " },
        { "ABCDEFGHIJKLMN\xc3\xa9", "ABCDEFGHIJKLMN\xc3\xa9 " },             // ends exactly at 16 bytes
        { "ABCDEFGHIJKLMNO\xc3\xa9", "ABCDEFGHIJKLMNO  " },                 // 2-byte letter at 16-17; its one byte would read as a cut-off character
        { "ABCDEFGHIJKLMN\xe2\x82\xac", "ABCDEFGHIJKLMN\x80  " },           // 3-byte sign at 15-17, one byte in Windows-1252
        { "ABCDEFGHIJKLM\xf0\x9f\x8e\xb9", "ABCDEFGHIJKLM    " },          // 4-byte sign at 14-17, no byte of its own
        { "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
          "\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9\xe9        " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        part_t program;
        // Every byte starts as 0xAA, so any write outside the name field shows at 222 or 240.
        program.fill (0xAA);
        setProgramName (juce::String::fromUTF8 (c.name), program);
        // The field compared is the 17 bytes at offsets 223 to 239.
        const std::string field (program.begin() + 223, program.begin() + 240);
        EXPECT_EQ (field, c.stored);
        EXPECT_EQ (program[222], 0xAA);
        EXPECT_EQ (program[240], 0xAA);
    }
}

//==============================================================================
TEST_F (BankFiles, AChangeFromAWorkerIsToldOnTheMessageThread)
{
    auto bank = bankWith ("Listened", markedPrograms (0));
    RecordingBankListener listener;
    bank->addListener (&listener);

    std::thread worker ([&] { bank->setPresetData (4, markedProgram (200)); });
    // The worker has finished its change, but nothing has been told yet: the notice is only
    // delivered once the message loop is pumped.
    worker.join(); // the worker never waits for the message thread
    EXPECT_TRUE (listener.changed.empty()) << "not on the worker";

    // Pumping runs the posted notice, which reports program 4, once, on the message thread.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! listener.changed.empty(); }));
    EXPECT_EQ (listener.changed, std::vector<int> { 4 });
    EXPECT_TRUE (listener.onMessageThread);
    bank->removeListener (&listener);
}

TEST_F (BankFiles, CopyingAPresetWritesItOnTheMessageThreadOrFailsWritingNothing)
{
    auto source = bankWith ("From", markedPrograms (10));
    auto destination = bankWith ("To", markedPrograms (100));
    RecordingBankListener listener;
    destination->addListener (&listener);

    // Source program 2 is markedProgram (10 + 2), so destination program 5 must become
    // markedProgram (12).
    auto copied = Preset::copyData (*source->getPreset (2), *destination->getPreset (5));
    ASSERT_TRUE (settles (copied));
    EXPECT_NO_THROW (copied.get());
    EXPECT_EQ (listener.changed, std::vector<int> { 5 });
    EXPECT_TRUE (listener.onMessageThread);
    EXPECT_EQ (destination->rawPresetData (5), markedProgram (12));

    // A separate bank object made with make_shared reads the file itself rather than the
    // destination's memory, so this proves the copy was saved.
    auto reread = std::make_shared<LocalPresetBank> (destination->getFile());
    auto five = reread->getPresetData (5);
    ASSERT_TRUE (settles (five));
    EXPECT_EQ (five.get(), markedProgram (12)) << "the file holds the copy";

    // A source that cannot be read changes nothing.
    auto missing = LocalPresetBank::forFile (folder.get().getChildFile ("Missing.syx"));
    const auto before = contentOf (destination->getFile());
    // Copying from a bank with no file must fail, leave the destination file's bytes as they were
    // and tell no listener. The count stays at the one change from the first copy.
    auto failed = Preset::copyData (*missing->getPreset (0), *destination->getPreset (6));
    EXPECT_TRUE (fails (failed));
    testing_support::pumpFor (20);
    EXPECT_EQ (contentOf (destination->getFile()), before);
    EXPECT_EQ (listener.changed.size(), 1u);
    destination->removeListener (&listener);
}

TEST_F (BankFiles, APresetCopyIsDoneOnlyOnceTheDestinationStoredIt)
{
    auto source = bankWith ("From", markedPrograms (10));
    struct Case
    {
        const char* what;
        std::function<void (LocalPresetBank&)> spoil;
    };
    const Case cases[] {
        { "a folder that cannot be written", [this] (LocalPresetBank&) {
              ASSERT_TRUE (blockFolder (folder.get().getChildFile ("sub"), folder.get().getChildFile ("aside")));
          } },
        { "a deleted bank", [] (LocalPresetBank& bank) { ASSERT_TRUE (bank.deleteFile()); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto destination = bankWith ("sub/To", markedPrograms (100));
        // The destination is loaded before it is spoiled, so its memory holds markedProgram (105)
        // for program 5 when the copy starts.
        auto ready = destination->load ({});
        ASSERT_TRUE (settles (ready));
        c.spoil (*destination);

        auto copied = Preset::copyData (*source->getPreset (2), *destination->getPreset (5));
        ASSERT_TRUE (settles (copied));
        EXPECT_THROW (copied.get(), PresetBank::ChangeFailed);
        // The destination could not store the copy, so its memory keeps the old program: a copy
        // changes memory only once the write succeeds.
        EXPECT_EQ (destination->rawPresetData (5), markedProgram (105));
        // Both folders are removed so that the next case's "sub/To" bank is written afresh.
        folder.get().getChildFile ("sub").deleteRecursively();
        folder.get().getChildFile ("aside").deleteRecursively();
    }
}

//==============================================================================
TEST_F (BankFiles, ACopyReadsTheSourceThenWritesTheDestination)
{
    auto source = bankWith ("Source", markedPrograms (1));
    auto destination = bankWith ("Destination", markedPrograms (50));
    std::vector<PresetBank::OpType> steps;

    // The callback records each step as it is reported, which shows the order: read the source
    // fully, then write the destination.
    auto copied = PresetBank::copy (source, destination, {}, [&] (PresetBank::OpType step) { steps.push_back (step); });
    ASSERT_TRUE (settles (copied));
    EXPECT_NO_THROW (copied.get());
    EXPECT_EQ (steps, (std::vector<PresetBank::OpType> { PresetBank::OpType::readingSource, PresetBank::OpType::writingDestination }));
    // After the copy, the destination file is byte for byte the source file, and the bank has
    // nothing left unsaved.
    EXPECT_EQ (contentOf (destination->getFile()), contentOf (source->getFile()));
    EXPECT_FALSE (destination->isModified());
}

TEST_F (BankFiles, ACopyFromABankThatCannotBeReadTouchesNothingOfTheDestination)
{
    Programs damagedPrograms = markedPrograms (1);
    auto damaged = bankWith ("Damaged", damagedPrograms);
    {
        auto bytes = contentOf (damaged->getFile());
        // Changes byte 7 of the fourth program dump in the file to 9, an unknown format, so the
        // whole bank cannot be decoded.
        static_cast<std::uint8_t*> (bytes.getData())[3 * kProgramDumpSize + 7] = 9; // format 9: unknown
        ASSERT_TRUE (damaged->getFile().replaceWithData (bytes.getData(), bytes.getSize()));
    }
    auto shortFile = folder.get().getChildFile ("Short.syx");
    // A two-byte file is far shorter than a bank file, which is the "wrong size" case.
    ASSERT_TRUE (shortFile.replaceWithData ("\xF0\xF7", 2));

    struct Case { const char* what; std::shared_ptr<PresetBank> source; };
    const Case cases[] = {
        { "missing file", LocalPresetBank::forFile (folder.get().getChildFile ("Nowhere.syx")) },
        { "wrong size", LocalPresetBank::forFile (shortFile) },
        { "undecodable record", damaged },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto destination = bankWith ("Destination", markedPrograms (50));
        auto ready = destination->load ({});
        ASSERT_TRUE (settles (ready));
        const auto fileBefore = contentOf (destination->getFile());
        const auto memoryBefore = destination->rawPresetData (0);
        std::vector<PresetBank::OpType> steps;

        auto copied = PresetBank::copy (c.source, destination, {}, [&] (PresetBank::OpType step) { steps.push_back (step); });
        EXPECT_TRUE (fails (copied));
        // Only readingSource is reported: a source that fails to read stops the copy before any
        // write of the destination begins.
        EXPECT_EQ (steps, std::vector<PresetBank::OpType> { PresetBank::OpType::readingSource });
        EXPECT_EQ (contentOf (destination->getFile()), fileBefore);
        EXPECT_EQ (destination->rawPresetData (0), memoryBefore);
        // The destination neither changed in memory nor was marked for sending.
        EXPECT_FALSE (destination->needsSync()) << "still the file's programs";
    }

    // Nor is a read-only bank written by a copy into it.
    auto source = bankWith ("Fine", markedPrograms (7));
    const auto damagedBefore = contentOf (damaged->getFile());
    // "Damaged" reads fine as a file but holds an undecodable record. As a destination it refuses
    // the copy, and its bytes stay as they were.
    auto into = PresetBank::copy (source, damaged, {}, {});
    EXPECT_TRUE (fails (into));
    EXPECT_EQ (contentOf (damaged->getFile()), damagedBefore);
}

TEST_F (BankFiles, ACopyIntoABankThatRefusesChangesIsRefusedWithItsReasonAndTheFileKept)
{
    auto damagedImage = LocalPresetBank::bankFileImage (markedPrograms (20));
    // Zeroes the format byte of program 9, so this image has the right size but holds a program
    // that cannot be read.
    static_cast<std::uint8_t*> (damagedImage.getData())[9 * kProgramDumpSize + kFormatOffset] = 0;
    const juce::MemoryBlock wrongSize (40000, true);

    struct Case
    {
        const char* name;
        const juce::MemoryBlock* content; // none: no file at all
        const char* reason;
    };
    const Case cases[] = {
        { "Wrong", &wrongSize, "The bank 'Wrong' could not be read: its file is 40000 bytes long instead of 37248; nothing was changed." },
        { "Missing", nullptr, "The bank 'Missing' could not be read: its file is missing; nothing was changed." },
        { "Damaged", &damagedImage,
          "The bank 'Damaged' holds programs that could not be read; nothing was changed, so that they are kept." },
    };

    auto source = bankWith ("Source", markedPrograms (1));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.get().getChildFile (juce::String (c.name) + ".syx");
        if (c.content != nullptr)
        {
            ASSERT_TRUE (file.replaceWithData (c.content->getData(), c.content->getSize()));
        }
        // The destination is not loaded, so the copy itself must read it, find the fault and
        // refuse with that fault's message.
        auto destination = LocalPresetBank::forFile (file); // not read before the copy

        auto copied = PresetBank::copy (source, destination, {}, {});
        ASSERT_TRUE (settles (copied));
        try
        {
            copied.get();
            ADD_FAILURE() << "the copy was not refused";
        }
        catch (const std::exception& e)
        {
            // The message must match exactly: file name, cause and, for a wrong size, both the
            // actual and the expected length.
            EXPECT_EQ (std::string (e.what()), c.reason);
        }
        // For "Missing", the refused copy must not create the file.
        EXPECT_EQ (file.existsAsFile(), c.content != nullptr);
        if (c.content != nullptr)
        {
            EXPECT_TRUE (contentOf (file) == *c.content) << "the file is kept";
        }
        EXPECT_FALSE (destination->isModified());
    }
}

TEST_F (BankFiles, ACopyThatCannotBeSavedLeavesTheDestinationAsItsFileHoldsIt)
{
    auto source = bankWith ("Source", markedPrograms (1));
    auto destination = bankWith ("sub/Destination", markedPrograms (50));
    auto ready = destination->load ({});
    ASSERT_TRUE (settles (ready));
    const auto fileBefore = contentOf (destination->getFile());
    RecordingBankListener listener;
    destination->addListener (&listener);

    const auto sub = folder.get().getChildFile ("sub");
    const auto aside = folder.get().getChildFile ("aside");
    // Makes the destination's folder unwritable, so the copy reads fine but cannot be saved.
    ASSERT_TRUE (blockFolder (sub, aside));
    auto copied = PresetBank::copy (source, destination, {}, {});
    EXPECT_TRUE (fails (copied));
    // The failed save tells every program's row to show the file's program again, so the listener
    // collects all kProgramsPerBank numbers.
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return listener.changed.size() >= kProgramsPerBank; }));
    destination->removeListener (&listener);

    // Shown as before, every row told to read itself again, nothing left waiting to be written.
    EXPECT_FALSE (destination->isModified());
    for (int p : { 0, 64, 127 })
        EXPECT_EQ (destination->rawPresetData ((std::uint8_t) p), markedProgram ((std::uint8_t) (50 + p))) << p;
    EXPECT_EQ (std::set<int> (listener.changed.begin(), listener.changed.end()).size(), kProgramsPerBank);

    // The next read takes the file, which still holds the old bank.
    ASSERT_TRUE (sub.deleteFile() && aside.moveFileTo (sub));
    EXPECT_EQ (contentOf (destination->getFile()), fileBefore);
    auto reread = destination->getPresetData (3);
    ASSERT_TRUE (settles (reread));
    // Program 3 reads back from the file as markedProgram (53), the old bank's program.
    EXPECT_EQ (reread.get(), markedProgram (53));
}

//==============================================================================
TEST (AllBanks, AreTheEightFlashBanksThenOneObjectPerBankFile)
{
    ScopedHome home;
    auto ports = std::make_shared<InMemoryMidiPorts>();
    Vesk12Synth::createInstance (ports);
    // The destructor deletes the instance even when an ASSERT leaves the test early.
    struct Teardown { ~Teardown() { Vesk12Synth::deleteInstance(); } } teardown;

    auto banks = PresetBank::getAllBanks();
    ASSERT_EQ (banks.size(), 8u) << "no bank files yet";
    for (std::size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ (banks[i]->getName(), std::string ("Synth Bank ") + (char) ('A' + i));
        // The first eight banks are the very objects the instance holds for its flash banks.
        EXPECT_EQ (banks[i], Vesk12Synth::getInstance()->getFlashPresetBank ((int) i));
    }

    // A file in a subfolder, with the extension in capitals, still counts as a bank.
    ASSERT_TRUE (writeBankFile (home.bankFolder().getChildFile ("Sub/x.SYX"), markedPrograms (0)));
    ASSERT_TRUE (writeBankFile (home.bankFolder().getChildFile ("Top.syx"), markedPrograms (0)));
    // Neither the text file nor the dot-prefixed temporary file may appear, which leaves 8 + 2
    // banks.
    ASSERT_TRUE (home.bankFolder().getChildFile ("Notes.txt").replaceWithText ("not a bank"));
    ASSERT_TRUE (home.bankFolder().getChildFile (".Top_temp1a2b3c.syx").replaceWithText ("left by a cut-off write"));

    banks = PresetBank::getAllBanks();
    ASSERT_EQ (banks.size(), 10u);
    std::set<std::string> names;
    for (std::size_t i = 8; i < banks.size(); ++i)
    {
        names.insert (banks[i]->getName());
        EXPECT_TRUE (banks[i]->isLocal());
    }
    EXPECT_EQ (names, (std::set<std::string> { "x", "Top" }));

    // A second listing must return the same objects, not new ones for the same files.
    const auto again = PresetBank::getAllBanks();
    for (std::size_t i = 0; i < banks.size(); ++i)
        EXPECT_EQ (again[i], banks[i]) << "the same bank object for the same file";
}

TEST (BankCopy, IntoFlashFromABankThatCannotBeReadSendsNothing)
{
    testing_support::TempFolder folder;
    auto ports = std::make_shared<InMemoryMidiPorts>();
    const auto device = ports->addDevicePair ("Sorvanta12");
    Vesk12Synth::createInstance (ports);
    struct Teardown { ~Teardown() { Vesk12Synth::deleteInstance(); } } teardown;
    auto* synth = Vesk12Synth::getInstance();
    ASSERT_TRUE (synth->openMidiInput (device.input.identifier));
    ASSERT_TRUE (synth->openMidiOutput (device.output.identifier));
    synth->setConnectionState (ConnectionState::Connected);
    ports->clearSent (device.output.identifier);

    auto flash = synth->getFlashPresetBank (2);
    flash->rawPresetData (0) = markedProgram (1);
    auto copied = PresetBank::copy (LocalPresetBank::forFile (folder.get().getChildFile ("Missing.syx")), flash, {}, {});
    EXPECT_TRUE (fails (copied));
    testing_support::pumpFor (20);
    EXPECT_TRUE (ports->getSent (device.output.identifier).empty());
    EXPECT_EQ (flash->rawPresetData (0), markedProgram (1));
    // The failed copy leaves flash program 0 as it was and marks nothing for sending.
    EXPECT_FALSE (flash->needsSync()) << "no program was marked for sending";
}

TEST_F (BankFiles, TheProgramDumpsOfABankAreItsProgramsInPlaceAfterAnOptionalLoad)
{
    auto bank = bankWith ("Dumps", markedPrograms (20));
    bank->rawPresetData (1) = markedProgram (99); // in memory only

    // Without loading, the dumps come from memory: program 1 carries the in-memory change, and
    // program 0 is still the empty program because the file was never read.
    auto asItStands = bank->getProgramDumps (false);
    ASSERT_TRUE (settles (asItStands));
    const auto image = asItStands.get();
    EXPECT_EQ (image[1], buildProgramDump (0x7F, 0, 1, markedProgram (99)));
    EXPECT_EQ (image[0], buildProgramDump (0x7F, 0, 0, part_t {})) << "not read from the file";

    // Loading first replaces memory with the file, so dump n holds markedProgram (20 + n); for
    // example, dump 1 holds 21, not the 99 set above.
    auto loadedFirst = bank->getProgramDumps (true);
    ASSERT_TRUE (settles (loadedFirst));
    const auto fromFile = loadedFirst.get();
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
        EXPECT_EQ (fromFile[n], buildProgramDump (0x7F, 0, (std::uint8_t) n, markedProgram ((std::uint8_t) (20 + n)))) << n;

    // A preset set back to the default program reaches the file.
    bank->getPreset (7)->reset();
    // A fresh object reads the file, which shows that reset saved the default program and did not
    // only change memory.
    auto reader = std::make_shared<LocalPresetBank> (bank->getFile());
    auto seven = reader->getPresetData (7);
    ASSERT_TRUE (settles (seven));
    EXPECT_EQ (seven.get(), defaultProgram());
}
