// Bank files: the file layout byte for byte, files that cannot be read (missing, of
// another size, with records that cannot be decoded), writes that fail or are cut off
// by a kill, names of new, imported and renamed banks, and the bank folder.
#include "BankTestSupport.h"

#include "Models/DiskFileFacts.h"
#include "Models/Preset.h"
#include "Models/SafeFileWriting.h"
#include "SysexMessages.h"
#include "UI/BundledFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <atomic>
#include <fstream>
#include <functional>
#include <set>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace local_preset_bank_tests
{
using namespace bank_testing;
using testing_support::CapturingLogger;

namespace
{
// Keeps every callback in the order it arrived, one vector per kind, so a test can compare whole
// sequences. Program numbers are widened to int so the vectors compare directly with lists such as
// { 3, 3, 3 }.
class RecordingBankListener : public PresetBank::Listener
{
public:
    void presetChanged (PresetBank*, std::uint8_t program) override { changed.push_back (program); }
    void bankRenamed (PresetBank*, std::string newName) override { renamed.push_back (newName); }
    // Each failure is pushed into both vectors at once, so reasons[i] always belongs to failed[i].
    void presetChangeFailed (PresetBank*, std::uint8_t program, std::string reason) override
    {
        failed.push_back (program);
        reasons.push_back (reason);
    }
    void bankChangedOutside (PresetBank*, std::string notice) override { notices.push_back (notice); }

    // Rows told to show their program again, with repeats kept; tests turn this into a std::set to
    // learn whether all 128 rows were asked again, or count entries to see one per refusal.
    std::vector<int> changed;
    std::vector<std::string> renamed;
    std::vector<int> failed;
    std::vector<std::string> reasons;
    // One entry per bankChangedOutside call; the tests expect exactly one per change made by
    // another program, and none for a refusal.
    std::vector<std::string> notices;
};

// Counts matching lines, not matches within a line, so a message logged once counts 1 however
// often its text repeats in that line.
int linesContaining (const CapturingLogger& logger, const juce::String& text)
{
    int count = 0;
    for (const auto& line : logger.lines())
        count += line.contains (text) ? 1 : 0;
    return count;
}

// Writable byte view of a bank image, used to patch one field of one record at offset record * 291
// + field, such as 5 * 291 + 7 = 1462 for the format byte of record 5.
std::uint8_t* bytesOf (juce::MemoryBlock& block) { return static_cast<std::uint8_t*> (block.getData()); }

// Matches only the end of a line, so whatever the logger puts ahead of the message on that line
// does not matter.
bool anyLineEndsWith (const CapturingLogger& logger, const juce::String& text)
{
    for (const auto& line : logger.lines())
        if (line.endsWith (text))
            return true;
    return false;
}

// A future that never settles is reported here as a failed expectation; get then yields the value
// or rethrows the exception the future holds.
template <typename T>
T valueOf (std::future<T>& future)
{
    EXPECT_TRUE (settles (future));
    return future.get();
}

// Each test gets its own TempFolder, so names such as "Damaged.syx" are reused from test to test
// without one test seeing another's files.
class BankFile : public ::testing::Test
{
protected:
    juce::File fileNamed (const juce::String& name) const { return folder.get().getChildFile (name); }

    // Writes a whole bank with writeBankFile, expects that to succeed, and hands back the file for
    // forFile or a reader.
    juce::File writtenFile (const juce::String& name, const Programs& programs) const
    {
        const auto file = fileNamed (name);
        EXPECT_TRUE (writeBankFile (file, programs));
        return file;
    }

    testing_support::TempFolder folder;
};
} // namespace

//==============================================================================
TEST_F (BankFile, IsOneProgramDumpPerProgramByteForByteAndReadsBackAsWritten)
{
    // Program 0 by hand: byte 0 = C8 and byte 8 = 81 (top bits set), bend ranges at their
    // centre (0 on the instrument), everything else 0.
    part_t handMade {};
    // Both bytes have their top bit set, which the 7-bit record cannot hold in place; the packed
    // check below shows where those bits go.
    handMade[0] = 0xC8;
    handMade[8] = 0x81;
    // Bytes 36 and 37 hold 24 in memory but 0 in the file: every packed byte not set below is
    // expected to be zero, and the reader gives 24 back (the check at the end of this test).
    handMade[36] = 24;
    handMade[37] = 24;

    const auto file = fileNamed ("Round trip.syx");
    // rawPresetData writes straight into the bank's memory, with no listener call and no write;
    // writeFile then writes all 128 programs as one image.
    auto bank = LocalPresetBank::forFile (file);
    bank->rawPresetData (0) = handMade;
    for (std::uint8_t n = 1; n < 128; ++n)
        bank->rawPresetData (n) = markedProgram (n);
    auto written = bank->writeFile();
    // The future of writeFile carries a failed write as an exception, so get must not throw.
    EXPECT_NO_THROW (written.get());

    auto bytes = contentOf (file);
    // 128 records of 291 bytes each: 128 × 291 = 37248.
    ASSERT_EQ (bytes.getSize(), 37248u);
    const auto* record = bytesOf (bytes);
    // The first 10 bytes of record 0: byte 7 is the record format (7 here), and byte 9 the
    // program, 0 for this first record.
    const std::vector<std::uint8_t> header (record, record + 10);
    EXPECT_EQ (header, (std::vector<std::uint8_t> { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x7F, 0x02, 0x07, 0x00, 0x00 }));
    // 280 packed bytes are 35 groups of 8: a byte with the top bits of the group, then its seven
    // data bytes with their top bit cleared, room for 245 data bytes.
    std::vector<std::uint8_t> packed (280, 0);
    packed[0] = 0x01; // top bit of data byte 0
    // 0xC8 with its top bit moved to packed[0] leaves 0x48.
    packed[1] = 0x48;
    // Data byte 8 is the second of the second group (bytes 7 to 13), whose top-bit byte is
    // packed[8], so its bit is bit 1, 0x02; its remaining 0x81 & 0x7F = 0x01 lands at packed[10],
    // after byte 7 at packed[9].
    packed[8] = 0x02; // top bit of data byte 8, the second of its group
    packed[10] = 0x01;
    EXPECT_EQ (std::vector<std::uint8_t> (record + 10, record + 290), packed);
    // 10 header bytes plus 280 packed bytes put the closing F7 at offset 290, the last of 291.
    EXPECT_EQ (record[290], 0xF7);

    for (std::size_t n = 1; n < 128; ++n)
    {
        // Record n starts at n × 291: the writer puts records in program order, and each matches
        // buildProgramDump with device id 0x7F and 0 as its second field.
        const auto* r = bytesOf (bytes) + n * 291;
        const auto expected = buildProgramDump (0x7F, 0, (std::uint8_t) n, markedProgram ((std::uint8_t) n));
        EXPECT_TRUE (std::equal (expected.begin(), expected.end(), r)) << n;
        EXPECT_EQ (r[9], n);
    }

    // Another object on the file reads every program back exactly.
    auto reader = std::make_shared<LocalPresetBank> (file);
    for (std::uint8_t n = 0; n < 128; ++n)
    {
        auto program = reader->getPresetData (n);
        EXPECT_EQ (valueOf (program), n == 0 ? handMade : markedProgram (n)) << (int) n;
    }
    // A file whose 128 records all decode leaves the bank writable.
    EXPECT_FALSE (reader->isReadOnly());
}

TEST_F (BankFile, EachRecordGoesWhereItsProgramByteSaysAndOldFormatsAreUpgraded)
{
    // The image is built in memory from markedPrograms (0), so program n holds markedProgram (n).
    auto bytes = LocalPresetBank::bankFileImage (markedPrograms (0));
    juce::MemoryBlock reversed (bytes.getSize(), true);
    for (std::size_t n = 0; n < 128; ++n)
        std::memcpy (bytesOf (reversed) + (127 - n) * 291, bytesOf (bytes) + n * 291, 291);
    // Slot 5 now holds the record of program 122 (127 − 5); its format byte set to 1 makes it an
    // older record that loading has to upgrade.
    bytesOf (reversed)[5 * 291 + 7] = 1; // the record of program 122 in format 1: 240 bytes
    const auto file = fileNamed ("Reversed.syx");
    ASSERT_TRUE (file.replaceWithData (reversed.getData(), reversed.getSize()));

    auto bank = LocalPresetBank::forFile (file);
    auto loaded = bank->load ({});
    ASSERT_TRUE (settles (loaded));
    EXPECT_NO_THROW (loaded.get());
    // Program 0 sits in the last slot and program 127 in the first, yet both land where their
    // program byte says.
    EXPECT_EQ (bank->rawPresetData (0), markedProgram (0));
    EXPECT_EQ (bank->rawPresetData (127), markedProgram (127));
    // After the upgrade byte 240 holds 0 and byte 241 holds 128, while byte 0 still holds 122, the
    // mark of markedProgram (122).
    EXPECT_EQ (bank->rawPresetData (122)[240], 0) << "format 1 carries no category";
    EXPECT_EQ (bank->rawPresetData (122)[241], 128);
    EXPECT_EQ (bank->rawPresetData (122)[0], 122);
}

TEST_F (BankFile, ReadingKeepsAPolyModeTheConnectedModelCannotPlay)
{
    // Sets the process-wide connected model for this test only; the destructor sets it back to
    // unknown so no later test runs against the six-voice model.
    struct SixVoices
    {
        SixVoices() { setConnectedModelIndex (kSixVoiceModelIndex); }
        ~SixVoices() { setConnectedModelIndex (kUnknownModelIndex); }
    } sixVoices;

    auto programs = markedPrograms (0);
    // Program 4 asks for the eight-voice poly mode, which this test's name says the six-voice
    // model cannot play.
    programs[4][kPolyModeOffset] = kPolyModePoly8;
    programs[5][kPolyModeOffset] = 200; // no mode at all: repaired for every model
    // A category of 99 is expected to come back as the default program's category, like the poly
    // mode of 200 in program 5.
    programs[6][kCategoryOffset] = 99;
    auto bank = LocalPresetBank::forFile (writtenFile ("Poly.syx", programs));
    auto four = bank->getPresetData (4);
    // getPresetData hands back the mode as stored even with the six-voice model connected.
    EXPECT_EQ (valueOf (four)[kPolyModeOffset], kPolyModePoly8) << "fitted only on the way to the instrument";
    EXPECT_EQ (bank->rawPresetData (5)[kPolyModeOffset], defaultProgram()[kPolyModeOffset]);
    EXPECT_EQ (bank->rawPresetData (6)[kCategoryOffset], defaultProgram()[kCategoryOffset]);
}

//==============================================================================
TEST_F (BankFile, AMissingOrWrongSizeFileFailsEveryReadAndRefusesEveryChange)
{
    // A size of −1 means no file is made at all; the other sizes are 0, one byte short of 37248
    // and one byte over.
    struct Case { const char* what; int size; };
    const Case cases[] = { { "missing", -1 }, { "empty", 0 }, { "a byte short", 37247 }, { "a byte long", 37249 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = fileNamed (juce::String (c.what) + ".syx");
        if (c.size >= 0)
        {
            // A zero-filled block of the case's size; for size 0 the write is skipped by the
            // short-circuit and the stream only creates the empty file.
            juce::MemoryBlock content ((size_t) c.size, true);
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk() && (c.size == 0 || out.write (content.getData(), content.getSize())));
        }
        // Taken before the bank touches the file, so the comparison after the refused edits proves
        // nothing was written.
        const auto before = contentOf (file);
        auto bank = LocalPresetBank::forFile (file);
        RecordingBankListener listener;
        bank->addListener (&listener);
        CapturingLogger logger;

        auto loaded = bank->load ({});
        EXPECT_TRUE (fails (loaded));
        // std::max turns the missing file's −1 into 0, so the log line for a missing file reports
        // 0 bytes.
        const auto expected = juce::String ("LocalPresetBank file is of an unusual size ") + juce::String (std::max (c.size, 0))
                            + "b (should be 37248b)";
        EXPECT_TRUE (anyLineEndsWith (logger, expected)) << logger.lines().joinIntoString ("\n");
        auto data = bank->getPresetData (3);
        EXPECT_TRUE (fails (data));
        auto name = bank->getPresetName (3);
        EXPECT_TRUE (fails (name));
        auto category = bank->getPresetCategory (3);
        EXPECT_TRUE (fails (category));
        // A bank whose load failed still asks to be synced, since nothing it serves came from the
        // file.
        EXPECT_TRUE (bank->needsSync());

        // Nothing is served from zeros, and nothing replaces the file; each refusal is told.
        bank->setPresetData (3, markedProgram (1));
        bank->setPresetName (3, "Lost");
        bank->setPresetCategory (3, 2);
        // Lets queued work and listener calls run for 20 ms before the checks.
        testing_support::pumpFor (20);
        // A missing file stays missing: no refusal creates it.
        EXPECT_EQ (file.existsAsFile(), c.size >= 0);
        // Compared as text: comparing two empty blocks hands null pointers to memcmp.
        EXPECT_EQ (contentOf (file).toBase64Encoding(), before.toBase64Encoding());
        // Each of the three edits is told once as a failure and once as a change, so the row is
        // drawn again with what it held before.
        EXPECT_EQ (listener.failed, (std::vector<int> { 3, 3, 3 }));
        EXPECT_EQ (listener.changed, (std::vector<int> { 3, 3, 3 })) << "shown again as it stands";
        // The reason differs only in its middle: "its file is missing" for size −1, otherwise the
        // byte count, e.g. 37247 for the short file.
        const auto why = c.size < 0 ? std::string ("its file is missing")
                                    : "its file is " + std::to_string (c.size) + " bytes long instead of 37248";
        for (const auto& reason : listener.reasons)
            EXPECT_EQ (reason, "The bank '" + std::string (c.what) + "' could not be read: " + why + "; nothing was changed.");
        // Memory still holds the all-zero program of a bank never read, and nothing waits to be
        // written.
        EXPECT_EQ (bank->rawPresetData (3), part_t {});
        EXPECT_FALSE (bank->isModified());
        bank->removeListener (&listener);
    }
}

TEST_F (BankFile, RecordsThatCannotBeDecodedFailTheirProgramsAndMakeTheBankReadOnly)
{
    auto bytes = LocalPresetBank::bankFileImage (markedPrograms (0));
    // Byte 7 of record 5 is its format; 0 is a format the reader does not decode, so no record
    // names program 5.
    bytesOf (bytes)[5 * 291 + 7] = 0;   // format 0: unknown, program 5 is named by no record
    // Byte 9 of record 7 is its program; 200 lies outside 0 to 127, so program 7 also has no
    // record.
    bytesOf (bytes)[7 * 291 + 9] = 200; // program byte beyond the bank: its place stays empty
    const auto file = fileNamed ("Damaged.syx");
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    auto bank = LocalPresetBank::forFile (file);
    RecordingBankListener listener;
    bank->addListener (&listener);
    // Program 6 still reads back as written, while programs 5 and 7 fail, and the whole bank turns
    // read-only.
    auto six = bank->getPresetData (6);
    EXPECT_EQ (valueOf (six), markedProgram (6));
    auto five = bank->getPresetData (5);
    EXPECT_TRUE (fails (five));
    auto seven = bank->getPresetName (7);
    EXPECT_TRUE (fails (seven));
    EXPECT_TRUE (bank->isReadOnly());

    // Edits to program 6, which did decode, are refused too: any write of the bank would lose the
    // two records that could not be read.
    bank->setPresetData (6, markedProgram (66));
    bank->setPresetName (6, "Overwrite");
    auto written = bank->writeFile();
    EXPECT_TRUE (fails (written));
    auto saved = bank->save ({});
    EXPECT_TRUE (fails (saved));
    testing_support::pumpFor (20);
    EXPECT_EQ (contentOf (file), bytes) << "never replaced by what could be read of it";
    EXPECT_EQ (bank->rawPresetData (6), markedProgram (6));
    // Only the two edits of program 6 reach the listener; the failed writeFile and save show their
    // failure only through their futures.
    EXPECT_EQ (listener.failed, (std::vector<int> { 6, 6 }));
    EXPECT_EQ (listener.changed, (std::vector<int> { 6, 6 }));
    for (const auto& reason : listener.reasons)
        EXPECT_EQ (reason, "The bank 'Damaged' holds programs that could not be read; nothing was changed, so that they are kept.");
    bank->removeListener (&listener);
}

//==============================================================================
TEST_F (BankFile, OnlyAFileTheReaderTakesWholeCountsAsABankFileToImport)
{
    // A whole image of markedPrograms (0); each case copies it and changes one thing.
    const auto good = LocalPresetBank::bankFileImage (markedPrograms (0));
    struct Case
    {
        const char* what;
        std::function<void (juce::MemoryBlock&)> change;
        const char* why;
    };
    // whyNotABankFile returns an empty string for a file the reader takes whole, otherwise the
    // reason shown to the user.
    const Case cases[] {
        { "whole", [] (juce::MemoryBlock&) {}, "" },
        { "records in reverse order", [] (juce::MemoryBlock& b) {
              juce::MemoryBlock copy (b);
              for (std::size_t n = 0; n < 128; ++n)
                  std::memcpy (bytesOf (b) + (127 - n) * 291, bytesOf (copy) + n * 291, 291);
          }, "" },
        { "a byte short", [] (juce::MemoryBlock& b) { b.setSize (b.getSize() - 1); }, "it is 37247 bytes long instead of 37248" },
        { "a byte over", [] (juce::MemoryBlock& b) { b.setSize (b.getSize() + 1, true); }, "it is 37249 bytes long instead of 37248" },
        { "an unknown format", [] (juce::MemoryBlock& b) { bytesOf (b)[5 * 291 + 7] = 0; },
          "its records do not hold the 128 programs of a bank" },
        { "a program beyond the bank", [] (juce::MemoryBlock& b) { bytesOf (b)[7 * 291 + 9] = 200; },
          "its records do not hold the 128 programs of a bank" },
        { "one program twice, another never", [] (juce::MemoryBlock& b) { bytesOf (b)[7 * 291 + 9] = 8; },
          "its records do not hold the 128 programs of a bank" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto bytes = good;
        c.change (bytes);
        const auto file = fileNamed ("Candidate.syx");
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        EXPECT_EQ (LocalPresetBank::whyNotABankFile (file), c.why);
    }
    // A file that does not exist gets its own reason, not a size.
    EXPECT_EQ (LocalPresetBank::whyNotABankFile (fileNamed ("Missing.syx")), "it could not be read");
}

TEST_F (BankFile, AChangeToABankNotReadYetKeepsEveryOtherProgramOfTheFile)
{
    // markedPrograms (10) gives program n the content of markedProgram (10 + n), so program 4
    // later reads as markedProgram (14).
    const auto file = writtenFile ("Unread.syx", markedPrograms (10));
    auto bank = LocalPresetBank::forFile (file);
    RecordingBankListener listener;
    bank->addListener (&listener);

    // Edits to a bank never loaded: the test expects both to be told as changes and the bank to
    // stay unmodified, so each goes straight into the file.
    bank->setPresetName (3, "Pad");
    bank->setPresetCategory (3, 5);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return listener.changed.size() == 2; }));
    EXPECT_FALSE (bank->isModified());

    auto name = bank->getPresetName (3);
    // The name comes back padded with spaces to the fixed name length.
    EXPECT_EQ (valueOf (name), "Pad             ");
    auto reader = std::make_shared<LocalPresetBank> (file);
    auto three = reader->getPresetData (3);
    // Read by a second object, so this is what the file holds, not the first bank's memory.
    const auto stored = valueOf (three);
    EXPECT_EQ (stored[kCategoryOffset], 5);
    // The stored name field runs from byte 223 up to byte 239, padded with spaces.
    EXPECT_EQ (std::string (stored.begin() + 223, stored.begin() + 240), "Pad              ");
    auto four = reader->getPresetData (4);
    // Program 4 is untouched by the edits to program 3: the rest of the file is kept.
    EXPECT_EQ (valueOf (four), markedProgram (14));
    bank->removeListener (&listener);
}

TEST_F (BankFile, AWriteThatCannotReachTheDiskKeepsTheOldFileAndTheBankModified)
{
    const auto file = writtenFile ("Full disk.syx", markedPrograms (0));
    const auto before = contentOf (file);
    auto bank = LocalPresetBank::forFile (file);
    auto loaded = bank->load ({});
    ASSERT_TRUE (settles (loaded));

    {
        // A file-size limit fails the write the way a full disk does, for any user.
        struct SizeLimit
        {
            // RLIMIT_FSIZE of 1000 bytes makes any write past 1000 bytes fail, and a bank file is
            // 37248 bytes; SIGXFSZ is ignored so that crossing the limit fails the write instead
            // of ending the test process.
            SizeLimit()
            {
                ::getrlimit (RLIMIT_FSIZE, &saved);
                previousHandler = std::signal (SIGXFSZ, SIG_IGN);
                rlimit small = saved;
                small.rlim_cur = 1000;
                ::setrlimit (RLIMIT_FSIZE, &small);
            }
            // Restores the limit and the signal handler when the block ends, before the later save
            // is expected to succeed.
            ~SizeLimit()
            {
                ::setrlimit (RLIMIT_FSIZE, &saved);
                std::signal (SIGXFSZ, previousHandler);
            }
            rlimit saved {};
            void (*previousHandler) (int) = nullptr;
        } limit;

        // A change that cannot be written is not kept: the bank holds what the file holds.
        CapturingLogger logger;
        RecordingBankListener listener;
        bank->addListener (&listener);
        // A change written through to the file; when that write fails the future throws
        // PresetBank::ChangeFailed.
        auto change = bank->writePresetData (2, markedProgram (222));
        EXPECT_THROW (change.get(), PresetBank::ChangeFailed);
        // The failed change is dropped, not kept waiting: memory still holds markedProgram (2).
        EXPECT_FALSE (bank->isModified());
        EXPECT_EQ (bank->rawPresetData (2), markedProgram (2));
        EXPECT_EQ (listener.reasons, std::vector<std::string> { "The bank 'Full disk' could not be written to its file; nothing was changed." });
        // The row is told once to show program 2 again, with what the file holds.
        EXPECT_EQ (listener.changed, std::vector<int> { 2 });
        bank->removeListener (&listener);

        // A whole image that cannot be written (a bank copy's) stays waiting for the file.
        bank->rawPresetData (2) = markedProgram (222);
        auto again = bank->writeFile();
        EXPECT_TRUE (fails (again));
        EXPECT_TRUE (bank->isModified());
        EXPECT_EQ (contentOf (file), before);
        EXPECT_TRUE (anyLineEndsWith (logger, "could not be written")) << logger.lines().joinIntoString ("\n");
    }

    // With the limit lifted, a load refuses to read the file over the unsaved change, so memory
    // keeps markedProgram (222).
    auto reread = bank->load ({});
    EXPECT_TRUE (fails (reread)) << "the change in memory is not read over";
    EXPECT_EQ (bank->rawPresetData (2), markedProgram (222));

    // save writes the pending change; a second object then reads it back from the file.
    auto later = bank->save ({});
    EXPECT_NO_THROW (later.get());
    EXPECT_FALSE (bank->isModified());
    auto reader = std::make_shared<LocalPresetBank> (file);
    auto two = reader->getPresetData (2);
    EXPECT_EQ (valueOf (two), markedProgram (222));
}

TEST_F (BankFile, EveryRefusedOrUnwrittenChangeIsToldAndLeavesTheProgramAsTheFileHoldsIt)
{
    // Format 0 in record 5 makes the bank read-only; the 10-byte Short.syx fails on size; Blocked
    // and Gone are made whole and broken only after loading.
    auto damaged = LocalPresetBank::bankFileImage (markedPrograms (0));
    bytesOf (damaged)[5 * 291 + 7] = 0; // program 5 cannot be decoded: the bank is read-only
    ASSERT_TRUE (fileNamed ("Damaged.syx").replaceWithData (damaged.getData(), damaged.getSize()));
    ASSERT_TRUE (fileNamed ("Short.syx").replaceWithText ("0123456789"));
    writtenFile ("sub/Blocked.syx", markedPrograms (0));
    writtenFile ("Gone.syx", markedPrograms (0));

    struct Case
    {
        const char* file;
        // Runs after the load, when there is a loaded bank to break.
        std::function<void (LocalPresetBank&)> prepare; // after the bank was read, when it can be
        std::string reason;
    };
    const Case cases[] {
        { "Short.syx", {}, "The bank 'Short' could not be read: its file is 10 bytes long instead of 37248; nothing was changed." },
        { "Damaged.syx", {}, "The bank 'Damaged' holds programs that could not be read; nothing was changed, so that they are kept." },
        { "sub/Blocked.syx", [this] (LocalPresetBank&) { ASSERT_TRUE (blockFolder (fileNamed ("sub"), fileNamed ("aside"))); },
          "The bank 'Blocked' could not be changed: its file is gone (another program deleted or moved it); nothing was changed." },
        { "Gone.syx", [] (LocalPresetBank& bank) { ASSERT_TRUE (bank.deleteFile()); },
          "The bank 'Gone' was deleted; nothing was changed." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        auto bank = LocalPresetBank::forFile (fileNamed (c.file));
        // Only settling is required: for Short.syx the load fails, and that is part of the case.
        auto loaded = bank->load ({});
        ASSERT_TRUE (settles (loaded));
        if (c.prepare)
            c.prepare (*bank);
        const auto fileBefore = contentOf (bank->getFile());
        const auto before = bank->rawPresetData (3);
        RecordingBankListener listener;
        bank->addListener (&listener);

        // Four ways to change program 3: a written change, a reset of its Preset, a name and a
        // category; each must be refused with the same reason.
        auto written = bank->writePresetData (3, markedProgram (99));
        EXPECT_THROW (written.get(), PresetBank::ChangeFailed);
        bank->getPreset (3)->reset();
        bank->setPresetName (3, "Typed");
        bank->setPresetCategory (3, 7);

        // Four refusals give four failures, four identical reasons and four changes, one per
        // refusal.
        EXPECT_EQ (listener.failed, (std::vector<int> { 3, 3, 3, 3 }));
        EXPECT_EQ (listener.reasons, std::vector<std::string> (4, c.reason));
        EXPECT_EQ (listener.changed, (std::vector<int> { 3, 3, 3, 3 })) << "each told, then shown again";
        EXPECT_EQ (bank->rawPresetData (3), before);
        EXPECT_FALSE (bank->isModified());
        // For Blocked and Gone no file content is left to read, and this comparison covers that
        // too.
        EXPECT_EQ (contentOf (bank->getFile()).toBase64Encoding(), fileBefore.toBase64Encoding());
        bank->removeListener (&listener);
    }
    // The loop's last case deleted Gone.syx through its bank, and none of the four refused changes
    // made it again.
    EXPECT_FALSE (fileNamed ("Gone.syx").exists()) << "a deleted bank is not made again";
}

TEST_F (BankFile, ADeletedBankIsNotMadeAgainByACopyARenameOrAWrite)
{
    const auto file = writtenFile ("Gone.syx", markedPrograms (0));
    auto bank = LocalPresetBank::forFile (file);
    auto loaded = bank->load ({});
    ASSERT_TRUE (settles (loaded));
    // Deleted through the bank, which then knows its file is gone on purpose.
    ASSERT_TRUE (bank->deleteFile());

    auto written = bank->writeFile();
    EXPECT_TRUE (fails (written));
    // A copy into the deleted bank fails instead of writing a new Gone.syx.
    auto copied = PresetBank::copy (LocalPresetBank::forFile (writtenFile ("Source.syx", markedPrograms (50))), bank, {}, {});
    EXPECT_TRUE (fails (copied));
    // A rename throws std::runtime_error and makes neither the old name nor "Back.syx".
    EXPECT_THROW (bank->rename ("Back"), std::runtime_error);
    EXPECT_FALSE (file.exists());
    EXPECT_FALSE (fileNamed ("Back.syx").exists());
}

TEST_F (BankFile, AnEditAfterAnotherProgramWroteTheFileGoesOntoWhatThatProgramWrote)
{
    // Another librarian, a synchronised folder or a second copy of this application.
    struct Case
    {
        const char* how;
        // Two ways another program writes: an atomic replace puts a new file in place, while
        // opening with in | out writes over the same file without truncating it, so only its bytes
        // change.
        std::function<bool (const juce::File&, const juce::MemoryBlock&)> write;
    };
    const Case cases[] {
        { "replaced", [] (const juce::File& f, const juce::MemoryBlock& image) {
             return replaceFileAtomically (f, image.getData(), image.getSize());
         } },
        { "written in place", [] (const juce::File& f, const juce::MemoryBlock& image) {
             std::fstream out (f.getFullPathName().toStdString(), std::ios::in | std::ios::out | std::ios::binary);
             out.write (static_cast<const char*> (image.getData()), (std::streamsize) image.getSize());
             return out.good();
         } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        const auto file = writtenFile (juce::String (c.how) + ".syx", markedPrograms (10));
        auto bank = LocalPresetBank::forFile (file);
        auto loaded = bank->load ({});
        ASSERT_TRUE (settles (loaded));
        RecordingBankListener listener;
        bank->addListener (&listener);

        // The other program leaves a whole bank of markedPrograms (100), after this bank was
        // loaded with markedPrograms (10).
        ASSERT_TRUE (c.write (file, LocalPresetBank::bankFileImage (markedPrograms (100))));
        // The name lands on program 5 of what the file holds now, the other program's
        // markedProgram (105), not on the bank's earlier copy.
        bank->setPresetName (5, "Mine");
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return listener.notices.size() == 1; }));

        // Their programs stay; the one edit lands on their program 5.
        auto expected = markedPrograms (100);
        setProgramName (juce::String ("Mine"), expected[5]);
        EXPECT_EQ (contentOf (file), LocalPresetBank::bankFileImage (expected));
        // The bank's memory is read again from the file, so program 7 is now markedProgram (107).
        EXPECT_EQ (bank->rawPresetData (7), markedProgram (107)) << "the bank shows the file as it stands";
        EXPECT_NE (std::find (listener.changed.begin(), listener.changed.end(), 7), listener.changed.end());
        EXPECT_TRUE (listener.failed.empty());
        EXPECT_EQ (listener.notices[0], "The bank file '" + std::string (c.how) + "' was changed by another program since it was "
                                        "opened. Your change was made to what the file holds now, and the bank shows the file's "
                                        "presets as they stand.");

        // Nothing changed outside since: the next edit says nothing more.
        bank->setPresetCategory (5, 3);
        expected[5][kCategoryOffset] = 3;
        EXPECT_EQ (contentOf (file), LocalPresetBank::bankFileImage (expected));
        EXPECT_EQ (listener.notices.size(), 1u);
        bank->removeListener (&listener);
    }

    // What another program left that is no bank is kept as it is.
    const auto file = writtenFile ("Spoilt.syx", markedPrograms (10));
    auto bank = LocalPresetBank::forFile (file);
    auto loaded = bank->load ({});
    ASSERT_TRUE (settles (loaded));
    // Another program leaves 10 bytes of text; the following write is refused and the text stays
    // as it is.
    ASSERT_TRUE (file.replaceWithText ("0123456789"));
    RecordingBankListener listener;
    bank->addListener (&listener);
    auto change = bank->writePresetData (2, markedProgram (222));
    EXPECT_THROW (change.get(), PresetBank::ChangeFailed);
    EXPECT_EQ (file.loadFileAsString(), "0123456789");
    EXPECT_EQ (listener.reasons, std::vector<std::string> { "The bank 'Spoilt' could not be read: its file is 10 bytes long "
                                                            "instead of 37248; nothing was changed." });
    bank->removeListener (&listener);
}

TEST_F (BankFile, AfterARefusedChangeEveryReadShowsWhatTheFileHoldsNowAndItsReadOnlyStateFollowsTheFile)
{
    // What another program leaves first: the change asked for then is refused, rightly.
    auto half = LocalPresetBank::bankFileImage (markedPrograms (10));
    // Half of 37248 is 18624, the byte count in the first refusal.
    half.setSize (LocalPresetBank::kBankFileSize / 2);
    juce::MemoryBlock junk (LocalPresetBank::kBankFileSize);
    // Seed 87 gives the same junk every run; the junk has the full size, so its refusal is for
    // records that cannot be read, not for size.
    juce::Random noise (87);
    for (std::size_t i = 0; i < junk.getSize(); ++i)
        bytesOf (junk)[i] = (std::uint8_t) noise.nextInt (256);

    struct First
    {
        const char* what;
        const juce::MemoryBlock* content;
        std::string refusal;
    };
    const First firsts[] {
        { "cut to half", &half, "The bank 'T' could not be read: its file is 18624 bytes long instead of 37248; nothing was changed." },
        { "random bytes", &junk, "The bank 'T' was changed by another program and now holds programs that could not be read; nothing "
                                 "was changed, so that they are kept." },
    };

    // Then the other program writes a whole new bank, and something reads the file.
    const std::string changeNotice = "The bank file 'T' was changed by another program since it was opened. Your change was made to "
                                     "what the file holds now, and the bank shows the file's presets as they stand.";
    const std::string readNotice = "The bank file 'T' was changed by another program since it was opened; the bank shows the "
                                   "file's presets as they stand.";
    struct Next
    {
        const char* what;
        // Returns false when the read itself failed; a rename or a category change reports true,
        // as its result arrives through the listener.
        std::function<bool (std::shared_ptr<LocalPresetBank>)> read; // false when it failed
        std::function<void (Programs&)> expectedChange;
        // An edit gets the notice that the change was made to the file as it is now; every plain
        // read gets the shorter notice.
        const std::string& notice;
    };
    // True only for a future that settled without an exception.
    const auto succeeds = [] (auto future) { return settles (future) && ! fails (future); };
    const Next nexts[] {
        { "a rename", [] (auto bank) { bank->setPresetName (4, "Mine"); return true; },
          [] (Programs& p) { setProgramName (juce::String ("Mine"), p[4]); }, changeNotice },
        { "a category", [] (auto bank) { bank->setPresetCategory (126, 9); return true; },
          [] (Programs& p) { p[126][kCategoryOffset] = 9; }, changeNotice },
        { "a copy in", [this, &succeeds] (auto bank) {
             // Copying in the source bank replaces all 128 programs with markedPrograms (200),
             // which the expected image takes over.
             return succeeds (PresetBank::copy (LocalPresetBank::forFile (writtenFile ("Source.syx", markedPrograms (200))), bank, {}, {}));
         }, [] (Programs& p) { p = markedPrograms (200); }, readNotice },
        { "a load, as a duplicate does", [&succeeds] (auto bank) { return succeeds (bank->load ({})); }, {}, readNotice },
        { "opening it", [&succeeds] (auto bank) { return succeeds (bank->readIfNotRead()); }, {}, readNotice },
        { "a copy of one preset out of it", [this, &succeeds] (auto bank) {
             auto destination = LocalPresetBank::forFile (writtenFile ("Destination.syx", markedPrograms (50)));
             // Program 5 of the bank whose file now holds markedPrograms (100) must arrive as
             // markedProgram (105), the file's program, not the bank's earlier copy.
             return succeeds (Preset::copyData (*bank->getPreset (5), *destination->getPreset (2)))
                 && destination->rawPresetData (2) == markedProgram (105);
         }, {}, readNotice },
    };

    for (const auto& first : firsts)
    {
        for (const auto& next : nexts)
        {
            SCOPED_TRACE (std::string (first.what) + ", then " + next.what);
            // Each of the 12 combinations (2 firsts by 6 nexts) starts from an emptied folder and
            // a fresh T.syx.
            folder.get().deleteRecursively();
            const auto file = writtenFile ("T.syx", markedPrograms (10));
            auto bank = LocalPresetBank::forFile (file);
            ASSERT_TRUE (succeeds (bank->load ({})));
            RecordingBankListener listener;
            bank->addListener (&listener);

            ASSERT_TRUE (file.replaceWithData (first.content->getData(), first.content->getSize()));
            // Either first content refuses the write: one by size, the other because its records
            // do not decode.
            auto refused = bank->writePresetData (3, markedProgram (33));
            EXPECT_THROW (refused.get(), PresetBank::ChangeFailed);
            EXPECT_EQ (listener.reasons, std::vector<std::string> { first.refusal });
            // Every row is asked again, and none can show a name the file no longer holds.
            EXPECT_TRUE (testing_support::pumpUntil ([&] {
                return std::set<int> (listener.changed.begin(), listener.changed.end()).size() == kProgramsPerBank;
            }));
            auto oldName = bank->getPresetName (7);
            EXPECT_TRUE (fails (oldName));
            // The refusal leaves the other program's content exactly as it was written.
            EXPECT_TRUE (contentOf (file) == *first.content);

            // Notices are left in place: the one notice expected below also shows the refusal
            // itself gave none.
            for (auto* told : { &listener.changed, &listener.failed })
                told->clear();
            listener.reasons.clear();
            // The other program now writes a whole bank of markedPrograms (100) over the damaged
            // file.
            ASSERT_TRUE (writeBankFile (file, markedPrograms (100)));
            EXPECT_TRUE (next.read (bank));
            EXPECT_TRUE (testing_support::pumpUntil ([&] {
                return std::set<int> (listener.changed.begin(), listener.changed.end()).size() == kProgramsPerBank
                    && ! listener.notices.empty();
            }));
            // A further 20 ms after the condition holds, so a second notice arriving late is
            // caught by the next check.
            testing_support::pumpFor (20);
            EXPECT_EQ (listener.notices, std::vector<std::string> { next.notice }) << "told once";
            EXPECT_TRUE (listener.failed.empty());
            // Read-only state follows the file: once the file is whole again the bank takes edits.
            EXPECT_FALSE (bank->isReadOnly());

            auto expected = markedPrograms (100);
            if (next.expectedChange)
                next.expectedChange (expected);
            EXPECT_EQ (contentOf (file), LocalPresetBank::bankFileImage (expected));
            auto name = bank->getPresetName (7);
            // Names are compared with trailing padding removed, since the bank hands names back
            // padded.
            EXPECT_EQ (juce::String (valueOf (name)).trimEnd(),
                       juce::String (programNameText (expected[7].data() + kProgramNameOffset)).trimEnd());
            auto data = bank->getPresetData (77);
            EXPECT_EQ (valueOf (data), expected[77]);
            bank->removeListener (&listener);
        }
    }
}

TEST_F (BankFile, ACopyOfOnePresetTakesWhatTheFileHoldsNowAndTheRowsHearWhatChanged)
{
    const std::string readNotice = "The bank file 'X' was changed by another program since it was opened; the bank shows the "
                                   "file's presets as they stand.";
    struct Case
    {
        const char* what;
        std::function<bool (const juce::File&)> outside;
        // Empty when the copy is expected to be refused.
        std::optional<part_t> copied;  // what the destination then holds; none: refused
        std::string told;              // the notice, or why the copy was refused
    };
    const Case cases[] {
        { "rewritten with other presets", [] (const juce::File& f) { return writeBankFile (f, markedPrograms (100)); },
          markedProgram (105), readNotice },
        { "written in place", [] (const juce::File& f) {
             const auto image = LocalPresetBank::bankFileImage (markedPrograms (100));
             std::fstream out (f.getFullPathName().toStdString(), std::ios::in | std::ios::out | std::ios::binary);
             out.write (static_cast<const char*> (image.getData()), (std::streamsize) image.getSize());
             return out.good();
         }, markedProgram (105), readNotice },
        { "deleted", [] (const juce::File& f) { return f.deleteFile(); }, std::nullopt,
          "The bank 'X' could not be read: its file is missing. The preset was not copied." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.get().deleteRecursively();
        const auto file = writtenFile ("X.syx", markedPrograms (10));
        auto source = LocalPresetBank::forFile (file);
        auto destination = LocalPresetBank::forFile (writtenFile ("Y.syx", markedPrograms (60)));
        for (auto bank : { source, destination })
            ASSERT_TRUE (settles (bank->load ({})));
        RecordingBankListener listener;
        source->addListener (&listener);

        ASSERT_TRUE (c.outside (file));
        // Copies preset 5 of X into preset 2 of Y after another program changed or deleted X.
        auto copy = Preset::copyData (*source->getPreset (5), *destination->getPreset (2));
        ASSERT_TRUE (settles (copy));
        auto expected = markedPrograms (60);
        if (c.copied)
        {
            EXPECT_NO_THROW (copy.get());
            expected[2] = *c.copied;
            // The rows of the source show the file's presets, and the user hears why.
            EXPECT_TRUE (testing_support::pumpUntil ([&] {
                return std::set<int> (listener.changed.begin(), listener.changed.end()).size() == kProgramsPerBank
                    && ! listener.notices.empty();
            }));
            EXPECT_EQ (listener.notices, std::vector<std::string> { c.told });
            auto shown = source->getPresetName (7);
            // Program 7 of the rewritten file is markedProgram (107), named "Marked 107".
            EXPECT_EQ (juce::String (valueOf (shown)).trimEnd(), "Marked 107");
        }
        else
        {
            try
            {
                // Must throw; reaching the next line means the copy claimed success from a file
                // that is gone.
                copy.get();
                ADD_FAILURE() << "copied out of a file that is gone";
            }
            catch (const std::exception& e)
            {
                EXPECT_EQ (std::string (e.what()), c.told);
            }
            // Nothing shows a name the file no longer holds.
            EXPECT_TRUE (testing_support::pumpUntil ([&] {
                return std::set<int> (listener.changed.begin(), listener.changed.end()).size() == kProgramsPerBank;
            }));
            auto shown = source->getPresetName (7);
            // After the refused copy the source serves no name at all for program 7.
            EXPECT_TRUE (fails (shown));
        }
        // Y holds markedPrograms (60) with program 2 replaced only when the copy succeeded.
        EXPECT_EQ (contentOf (destination->getFile()), LocalPresetBank::bankFileImage (expected));

        // A fetch of one preset, as the blender's, takes the file as it stands too.
        if (c.copied)
        {
            // Rewritten once more to markedPrograms (200): a fetch of program 9 must give 209,
            // read from the file again rather than kept from the copy.
            ASSERT_TRUE (writeBankFile (file, markedPrograms (200)));
            auto fetched = source->getPresetData (9);
            EXPECT_EQ (valueOf (fetched), markedProgram (209));
        }
        source->removeListener (&listener);
    }
}

// A failure names the file by its path, kept apart from the sentence around it: a
// direction control in the file's name (a right-to-left override) never turns the
// sentence's own words around.
TEST_F (BankFile, AWriteFailureNamingThePathKeepsItsWordsInOrderWhateverTheFileNameHolds)
{
    // U+202E, the right-to-left override, at the start of the file name.
    const auto name = juce::String::charToString (0x202e) + "gnp.xyz";
    struct Case
    {
        const char* what;
        std::function<void (LocalPresetBank&, const juce::File&)> breakIt;
        juce::String rest;
    };
    const Case cases[] {
        { "deleted here", [] (LocalPresetBank& bank, const juce::File&) { ASSERT_TRUE (bank.deleteFile()); },
          " was deleted; it is not made again" },
        { "deleted by another program",
          [] (LocalPresetBank&, const juce::File& file) { ASSERT_TRUE (std::filesystem::remove (file.getFullPathName().toStdString())); },
          " is gone: another program deleted or moved it; it is not made again" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = writtenFile (name + ".syx", markedPrograms (0));
        auto bank = LocalPresetBank::forFile (file);
        auto loaded = bank->load ({});
        ASSERT_TRUE (settles (loaded));
        c.breakIt (*bank, file);

        auto written = bank->writeFile();
        // Settled first, so the catch below meets the write's own exception.
        ASSERT_TRUE (settles (written));
        juce::String failure;
        try { written.get(); }
        catch (const std::exception& e) { failure = juce::String::fromUTF8 (e.what()); }
        ASSERT_TRUE (failure.contains ("gnp.xyz")) << failure;
        // The checks run on the message as BundledFonts::inReadingOrder puts it, so an override
        // left open by the path would show as the sentence's words moved at its start or end.
        const auto shown = BundledFonts::inReadingOrder (failure);
        EXPECT_TRUE (shown.startsWith ("The bank file ")) << shown;
        EXPECT_TRUE (shown.endsWith (c.rest)) << shown;
    }
}

TEST_F (BankFile, AFileDeletedByAnotherProgramIsNotMadeAgainByAnEditOrACopy)
{
    const auto file = writtenFile ("Theirs.syx", markedPrograms (0));
    auto bank = LocalPresetBank::forFile (file);
    auto loaded = bank->load ({});
    ASSERT_TRUE (settles (loaded));
    RecordingBankListener listener;
    bank->addListener (&listener);
    // Removed with std::filesystem rather than through the bank, so the bank learns of it only
    // when it next touches the file.
    ASSERT_TRUE (std::filesystem::remove (file.getFullPathName().toStdString()));

    auto change = bank->writePresetData (3, markedProgram (99));
    EXPECT_THROW (change.get(), PresetBank::ChangeFailed);
    // This reason says the file is gone, unlike the "was deleted" reason for a bank deleted
    // through itself.
    EXPECT_EQ (listener.reasons, std::vector<std::string> { "The bank 'Theirs' could not be changed: its file is gone (another "
                                                            "program deleted or moved it); nothing was changed." });
    EXPECT_EQ (bank->rawPresetData (3), markedProgram (3));
    EXPECT_FALSE (file.exists());

    auto copied = PresetBank::copy (LocalPresetBank::forFile (writtenFile ("Source.syx", markedPrograms (50))), bank, {}, {});
    EXPECT_TRUE (fails (copied));
    EXPECT_FALSE (file.exists());
    bank->removeListener (&listener);
}

TEST_F (BankFile, AFileOfAnotherSizeIsNeverReadIntoMemoryAndIsReportedOnceUntilItChanges)
{
    // A sparse file far larger than memory: reading it whole would fail or exhaust it.
    const auto file = fileNamed ("Huge.syx");
    // 1 << 40 = 1099511627776 bytes, the size quoted in the reason below.
    constexpr juce::int64 hugeSize = (juce::int64) 1 << 40;
    ASSERT_TRUE (file.create());
    // truncate extends the empty file to that size without writing data; a file system that
    // refuses makes the test skip.
    if (::truncate (file.getFullPathName().toRawUTF8(), (off_t) hugeSize) != 0)
        GTEST_SKIP() << "this file system holds no sparse file of " << hugeSize << " bytes";

    EXPECT_EQ (LocalPresetBank::whyNotABankFile (file), "it is 1099511627776 bytes long instead of 37248");

    auto bank = LocalPresetBank::forFile (file);
    CapturingLogger logger;
    // Sixteen reads, a name and a category of each of eight programs, all fail, yet the size fault
    // is logged only once.
    for (std::uint8_t program = 0; program < 8; ++program)
    {
        auto name = bank->getPresetName (program);
        EXPECT_TRUE (fails (name));
        auto category = bank->getPresetCategory (program);
        EXPECT_TRUE (fails (category));
    }
    EXPECT_EQ (linesContaining (logger, "unusual size"), 1) << logger.lines().joinIntoString ("\n");

    // Told again once the file is another.
    ASSERT_TRUE (file.replaceWithText ("short"));
    auto again = bank->getPresetName (0);
    EXPECT_TRUE (fails (again));
    auto more = bank->load ({});
    EXPECT_TRUE (fails (more));
    EXPECT_EQ (linesContaining (logger, "unusual size"), 2) << logger.lines().joinIntoString ("\n");
}

TEST_F (BankFile, NamesAndCategoriesReadWhileTheSameProgramsChangeAreWholeValues)
{
    // Run by the thread-sanitiser suite as well, which reports any unguarded access.
    auto bank = LocalPresetBank::forFile (writtenFile ("Busy.syx", markedPrograms (0)));
    auto source = LocalPresetBank::forFile (writtenFile ("Source.syx", markedPrograms (50)));
    auto loaded = bank->load ({});
    ASSERT_TRUE (settles (loaded));

    // The names vector is touched only by the reader thread until join, so it needs no lock of its
    // own.
    std::atomic<bool> stop { false };
    std::vector<juce::String> names;
    std::thread reader ([&] {
        while (! stop)
        {
            auto name = bank->getPresetName (3);
            auto category = bank->getPresetCategory (3);
            try
            {
                // Padding removed, so each whole name compares with the plain names below.
                names.push_back (juce::String (name.get()).trimEnd());
                category.get();
            }
            catch (...)
            {
                // "(failed)" is not among the possible names, so any failed read fails the test.
                names.push_back ("(failed)");
            }
        }
    });

    // Forty alternating edits of the same program that the reader thread reads.
    for (int i = 0; i < 40; ++i)
    {
        bank->setPresetName (3, i % 2 == 0 ? "Even" : "Odd");
        bank->setPresetCategory (3, (std::uint8_t) (i % 10));
    }
    // The copy brings in Source's markedPrograms (50), so program 3 becomes "Marked 53".
    auto copied = PresetBank::copy (source, bank, {}, {});
    EXPECT_TRUE (settles (copied));
    stop = true;
    reader.join();

    // Every name seen must be one of the values program 3 held at some moment: one written before,
    // by an edit or by the copy, never a mix.
    const juce::StringArray possible { "Marked 3", "Even", "Odd", "Marked 53" };
    ASSERT_FALSE (names.empty());
    for (const auto& name : names)
        EXPECT_TRUE (possible.contains (name)) << name;
}

TEST_F (BankFile, AProgramHandedOutIsACopyThatLaterChangesAndReloadsLeaveWhole)
{
    auto bank = LocalPresetBank::forFile (writtenFile ("Handed.syx", markedPrograms (0)));
    auto first = bank->getPresetData (3);
    ASSERT_TRUE (settles (first));
    // A reference into the settled future's value; the checks below show a later change does not
    // reach it.
    const part_t& handed = first.get();
    bank->setPresetData (3, markedProgram (200));
    EXPECT_EQ (handed, markedProgram (3)) << "a later change does not reach a program handed out";

    // Run by the thread-sanitiser suite as well, which reports a program read outside the lock.
    std::atomic<bool> stop { false };
    std::vector<part_t> seen;
    std::thread reader ([&] {
        while (! stop)
        {
            auto program = bank->getPresetData (3);
            try
            {
                seen.push_back (program.get());
            }
            catch (...)
            {
                ADD_FAILURE() << "a program of a whole bank file could not be had";
            }
        }
    });

    for (int i = 0; i < 40; ++i)
    {
        // Each round sets program 3 to 100 or 101 and then loads the bank again, while the reader
        // thread keeps fetching it.
        bank->setPresetData (3, markedProgram ((std::uint8_t) (i % 2 == 0 ? 100 : 101)));
        auto reloaded = bank->load ({});
        EXPECT_TRUE (settles (reloaded));
    }
    stop = true;
    reader.join();

    // Only whole programs are allowed, with the mark in byte 0 reported when a program is not one
    // of them.
    const std::vector<part_t> possible { markedProgram (200), markedProgram (100), markedProgram (101) };
    ASSERT_FALSE (seen.empty());
    for (const auto& program : seen)
        EXPECT_NE (std::find (possible.begin(), possible.end(), program), possible.end()) << "marked " << (int) program[0];
}

TEST_F (BankFile, AChangeThroughALinkReachesTheFileItLeadsToAndKeepsTheLink)
{
    namespace fs = std::filesystem;
    // Real files go in synced, links to them in banks.
    const auto synced = folder.get().getChildFile ("synced");
    const auto banks = folder.get().getChildFile ("banks");
    ASSERT_TRUE (banks.createDirectory());

    struct Case
    {
        const char* what;
        std::function<void (const fs::path& real, const fs::path& link)> makeLink;
    };
    const Case cases[] = {
        { "a link by full path", [] (const fs::path& real, const fs::path& link) { fs::create_symlink (real, link); } },
        { "a relative link", [] (const fs::path&, const fs::path& link) { fs::create_symlink ("../synced/a relative link.syx", link); } },
        { "a link to a link", [] (const fs::path& real, const fs::path& link) {
              // A middle link beside the final one, so the chain has two links.
              const auto middle = fs::path (link).replace_filename ("middle.lnk");
              fs::create_symlink (real, middle);
              fs::create_symlink (middle, link);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto real = synced.getChildFile (juce::String (c.what) + ".syx");
        ASSERT_TRUE (writeBankFile (real, markedPrograms (0)));
        const auto link = banks.getChildFile (juce::String (c.what) + ".syx");
        const fs::path linkPath (link.getFullPathName().toStdString());
        c.makeLink (fs::path (real.getFullPathName().toStdString()), linkPath);

        auto bank = LocalPresetBank::forFile (link);
        auto written = bank->writePresetData (3, markedProgram (200));
        ASSERT_TRUE (settles (written));
        EXPECT_NO_THROW (written.get());

        auto expected = markedPrograms (0);
        expected[3] = markedProgram (200);
        EXPECT_TRUE (contentOf (real) == LocalPresetBank::bankFileImage (expected)) << "the real file holds the change";
        EXPECT_TRUE (fs::is_symlink (linkPath)) << "the link stays a link";
        EXPECT_EQ (fs::canonical (linkPath), fs::canonical (fs::path (real.getFullPathName().toStdString())));
        // The synced folder, listed without following links, holds one file per case run so far,
        // (&c − cases) + 1, so the write left no other file beside the real one.
        EXPECT_EQ (synced.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no).size(),
                   (int) (&c - cases) + 1)
            << "no file is left beside it";
    }
}

TEST_F (BankFile, AWriteThroughALinkThatLeadsNowhereIsRefusedAndToldAndTheLinkStays)
{
    namespace fs = std::filesystem;
    const auto synced = folder.get().getChildFile ("synced");
    const auto away = folder.get().getChildFile ("away");
    const auto banks = folder.get().getChildFile ("banks");
    ASSERT_TRUE (banks.createDirectory() && away.createDirectory());

    // The target moved away (an unmounted drive, a synchronised folder being moved) and back.
    {
        const auto real = synced.getChildFile ("Pads.syx");
        ASSERT_TRUE (writeBankFile (real, markedPrograms (0)));
        const auto link = banks.getChildFile ("Pads.syx");
        const fs::path linkPath (link.getFullPathName().toStdString());
        fs::create_symlink (fs::path (real.getFullPathName().toStdString()), linkPath);

        auto bank = LocalPresetBank::forFile (link);
        RecordingBankListener listener;
        bank->addListener (&listener);
        auto loaded = bank->load ({});
        ASSERT_TRUE (settles (loaded));
        // The link now leads to no file.
        ASSERT_TRUE (real.moveFileTo (away.getChildFile ("Pads.syx")));

        auto refused = bank->writePresetData (3, markedProgram (200));
        ASSERT_TRUE (settles (refused));
        EXPECT_THROW (refused.get(), PresetBank::ChangeFailed);
        // The reason names the path the link leads to, not the link itself.
        EXPECT_EQ (listener.reasons, std::vector<std::string> { "The bank 'Pads' could not be written: its file is a link to "
                                                                + real.getFullPathName().toStdString()
                                                                + " which cannot be reached" });
        EXPECT_TRUE (fs::is_symlink (linkPath)) << "the link stays a link";
        EXPECT_EQ (bank->rawPresetData (3), markedProgram (3)) << "the bank shows what its file holds";
        EXPECT_FALSE (real.exists());

        // Back where the link leads, the next write reaches it.
        ASSERT_TRUE (away.getChildFile ("Pads.syx").moveFileTo (real));
        auto written = bank->writePresetData (3, markedProgram (201));
        ASSERT_TRUE (settles (written));
        EXPECT_NO_THROW (written.get());
        auto expected = markedPrograms (0);
        expected[3] = markedProgram (201);
        EXPECT_TRUE (contentOf (real) == LocalPresetBank::bankFileImage (expected)) << "the real file holds the change";
        EXPECT_TRUE (fs::is_symlink (linkPath));
        bank->removeListener (&listener);
    }

    // Links that lead round in a loop: written nowhere, told, and kept.
    {
        const auto link = banks.getChildFile ("Loop.syx");
        const auto other = banks.getChildFile ("Loop other.lnk");
        const fs::path linkPath (link.getFullPathName().toStdString());
        // Two links that lead to each other, so resolving either never reaches a file.
        fs::create_symlink (fs::path (other.getFullPathName().toStdString()), linkPath);
        fs::create_symlink (linkPath, fs::path (other.getFullPathName().toStdString()));

        auto bank = LocalPresetBank::forFile (link);
        // Set without a load, so writeFile has a change to write and must fail on the loop.
        bank->rawPresetData (0) = markedProgram (7);
        auto written = bank->writeFile();
        ASSERT_TRUE (settles (written));
        try
        {
            written.get();
            ADD_FAILURE() << "written through a loop";
        }
        catch (const std::exception& e)
        {
            EXPECT_EQ (std::string (e.what()), "The bank 'Loop' could not be written: its file is a link to "
                                                   + other.getFullPathName().toStdString() + " which cannot be reached");
        }
        EXPECT_TRUE (fs::is_symlink (linkPath));
        EXPECT_TRUE (fs::is_symlink (fs::path (other.getFullPathName().toStdString())));
    }
}

TEST_F (BankFile, AWriteIntoAReadOnlyFolderFailsAndLeavesTheFile)
{
    const auto file = writtenFile ("Locked.syx", markedPrograms (0));
    const auto before = contentOf (file);
    auto bank = LocalPresetBank::forFile (file);
    auto loaded = bank->load ({});
    ASSERT_TRUE (settles (loaded));

    // The folder is made read-only; Unlock gives it back its write permission when the test ends,
    // so TempFolder can remove it.
    ASSERT_TRUE (folder.get().setReadOnly (true));
    struct Unlock { juce::File f; ~Unlock() { f.setReadOnly (false); } } unlock { folder.get() };
    // A user who can still create the probe file in the read-only folder makes the test skip.
    if (createNewFileExclusively (folder.get().getChildFile ("probe")))
        GTEST_SKIP() << "this user writes into read-only folders (the size-limit test covers the failed write)";

    // Refused: memory keeps markedProgram (1), the bank is not left modified and the file keeps
    // its bytes.
    bank->setPresetData (1, markedProgram (111));
    EXPECT_FALSE (bank->isModified());
    EXPECT_EQ (bank->rawPresetData (1), markedProgram (1));
    EXPECT_EQ (contentOf (file), before);
    auto renamed = bank->getName();
    // A rename needs a new name in the same read-only folder, so it throws and the name is
    // unchanged.
    EXPECT_THROW (bank->rename ("Elsewhere"), std::runtime_error);
    EXPECT_EQ (bank->getName(), renamed);
}

TEST (BankFolder, ThatCannotBeMadeCreatesNothing)
{
    ScopedHome home;
    // Nobody, not even the superuser, makes folders in /proc.
    ::setenv ("HOME", "/proc/self/fdinfo", 1);
    CapturingLogger logger;
    // An empty juce::File stands for a bank folder that could not be had.
    EXPECT_EQ (LocalPresetBank::_localBankDirectory(), juce::File());

    std::vector<std::shared_ptr<LocalPresetBank>> created;
    bool called = false;
    // The callback still runs, with nullptr, so the caller is told even when nothing was made.
    LocalPresetBank::createBank ("Nowhere", [&] (std::shared_ptr<LocalPresetBank> bank) { called = true; created.push_back (bank); });
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return called; }));
    EXPECT_EQ (created, std::vector<std::shared_ptr<LocalPresetBank>> { nullptr }) << "told, with nothing";
    EXPECT_TRUE (anyLineEndsWith (logger, "Failed to create an syx file for LocalPresetBank 'Nowhere'"));
    EXPECT_TRUE (anyLineEndsWith (logger, "Failed to get a directory in which to store LocalPresetBank files"));
    // With no folder there are no banks to list.
    EXPECT_TRUE (LocalPresetBank::listBanks().empty());
}

// A library page on the screen asks for the bank folder at every look of its poll: while the
// folder is a file, its fault is logged once, not at every look, and again once it came back.
TEST (BankFolder, AFaultThatLastsIsLoggedOnceAndAgainWhenItComesBack)
{
    ScopedHome home;
    const auto folder = home.bankFolder();
    testing_support::TempFolder aside;
    CapturingLogger logger;
    const auto faultsLogged = [&logger] {
        int count = 0;
        for (const auto& line : logger.lines())
            count += line.endsWith ("Failed to get a directory in which to store LocalPresetBank files") ? 1 : 0;
        return count;
    };

    // With the bank folder blocked, five looks of the poll log the fault once.
    ASSERT_TRUE (blockFolder (folder, aside.get().getChildFile ("banks")));
    for (int look = 0; look < 5; ++look)
        juce::ignoreUnused (LocalPresetBank::listingStillHolds()); // a look of the poll
    EXPECT_EQ (faultsLogged(), 1);

    // Once the blocking file is deleted, asking for the folder makes it again.
    ASSERT_TRUE (folder.deleteFile());
    EXPECT_EQ (LocalPresetBank::_localBankDirectory(), folder) << "made again";
    // Blocked again by a text file, five more looks add exactly one line, two in all.
    ASSERT_TRUE (folder.deleteRecursively() && folder.replaceWithText ("in the way again"));
    for (int look = 0; look < 5; ++look)
        EXPECT_EQ (LocalPresetBank::_localBankDirectory(), juce::File());
    EXPECT_EQ (faultsLogged(), 2);
    EXPECT_TRUE (folder.deleteFile());
}

//==============================================================================
TEST (BankNames, OneRuleForEveryNameThatKeepsTheFileInTheFolder)
{
    struct Case { const char* requested; const char* legal; };
    // Worked cases: "../../etc/passwd" loses its slashes and dots and becomes "etcpasswd"; "
    // Keys. " is trimmed and loses its trailing dot; "Leads.SYX" loses its extension whatever its
    // case; "Set 1.5" keeps an inner dot; names that leave nothing become "untitled".
    const Case cases[] = {
        { "Pads", "Pads" },         { "", "untitled" },           { "..", "untitled" },
        { ".syx", "untitled" },     { "a/b", "ab" },              { "Set 1.5", "Set 1.5" },
        { "Leads.SYX", "Leads" },   { "  Keys. ", "Keys" },       { "../../etc/passwd", "etcpasswd" },
        { ".hidden", "hidden" },    { "a\\b:c*d?", "abcd" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LocalPresetBank::legalBankName (c.requested), juce::String (c.legal)) << c.requested;

    // What the bank-name editor lets in is what the file is named: the same characters,
    // up to 128 of them and 240 bytes of UTF-8, with no cut inside a character.
    const auto euros = juce::String::repeatedString (juce::String::fromUTF8 ("\xe2\x82\xac"), 100);
    const auto longName = juce::String::repeatedString ("Long name ", 32);
    EXPECT_EQ (LocalPresetBank::keptNamePart ("Live/Set: Pads\tnow"), "LiveSet Padsnow");
    EXPECT_EQ (LocalPresetBank::keptNamePart (longName), longName.substring (0, 128));
    EXPECT_EQ (LocalPresetBank::keptNamePart (euros), euros.substring (0, 80));
    // As the expectations read it, the second argument counts characters already used: 126 + 2 =
    // 128, so "abc" keeps "ab"; the third counts bytes already used, and 238 leaves 2 bytes, too
    // few for a three-byte euro sign.
    EXPECT_EQ (LocalPresetBank::keptNamePart ("abc", 126), "ab");
    EXPECT_EQ (LocalPresetBank::keptNamePart (euros, 0, 238), "") << "no room for a three-byte character";
    // For these names the file name is the kept part with its ends trimmed.
    for (const auto& name : { longName, euros })
        EXPECT_EQ (LocalPresetBank::legalBankName (name), LocalPresetBank::keptNamePart (name).trim());
}

TEST (BankNames, NewBanksTakeTheFirstFreeNameIgnoringLetterCaseAndNeverReplaceAFile)
{
    ScopedHome home;
    const auto banks = home.bankFolder();
    ASSERT_TRUE (writeBankFile (banks.getChildFile ("New Bank.syx"), markedPrograms (0)));
    // A bank in a subfolder still takes its name: New Bank1 is taken even though it is not at the
    // top.
    ASSERT_TRUE (writeBankFile (banks.getChildFile ("Sub/New Bank1.syx"), markedPrograms (0)));
    // Bank.txt is no bank file, yet the expectation below has "Bank" become "Bank1.syx".
    ASSERT_TRUE (banks.getChildFile ("Bank.txt").replaceWithText ("notes"));
    ASSERT_TRUE (writeBankFile (banks.getChildFile ("Set 1.syx"), markedPrograms (1)));
    const auto set1 = contentOf (banks.getChildFile ("Set 1.syx"));

    std::vector<std::shared_ptr<LocalPresetBank>> made;
    const auto create = [&] (const std::string& name) {
        const auto before = made.size();
        LocalPresetBank::createBank (name, [&] (std::shared_ptr<LocalPresetBank> bank) { made.push_back (bank); });
        EXPECT_TRUE (testing_support::pumpUntil ([&] { return made.size() == before + 1; }));
        return made.back() != nullptr ? made.back()->getFile().getFileName() : juce::String ("(failed)");
    };

    // "New Bank" and "New Bank1" are taken, so the first free one is "New Bank2".
    EXPECT_EQ (create ("New Bank"), "New Bank2.syx");
    EXPECT_EQ (create ("Bank"), "Bank1.syx");
    EXPECT_EQ (create ("Set 1.5"), "Set 1.5.syx");
    // "set 1" meets "Set 1.syx" without regard to case and gets a 1 appended.
    EXPECT_EQ (create ("set 1"), "set 11.syx") << "Set 1.syx exists, whatever the file system thinks of case";
    // The typed extension is dropped; "SET 1" and "set 11" are both taken now, so the next is "SET
    // 12".
    EXPECT_EQ (create ("SET 1.syx"), "SET 12.syx");
    EXPECT_EQ (create (".."), "untitled.syx");
    // Both ".." and ".syx" become "untitled"; the second finds it taken and gets "untitled1".
    EXPECT_EQ (create (".syx"), "untitled1.syx");
    EXPECT_EQ (create ("a/b"), "ab.syx");
    EXPECT_EQ (contentOf (banks.getChildFile ("Set 1.syx")), set1);
    for (const auto& bank : made)
        EXPECT_EQ (bank->getFile().getParentDirectory(), banks);

    // A new bank holds 128 default programs as format-7 records for bank 0.
    const auto content = contentOf (banks.getChildFile ("New Bank2.syx"));
    Programs defaults;
    defaults.fill (defaultProgram());
    // A new bank's file equals the image of 128 copies of defaultProgram.
    EXPECT_EQ (content, LocalPresetBank::bankFileImage (defaults));
}

TEST (BankNames, NamesThatDifferOnlyInLetterCaseOrCompositionAreOneNameInEveryScript)
{
    // As a case-blind file system that ignores normalisation takes them (a folder synced
    // to one sees a single name), whatever the process's locale.
    struct Case
    {
        const char* existing;
        const char* asked;
        const char* got;
    };
    // Each existing name blocks the asked one when the two fold to the same text; the last case
    // shows that dropping the accent makes another name.
    const Case cases[] {
        { "Бас 2", "бас 2", "бас 21" },
        { "ΟΔΟΣ", "οδος", "οδος1" },        // final and other small sigma alike
        { "ΚΑΛΗ", "καλη", "καλη1" },
        { "Straße", "STRASSE", "STRASSE1" }, // ß is ss
        { "ǅemal", "ǆEMAL", "ǆEMAL1" },      // a title-case letter
        { "new bank1", "New Bank1", "New Bank11" },
        { "Бас 2", "Бас 3", "Бас 3" },       // another name stays itself
        { "Ωmega", "ωmega x", "ωmega x" },
        { "Caf\xc3\xa9", "Cafe\xcc\x81", "Cafe\xcc\x81" "1" },        // é as one character, and e + U+0301
        { "Cafe\xcc\x81", "CAF\xc3\x89", "CAF\xc3\x89" "1" },        // composed capital against decomposed small
        { "\xe1\xb8\x8b\xcc\xa3", "\xe1\xb8\x8d\xcc\x87", "\xe1\xb8\x8d\xcc\x87" "1" }, // marks in either order
        { "\xe2\x84\xab", "\xc3\xa5", "\xc3\xa5" "1" },             // the angstrom sign is Å
        { "\xed\x95\x9c", "\xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab", "\xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab" "1" }, // a Hangul syllable and its letters
        { "\xe1\xbe\x88", "\xe1\xbc\x80\xce\xb9", "\xe1\xbc\x80\xce\xb9" "1" }, // a folding whose result decomposes
        { "Caf\xc3\xa9", "Cafe", "Cafe" },                          // without the mark, another name
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.asked);
        ScopedHome home;
        const auto banks = home.bankFolder();
        const auto existing = juce::String::fromUTF8 (c.existing);
        ASSERT_TRUE (writeBankFile (banks.getChildFile (existing + ".syx"), markedPrograms (0)));
        ASSERT_TRUE (writeBankFile (banks.getChildFile ("Renamed.syx"), markedPrograms (1)));

        // uniqueBankName and a rename of another bank agree on the name got, and the existing file
        // is left in place.
        EXPECT_EQ (LocalPresetBank::uniqueBankName (c.asked), c.got);
        auto bank = LocalPresetBank::forFile (banks.getChildFile ("Renamed.syx"));
        bank->rename (c.asked);
        EXPECT_EQ (bank->getName(), c.got);
        EXPECT_TRUE (banks.getChildFile (existing + ".syx").existsAsFile());
    }
}

} // namespace local_preset_bank_tests

// Another process that takes each name at the moment this one makes it. Outside the
// tests' namespace: the bank's friend.
class BankFileReservation : public ::testing::Test
{
protected:
    // Reaches the private reserveNewBankFile through the bank's friend, with the exclusive create
    // passed in so a test can lose the race on purpose.
    static juce::File reserve (const juce::String& name, const std::function<bool (const juce::File&)>& createExclusively)
    {
        return LocalPresetBank::reserveNewBankFile (name, createExclusively);
    }

    bank_testing::ScopedHome home;
};

namespace local_preset_bank_tests
{

TEST_F (BankFileReservation, ANameTakenMeanwhileGivesWayToTheNextAndEndlessLossesEndInARefusal)
{
    juce::StringArray tried;
    // Records each name tried; when it loses, it first creates the file itself, as the other
    // process would, and reports failure; otherwise it creates the file exclusively.
    const auto takenFirst = [&tried] (const juce::File& target, bool lose) {
        tried.add (target.getFileName());
        if (lose)
            target.create(); // the other process was first
        return ! lose && createNewFileExclusively (target);
    };

    // Lost once: the next name is made.
    const auto made = reserve ("Pads", [&] (const juce::File& f) { return takenFirst (f, tried.isEmpty()); });
    EXPECT_EQ (made.getFileName(), "Pads1.syx");
    EXPECT_TRUE (made.existsAsFile());
    EXPECT_EQ (tried, juce::StringArray ("Pads.syx", "Pads1.syx"));

    // Lost every time: a few names, each tried once, then no file.
    tried.clear();
    // Losing every time ends in an empty File after between 2 and 20 distinct names, none tried
    // twice.
    EXPECT_EQ (reserve ("Leads", [&] (const juce::File& f) { return takenFirst (f, true); }), juce::File());
    EXPECT_GE (tried.size(), 2);
    EXPECT_LE (tried.size(), 20);
    auto distinct = tried;
    distinct.removeDuplicates (false);
    EXPECT_EQ (distinct.size(), tried.size()) << tried.joinIntoString (", ");

    // Once nobody takes the names meanwhile, a bank is made as ever.
    std::shared_ptr<LocalPresetBank> created;
    bool called = false;
    LocalPresetBank::createBank ("Leads", [&] (std::shared_ptr<LocalPresetBank> bank) { called = true; created = bank; });
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return called; }));
    ASSERT_NE (created, nullptr);
    // Every lost try left its file behind: with N names tried, Leads.syx up to LeadsN−1 exist, so
    // the real bank gets "Leads" plus N; after 5 tries, Leads5.
    EXPECT_EQ (created->getName(), "Leads" + std::to_string (tried.size()));
}

TEST (BankNames, ANewBankInThePlaceOfADeletedDamagedOneStartsAfresh)
{
    ScopedHome home;
    auto bytes = LocalPresetBank::bankFileImage (markedPrograms (0));
    // Record 2 gets format 0, which makes the bank read-only.
    bytesOf (bytes)[2 * 291 + 7] = 0;
    const auto file = home.bankFolder().getChildFile ("Again.syx");
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    auto damaged = LocalPresetBank::forFile (file);
    auto loaded = damaged->load ({});
    ASSERT_TRUE (settles (loaded));
    ASSERT_TRUE (damaged->isReadOnly());
    ASSERT_TRUE (damaged->deleteFile());

    std::shared_ptr<LocalPresetBank> created;
    bool called = false;
    LocalPresetBank::createBank ("Again", [&] (std::shared_ptr<LocalPresetBank> bank) { called = true; created = bank; });
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return called; }));
    ASSERT_NE (created, nullptr);
    EXPECT_NE (created, damaged) << "a new file is a new bank";
    // forFile now returns the new object for the file, not the deleted damaged one.
    EXPECT_EQ (LocalPresetBank::forFile (file), created) << "one bank object per file";
    EXPECT_FALSE (created->isReadOnly());
    auto two = created->getPresetData (2);
    // The new bank reads its own file of defaults, not the old damaged content.
    EXPECT_EQ (valueOf (two), defaultProgram());
}

TEST (BankNames, AFileInThePlaceOfADeletedBankIsANewBankHoweverItArrives)
{
    struct Arrival
    {
        const char* how;
        std::function<std::shared_ptr<LocalPresetBank> (const juce::File& bankFolder, const juce::File& outside)> make;
        Programs programs;
    };
    Programs defaults;
    defaults.fill (defaultProgram());
    // Three ways a file reaches the deleted bank's path: a new bank, an import of an outside file
    // and a file written straight into the folder.
    const Arrival arrivals[] {
        { "New Bank",
          [] (const juce::File&, const juce::File&) {
              std::shared_ptr<LocalPresetBank> made;
              bool called = false;
              LocalPresetBank::createBank ("Pads", [&] (std::shared_ptr<LocalPresetBank> bank) { called = true; made = bank; });
              EXPECT_TRUE (testing_support::pumpUntil ([&] { return called; }));
              return made;
          },
          defaults },
        { "an import",
          [] (const juce::File&, const juce::File& outside) {
              const auto dropped = outside.getChildFile ("Pads.syx");
              EXPECT_TRUE (writeBankFile (dropped, markedPrograms (70)));
              // The import form of createBank returns the bank directly instead of through a
              // callback.
              return LocalPresetBank::createBank (dropped, "Pads");
          },
          markedPrograms (70) },
        { "a file added to the folder",
          [] (const juce::File& bankFolder, const juce::File&) {
              EXPECT_TRUE (writeBankFile (bankFolder.getChildFile ("Pads.syx"), markedPrograms (70)));
              // A file written into the folder appears in listBanks under its name.
              for (auto& bank : LocalPresetBank::listBanks())
                  if (bank->getName() == "Pads")
                      return bank;
              return std::shared_ptr<LocalPresetBank>();
          },
          markedPrograms (70) },
    };

    for (const auto& arrival : arrivals)
    {
        SCOPED_TRACE (arrival.how);
        ScopedHome home;
        testing_support::TempFolder outside;
        const auto file = home.bankFolder().getChildFile ("Pads.syx");
        ASSERT_TRUE (writeBankFile (file, markedPrograms (0)));
        auto deleted = LocalPresetBank::forFile (file);
        auto loaded = deleted->load ({});
        ASSERT_TRUE (settles (loaded));
        ASSERT_TRUE (deleted->deleteFile());

        auto bank = arrival.make (home.bankFolder(), outside.get());
        ASSERT_NE (bank, nullptr);
        // Each arrival gives another object than the deleted bank, for the same file path.
        EXPECT_NE (bank, deleted);
        EXPECT_EQ (bank->getFile(), file);
        auto shown = bank->getPresetData (0);
        EXPECT_EQ (valueOf (shown), arrival.programs[0]) << "the new file's programs, not the deleted bank's";

        auto written = bank->writePresetData (1, markedProgram (200));
        ASSERT_TRUE (settles (written));
        EXPECT_NO_THROW (written.get());
        auto expected = arrival.programs;
        expected[1] = markedProgram (200);
        EXPECT_TRUE (contentOf (file) == LocalPresetBank::bankFileImage (expected)) << "the file holds the new bank's change";

        // What is still held of the deleted bank changes nothing of the new file.
        auto refused = deleted->writePresetData (1, markedProgram (9));
        EXPECT_TRUE (fails (refused));
        EXPECT_TRUE (contentOf (file) == LocalPresetBank::bankFileImage (expected)) << "the deleted bank wrote to the file";
    }
}

TEST (BankNames, AnImportIsAByteCopyUnderAFreshNameInsideTheBankFolder)
{
    ScopedHome home;
    testing_support::TempFolder outside;
    const auto dropped = outside.get().getChildFile ("dropped.syx");
    ASSERT_TRUE (writeBankFile (dropped, markedPrograms (30)));

    // The import copies the dropped file byte for byte to "Dropped.syx" in the bank folder.
    auto first = LocalPresetBank::createBank (dropped, "Dropped");
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getFile(), home.bankFolder().getChildFile ("Dropped.syx"));
    EXPECT_EQ (contentOf (first->getFile()), contentOf (dropped));

    ASSERT_TRUE (writeBankFile (dropped, markedPrograms (60)));
    // "dropped" meets "Dropped" without regard to case, so the second import becomes
    // "dropped1.syx" and the first is kept.
    auto second = LocalPresetBank::createBank (dropped, "dropped");
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getFile().getFileName(), "dropped1.syx");
    EXPECT_NE (contentOf (first->getFile()), contentOf (second->getFile())) << "the first import is kept";

    // The path in the requested name is stripped, so the copy lands in the bank folder.
    auto escaping = LocalPresetBank::createBank (dropped, "../../../outside");
    ASSERT_NE (escaping, nullptr);
    EXPECT_EQ (escaping->getFile().getParentDirectory(), home.bankFolder());

    // An empty dropped file is copied as it is; reading it then fails like any wrong size.
    const auto empty = outside.get().getChildFile ("empty.syx");
    // A zero-byte file is imported unchanged, and its load then fails on size.
    ASSERT_TRUE (empty.create().wasOk());
    auto emptyBank = LocalPresetBank::createBank (empty, "Empty");
    ASSERT_NE (emptyBank, nullptr);
    EXPECT_EQ (emptyBank->getFile().getSize(), 0);
    auto unreadable = emptyBank->load ({});
    EXPECT_TRUE (fails (unreadable));

    CapturingLogger logger;
    // A source that does not exist gives nullptr, a log line and no file in the folder.
    EXPECT_EQ (LocalPresetBank::createBank (outside.get().getChildFile ("absent.syx"), "Absent"), nullptr);
    EXPECT_TRUE (anyLineEndsWith (logger, "Failed to copy an syx file for LocalPresetBank 'Absent'"));
    EXPECT_FALSE (home.bankFolder().getChildFile ("Absent.syx").exists());
}

TEST (BankNames, ARenameMovesTheFileToAFreeNameAndTellsTheNameItGot)
{
    ScopedHome home;
    const auto banks = home.bankFolder();
    ASSERT_TRUE (writeBankFile (banks.getChildFile ("Mine.syx"), markedPrograms (0)));
    ASSERT_TRUE (writeBankFile (banks.getChildFile ("Theirs.syx"), markedPrograms (9)));
    const auto theirs = contentOf (banks.getChildFile ("Theirs.syx"));
    auto bank = LocalPresetBank::forFile (banks.getChildFile ("Mine.syx"));
    RecordingBankListener listener;
    bank->addListener (&listener);

    // Renaming to the current name is a no-op, with no listener call.
    bank->rename ("Mine");
    EXPECT_TRUE (listener.renamed.empty()) << "the same name changes nothing";

    // "theirs" is taken by Theirs.syx without regard to case, so the bank moves to "theirs1.syx"
    // and the other file keeps its bytes.
    bank->rename ("theirs");
    EXPECT_EQ (bank->getName(), "theirs1");
    EXPECT_EQ (contentOf (banks.getChildFile ("Theirs.syx")), theirs);
    EXPECT_FALSE (banks.getChildFile ("Mine.syx").exists());
    EXPECT_EQ (LocalPresetBank::forFile (banks.getChildFile ("theirs1.syx")), bank) << "still the one bank of the file";

    // An empty name becomes "untitled".
    bank->rename ("");
    EXPECT_EQ (bank->getName(), "untitled");
    EXPECT_EQ (listener.renamed, (std::vector<std::string> { "theirs1", "untitled" }));

    // A file that cannot be moved keeps the bank's name, says why, and has it shown again.
    ASSERT_TRUE (bank->deleteFile());
    CapturingLogger logger;
    EXPECT_THROW (bank->rename ("Gone"), std::runtime_error);
    EXPECT_EQ (bank->getName(), "untitled");
    EXPECT_EQ (listener.renamed, (std::vector<std::string> { "theirs1", "untitled", "untitled" }));
    EXPECT_TRUE (anyLineEndsWith (logger, "to 'Gone'")) << logger.lines().joinIntoString ("\n");
    bank->removeListener (&listener);
}

// The commonest rename there is changes a name's letters only: the bank's own file is no
// name taken, so it keeps the typed name, and stays the one file with its bytes and mode.
// Another bank's file by that name still takes it.
TEST (BankNames, ARenameToItsOwnNameInOtherLettersKeepsTheTypedName)
{
    struct Case
    {
        const char* own;
        const char* other; // another bank's file below the bank folder, or nullptr
        const char* asked;
        const char* got;
    };
    const Case cases[] {
        { "Plain", nullptr, "PLAIN", "PLAIN" },
        { "Plain", nullptr, "plain", "plain" },
        { "Caf\xc3\xa9", nullptr, "Cafe\xcc\x81", "Cafe\xcc\x81" },   // typed decomposed
        { "Cafe\xcc\x81", nullptr, "CAF\xc3\x89", "CAF\xc3\x89" },    // and back, composed and in capitals
        { "Plain", nullptr, "Plain.syx", "Plain" },                     // its own name with the extension typed
        { "Plain", nullptr, "Other", "Other" },                         // the everyday rename
        { "Plain", "plain.syx", "PLAIN", "PLAIN1" },                    // another bank has that name
        { "Plain", "Sub/PLAIN.syx", "PLAIN", "PLAIN1" },
        { "Caf\xc3\xa9", "Cafe\xcc\x81.syx", "CAF\xc3\x89", "CAF\xc3\x89" "1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.own) + " -> " + c.asked);
        ScopedHome home;
        const auto banks = home.bankFolder();
        const auto own = banks.getChildFile (juce::String::fromUTF8 (c.own) + ".syx");
        ASSERT_TRUE (writeBankFile (own, markedPrograms (0)));
        // An unusual mode, so the later stat checks can tell that the file was moved and not
        // rewritten as a new file with default permissions.
        ASSERT_EQ (::chmod (own.getFullPathName().toRawUTF8(), 0640), 0);
        struct stat before {};
        ASSERT_EQ (::stat (own.getFullPathName().toRawUTF8(), &before), 0);
        const auto content = contentOf (own);
        if (c.other != nullptr)
        {
            ASSERT_TRUE (writeBankFile (banks.getChildFile (juce::String::fromUTF8 (c.other)), markedPrograms (9)));
        }

        auto bank = LocalPresetBank::forFile (own);
        RecordingBankListener listener;
        bank->addListener (&listener);
        bank->rename (c.asked);
        bank->removeListener (&listener);

        EXPECT_EQ (bank->getName(), c.got);
        EXPECT_EQ (listener.renamed, std::vector<std::string> { c.got });
        const auto now = banks.getChildFile (juce::String::fromUTF8 (c.got) + ".syx");
        struct stat after {};
        ASSERT_EQ (::stat (now.getFullPathName().toRawUTF8(), &after), 0);
        // The same inode under the new name means the file was renamed, not copied.
        EXPECT_EQ (after.st_ino, before.st_ino) << "the same file, moved";
        EXPECT_EQ (after.st_mode, before.st_mode);
        EXPECT_EQ (after.st_uid, before.st_uid);
        EXPECT_EQ (contentOf (now), content);

        // No second file: the bank folder holds the renamed file and the other bank's alone.
        std::set<std::string> left;
        // A recursive listing, so a stray file in a subfolder would also show.
        for (const auto& f : banks.findChildFiles (juce::File::findFiles, true, "*"))
            left.insert (f.getRelativePathFrom (banks).toStdString());
        std::set<std::string> expected { std::string (c.got) + ".syx" };
        if (c.other != nullptr)
            expected.insert (c.other);
        EXPECT_EQ (left, expected);
    }
}

// What the file system says of a file is on the clock of DiskFileFacts::now(): a file just
// written changed moments before now, so a look can tell a file changed lately (whose next
// save could leave the same times) from one long untouched.
TEST (DiskFileFacts, AFileJustWrittenChangedOnTheClockOfNow)
{
    testing_support::TempFolder folder;
    const auto file = folder.get().getChildFile ("Fresh.syx");
    // The two readings bracket the write, so the file's times must fall between them give or take
    // the step.
    const auto before = DiskFileFacts::now();
    ASSERT_TRUE (writeBankFile (file, markedPrograms (0)));
    const auto after = DiskFileFacts::now();
    const auto facts = DiskFileFacts::of (file.getFullPathName().toStdString());
    ASSERT_TRUE (facts.has_value());

    // Stamped from a coarser clock, in steps of up to two seconds on some file systems.
    constexpr juce::int64 step = 2'000'000'000LL;
    for (const auto time : { facts->modified, facts->statusChanged })
    {
        EXPECT_GE (time, before - step) << "now is " << (before - time) / 1'000'000'000LL << " s past the file's time";
        EXPECT_LE (time, after + step) << "now is " << (after - time) / 1'000'000'000LL << " s past the file's time";
    }
}

TEST (BankFolder, ListsEachRealFileOnceWhateverLinksLeadToIt)
{
    ScopedHome home;
    const auto folder = home.bankFolder();
    ASSERT_TRUE (writeBankFile (folder.getChildFile ("Mine.syx"), markedPrograms (0)));
    // "loop" leads back to the folder itself, so a walk that followed it would go round for ever;
    // Alias.syx leads to Mine.syx.
    ASSERT_TRUE (folder.createSymbolicLink (folder.getChildFile ("loop"), false)); // leads back up
    ASSERT_TRUE (folder.getChildFile ("Mine.syx").createSymbolicLink (folder.getChildFile ("Alias.syx"), false));

    const auto banks = LocalPresetBank::listBanks();
    // Mine.syx reached directly, through loop/ and through Alias.syx is listed once.
    ASSERT_EQ (banks.size(), 1u);
    EXPECT_EQ (LocalPresetBank::forFile (folder.getChildFile ("loop/Mine.syx")), banks.front()) << "one object per real file";
    EXPECT_EQ (LocalPresetBank::forFile (folder.getChildFile ("Alias.syx")), banks.front());
    // The real file's name is taken, so "Mine" becomes "Mine1".
    EXPECT_EQ (LocalPresetBank::uniqueBankName ("Mine"), "Mine1");
}

TEST (BankFolder, ListsBankFilesByNameAsAFileManagerDoes)
{
    struct Case
    {
        const char* first;
        const char* second;
    };
    // Each pair must sort first before second; the reverse and self comparisons below show the
    // order is consistent both ways.
    const Case inOrder[] {
        { "New Bank2", "New Bank10" },       // numbers by their value
        { "New Bank", "New Bank1" },         // a name before its numbered copies
        { "bank b", "Bank C" },              // letter case aside
        { "Bank 9 Pads", "Bank 10 Leads" },  // a number inside the name
        { "Set 1.5", "Set 1.10" },           // every run of digits on its own
        { "Pads 7", "Pads 007" },            // equal numbers: fewer leading zeros first
        { "Pads 99999999999999999999", "Pads 100000000000000000000" }, // beyond any integer type
        { "Bank", "bank" },                  // equal but for case: still one order
        { "caf\xc3\xa9", "Caf\xc3\xa9 2" },
        { "", "A" },
    };
    for (const auto& c : inOrder)
    {
        const auto a = juce::String::fromUTF8 (c.first);
        const auto b = juce::String::fromUTF8 (c.second);
        SCOPED_TRACE (a + " / " + b);
        EXPECT_LT (LocalPresetBank::compareBankNames (a, b), 0);
        EXPECT_GT (LocalPresetBank::compareBankNames (b, a), 0);
        EXPECT_EQ (LocalPresetBank::compareBankNames (a, a), 0);
    }

    // Files in the folder's own order come out sorted, sub-folders among them by name.
    ScopedHome home;
    const auto folder = home.bankFolder();
    // Written in a scrambled order, one of them in a subfolder, listed under its bare name
    // "alpha".
    const char* const written[] { "New Bank5", "New Bank22", "New Bank1", "sub/alpha", "New Bank", "new bank3", "Zed", "New Bank10" };
    for (auto name : written)
        ASSERT_TRUE (writeBankFile (folder.getChildFile (juce::String (name) + ".syx"), markedPrograms (0)));

    std::vector<std::string> names;
    for (const auto& bank : LocalPresetBank::listBanks())
        names.push_back (bank->getName());
    // Sorted with numbers by value and letter case aside, so "New Bank10" follows "New Bank5" and
    // "new bank3" sits among the others.
    EXPECT_EQ (names, (std::vector<std::string> { "alpha", "New Bank", "New Bank1", "new bank3", "New Bank5", "New Bank10",
                                                  "New Bank22", "Zed" }));
}

TEST (BankNames, NewFilesAndMovesNeverTakeAnExistingName)
{
    testing_support::TempFolder folder;
    const auto taken = folder.get().getChildFile ("Taken.syx");
    const auto other = folder.get().getChildFile ("Other.syx");
    ASSERT_TRUE (taken.replaceWithText ("taken"));
    ASSERT_TRUE (other.replaceWithText ("other"));

    // Neither call replaces an existing file: both fail and both files keep their text.
    EXPECT_FALSE (createNewFileExclusively (taken));
    EXPECT_FALSE (moveFileWithoutReplacing (other, taken));
    EXPECT_EQ (taken.loadFileAsString(), "taken");
    EXPECT_EQ (other.loadFileAsString(), "other");

    const auto fresh = folder.get().getChildFile ("Fresh.syx");
    EXPECT_TRUE (moveFileWithoutReplacing (other, fresh));
    EXPECT_EQ (fresh.loadFileAsString(), "other");
    EXPECT_FALSE (other.exists());
}

//==============================================================================
namespace
{
// The kill test passes the bank path to its child through this variable; the marks start the lines
// the child prints for its parent.
const char* const kWriterFileVariable = "SORVANTA_BANK_WRITER_FILE";
const char* const kWrittenMark = "@bank-written@";
const char* const kHomeMark = "@home@";
} // namespace

// The writer of the kill test below, run in a child process that the test kills.
TEST (BankFileWriterChild, WritesTwoBanksInTurnUntilKilled)
{
    // In a normal run the variable is unset and this child test skips.
    const char* path = std::getenv (kWriterFileVariable);
    if (path == nullptr)
        GTEST_SKIP() << "started only by the kill test";

    // The child's home path is sent to the parent, which removes it after the kill.
    std::printf ("%s%s\n", kHomeMark, std::getenv ("HOME"));
    std::fflush (stdout);

    auto bank = std::make_shared<LocalPresetBank> (juce::File (juce::String::fromUTF8 (path)));
    // Alternates markedPrograms (100) and markedPrograms (0); the first write gives the file the
    // second image of the kill test.
    const Programs images[] = { markedPrograms (100), markedPrograms (0) };
    for (std::size_t round = 0;; ++round)
    {
        const auto& image = images[round % 2];
        for (std::size_t n = 0; n < kProgramsPerBank; ++n)
            bank->rawPresetData ((std::uint8_t) n) = image[n];
        // get rethrows a failed write, which ends the child instead of printing a mark.
        bank->writeFile().get();
        // One mark per finished write, flushed at once so the parent sees it before the next write
        // starts.
        std::printf ("%s\n", kWrittenMark);
        std::fflush (stdout);
    }
}

TEST (BankFileKill, AWriterKilledAtAnyMomentLeavesTheOldOrTheNewBankNeverATornOne)
{
    testing_support::TempFolder folder;
    const auto file = folder.get().getChildFile ("Killed.syx");
    ASSERT_TRUE (writeBankFile (file, markedPrograms (0)));
    const auto first = LocalPresetBank::bankFileImage (markedPrograms (0));
    const auto second = LocalPresetBank::bankFileImage (markedPrograms (100));
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    int seenFirst = 0, seenSecond = 0;

    // Twenty rounds, each starting a writer and killing it.
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        ::setenv (kWriterFileVariable, file.getFullPathName().toRawUTF8(), 1);
        juce::ChildProcess child;
        // Runs this same test executable with a filter that selects the child writer test alone.
        const bool started = child.start (juce::StringArray { executable.getFullPathName(),
                                                              "--gtest_filter=BankFileWriterChild.*" },
                                          juce::ChildProcess::wantStdOut);
        ::unsetenv (kWriterFileVariable);
        ASSERT_TRUE (started);

        // Killed after a varying number of whole writes, while the next one runs. The
        // output is read a byte at a time so the kill follows the mark it waited for.
        const int writesBeforeKill = 1 + (round * 7) % 11;
        int marks = 0;
        juce::String line, home;
        while (marks < writesBeforeKill)
        {
            char c = 0;
            // One byte per read, so the loop stops right after the awaited mark and the kill falls
            // within the following write; a short read ends the loop.
            if (child.readProcessOutput (&c, 1) != 1)
                break;
            if (c != '\n')
            {
                line += juce::String::charToString ((juce::juce_wchar) (unsigned char) c);
                continue;
            }
            if (line == kWrittenMark)
                ++marks;
            else if (line.startsWith (kHomeMark))
                home = line.substring ((int) std::strlen (kHomeMark));
            line.clear();
        }
        EXPECT_TRUE (child.kill());
        child.waitForProcessToFinish (60000);

        // The child's own home folder, which it had no chance to remove.
        if (home.startsWith ("/tmp/sorvanta-home-"))
            juce::File (home).deleteRecursively();

        // Fewer marks than awaited means the output ended before the kill.
        ASSERT_EQ (marks, writesBeforeKill) << "the writer stopped by itself";
        const auto content = contentOf (file);
        const bool isFirst = content == first, isSecond = content == second;
        // The file must equal one whole image exactly; any mixture of the two, or a shorter file,
        // fails.
        EXPECT_TRUE (isFirst || isSecond) << "a torn bank file of " << content.getSize() << " bytes";
        seenFirst += isFirst ? 1 : 0;
        seenSecond += isSecond ? 1 : 0;
    }
    // The first write already gives the file the second image, so a run that never saw it means
    // the writer never replaced the file.
    EXPECT_GT (seenSecond, 0) << "the writer did replace the file";
    // The two counts go into the test's recorded properties for the report.
    RecordProperty ("old", seenFirst);
    RecordProperty ("new", seenSecond);
}
} // namespace local_preset_bank_tests
