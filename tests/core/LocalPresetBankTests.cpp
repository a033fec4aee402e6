// Bank files: the file layout byte for byte, files that cannot be read (missing, of
// another size, with records that cannot be decoded), writes that fail or are cut off
// by a kill, names of new, imported and renamed banks, and the bank folder.
#include "BankTestSupport.h"

#include "Models/Preset.h"
#include "Models/SafeFileWriting.h"
#include "SysexMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

using namespace bank_testing;
using testing_support::CapturingLogger;

namespace
{
class RecordingBankListener : public PresetBank::Listener
{
public:
    void presetChanged (PresetBank*, std::uint8_t program) override { changed.push_back (program); }
    void bankRenamed (PresetBank*, std::string newName) override { renamed.push_back (newName); }

    std::vector<int> changed;
    std::vector<std::string> renamed;
};

std::uint8_t* bytesOf (juce::MemoryBlock& block) { return static_cast<std::uint8_t*> (block.getData()); }

bool anyLineEndsWith (const CapturingLogger& logger, const juce::String& text)
{
    for (const auto& line : logger.lines())
        if (line.endsWith (text))
            return true;
    return false;
}

template <typename T>
T valueOf (std::future<T>& future)
{
    EXPECT_TRUE (settles (future));
    return future.get();
}

class BankFile : public ::testing::Test
{
protected:
    juce::File fileNamed (const juce::String& name) const { return folder.get().getChildFile (name); }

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
    handMade[0] = 0xC8;
    handMade[8] = 0x81;
    handMade[36] = 24;
    handMade[37] = 24;

    const auto file = fileNamed ("Round trip.syx");
    auto bank = LocalPresetBank::forFile (file);
    bank->rawPresetData (0) = handMade;
    for (std::uint8_t n = 1; n < 128; ++n)
        bank->rawPresetData (n) = markedProgram (n);
    auto written = bank->writeFile();
    EXPECT_NO_THROW (written.get());

    auto bytes = contentOf (file);
    ASSERT_EQ (bytes.getSize(), 37248u);
    const auto* record = bytesOf (bytes);
    const std::vector<std::uint8_t> header (record, record + 10);
    EXPECT_EQ (header, (std::vector<std::uint8_t> { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x7F, 0x02, 0x07, 0x00, 0x00 }));
    std::vector<std::uint8_t> packed (280, 0);
    packed[0] = 0x01; // top bit of data byte 0
    packed[1] = 0x48;
    packed[8] = 0x02; // top bit of data byte 8, the second of its group
    packed[10] = 0x01;
    EXPECT_EQ (std::vector<std::uint8_t> (record + 10, record + 290), packed);
    EXPECT_EQ (record[290], 0xF7);

    for (std::size_t n = 1; n < 128; ++n)
    {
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
    EXPECT_FALSE (reader->isReadOnly());
}

TEST_F (BankFile, EachRecordGoesWhereItsProgramByteSaysAndOldFormatsAreUpgraded)
{
    auto bytes = LocalPresetBank::bankFileImage (markedPrograms (0));
    juce::MemoryBlock reversed (bytes.getSize(), true);
    for (std::size_t n = 0; n < 128; ++n)
        std::memcpy (bytesOf (reversed) + (127 - n) * 291, bytesOf (bytes) + n * 291, 291);
    bytesOf (reversed)[5 * 291 + 7] = 1; // the record of program 122 in format 1: 240 bytes
    const auto file = fileNamed ("Reversed.syx");
    ASSERT_TRUE (file.replaceWithData (reversed.getData(), reversed.getSize()));

    auto bank = LocalPresetBank::forFile (file);
    auto loaded = bank->load ({});
    ASSERT_TRUE (settles (loaded));
    EXPECT_NO_THROW (loaded.get());
    EXPECT_EQ (bank->rawPresetData (0), markedProgram (0));
    EXPECT_EQ (bank->rawPresetData (127), markedProgram (127));
    EXPECT_EQ (bank->rawPresetData (122)[240], 0) << "format 1 carries no category";
    EXPECT_EQ (bank->rawPresetData (122)[241], 128);
    EXPECT_EQ (bank->rawPresetData (122)[0], 122);
}

TEST_F (BankFile, ReadingKeepsAPolyModeTheConnectedModelCannotPlay)
{
    struct SixVoices
    {
        SixVoices() { setConnectedModelIndex (kSixVoiceModelIndex); }
        ~SixVoices() { setConnectedModelIndex (kUnknownModelIndex); }
    } sixVoices;

    auto programs = markedPrograms (0);
    programs[4][kPolyModeOffset] = kPolyModePoly8;
    programs[5][kPolyModeOffset] = 200; // no mode at all: repaired for every model
    programs[6][kCategoryOffset] = 99;
    auto bank = LocalPresetBank::forFile (writtenFile ("Poly.syx", programs));
    auto four = bank->getPresetData (4);
    EXPECT_EQ (valueOf (four)[kPolyModeOffset], kPolyModePoly8) << "fitted only on the way to the instrument";
    EXPECT_EQ (bank->rawPresetData (5)[kPolyModeOffset], defaultProgram()[kPolyModeOffset]);
    EXPECT_EQ (bank->rawPresetData (6)[kCategoryOffset], defaultProgram()[kCategoryOffset]);
}

//==============================================================================
TEST_F (BankFile, AMissingOrWrongSizeFileFailsEveryReadAndRefusesEveryChange)
{
    struct Case { const char* what; int size; };
    const Case cases[] = { { "missing", -1 }, { "empty", 0 }, { "a byte short", 37247 }, { "a byte long", 37249 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = fileNamed (juce::String (c.what) + ".syx");
        if (c.size >= 0)
        {
            juce::MemoryBlock content ((size_t) c.size, true);
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk() && (c.size == 0 || out.write (content.getData(), content.getSize())));
        }
        const auto before = contentOf (file);
        auto bank = LocalPresetBank::forFile (file);
        RecordingBankListener listener;
        bank->addListener (&listener);
        CapturingLogger logger;

        auto loaded = bank->load ({});
        EXPECT_TRUE (fails (loaded));
        const auto expected = juce::String ("LocalPresetBank file is of an unusual size ") + juce::String (std::max (c.size, 0))
                            + "b (should be 37248b)";
        EXPECT_TRUE (anyLineEndsWith (logger, expected)) << logger.lines().joinIntoString ("\n");
        auto data = bank->getPresetData (3);
        EXPECT_TRUE (fails (data));
        auto name = bank->getPresetName (3);
        EXPECT_TRUE (fails (name));
        auto category = bank->getPresetCategory (3);
        EXPECT_TRUE (fails (category));
        EXPECT_TRUE (bank->needsSync());

        // Nothing is served from zeros, and nothing replaces the file.
        bank->setPresetData (3, markedProgram (1));
        bank->setPresetName (3, "Lost");
        bank->setPresetCategory (3, 2);
        testing_support::pumpFor (20);
        EXPECT_EQ (file.existsAsFile(), c.size >= 0);
        // Compared as text: comparing two empty blocks hands null pointers to memcmp.
        EXPECT_EQ (contentOf (file).toBase64Encoding(), before.toBase64Encoding());
        EXPECT_TRUE (listener.changed.empty());
        EXPECT_EQ (bank->rawPresetData (3), part_t {});
        EXPECT_FALSE (bank->isModified());
        bank->removeListener (&listener);
    }
}

TEST_F (BankFile, RecordsThatCannotBeDecodedFailTheirProgramsAndMakeTheBankReadOnly)
{
    auto bytes = LocalPresetBank::bankFileImage (markedPrograms (0));
    bytesOf (bytes)[5 * 291 + 7] = 0;   // format 0: unknown, program 5 is named by no record
    bytesOf (bytes)[7 * 291 + 9] = 200; // program byte beyond the bank: its place stays empty
    const auto file = fileNamed ("Damaged.syx");
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    auto bank = LocalPresetBank::forFile (file);
    RecordingBankListener listener;
    bank->addListener (&listener);
    auto six = bank->getPresetData (6);
    EXPECT_EQ (valueOf (six), markedProgram (6));
    auto five = bank->getPresetData (5);
    EXPECT_TRUE (fails (five));
    auto seven = bank->getPresetName (7);
    EXPECT_TRUE (fails (seven));
    EXPECT_TRUE (bank->isReadOnly());

    bank->setPresetData (6, markedProgram (66));
    bank->setPresetName (6, "Overwrite");
    auto written = bank->writeFile();
    EXPECT_TRUE (fails (written));
    auto saved = bank->save ({});
    EXPECT_TRUE (fails (saved));
    testing_support::pumpFor (20);
    EXPECT_EQ (contentOf (file), bytes) << "never replaced by what could be read of it";
    EXPECT_EQ (bank->rawPresetData (6), markedProgram (6));
    EXPECT_TRUE (listener.changed.empty());
    bank->removeListener (&listener);
}

//==============================================================================
TEST_F (BankFile, OnlyAFileTheReaderTakesWholeCountsAsABankFileToImport)
{
    const auto good = LocalPresetBank::bankFileImage (markedPrograms (0));
    struct Case
    {
        const char* what;
        std::function<void (juce::MemoryBlock&)> change;
        const char* why;
    };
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
    EXPECT_EQ (LocalPresetBank::whyNotABankFile (fileNamed ("Missing.syx")), "it could not be read");
}

TEST_F (BankFile, AChangeToABankNotReadYetKeepsEveryOtherProgramOfTheFile)
{
    const auto file = writtenFile ("Unread.syx", markedPrograms (10));
    auto bank = LocalPresetBank::forFile (file);
    RecordingBankListener listener;
    bank->addListener (&listener);

    bank->setPresetName (3, "Pad");
    bank->setPresetCategory (3, 5);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return listener.changed.size() == 2; }));
    EXPECT_FALSE (bank->isModified());

    auto name = bank->getPresetName (3);
    EXPECT_EQ (valueOf (name), "Pad             ");
    auto reader = std::make_shared<LocalPresetBank> (file);
    auto three = reader->getPresetData (3);
    const auto stored = valueOf (three);
    EXPECT_EQ (stored[kCategoryOffset], 5);
    EXPECT_EQ (std::string (stored.begin() + 223, stored.begin() + 240), "Pad              ");
    auto four = reader->getPresetData (4);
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
            SizeLimit()
            {
                ::getrlimit (RLIMIT_FSIZE, &saved);
                previousHandler = std::signal (SIGXFSZ, SIG_IGN);
                rlimit small = saved;
                small.rlim_cur = 1000;
                ::setrlimit (RLIMIT_FSIZE, &small);
            }
            ~SizeLimit()
            {
                ::setrlimit (RLIMIT_FSIZE, &saved);
                std::signal (SIGXFSZ, previousHandler);
            }
            rlimit saved {};
            void (*previousHandler) (int) = nullptr;
        } limit;

        CapturingLogger logger;
        bank->setPresetData (2, markedProgram (222));
        EXPECT_TRUE (bank->isModified());
        auto again = bank->writeFile();
        EXPECT_TRUE (fails (again));
        EXPECT_EQ (contentOf (file), before);
        EXPECT_TRUE (anyLineEndsWith (logger, "could not be written")) << logger.lines().joinIntoString ("\n");
    }

    auto reread = bank->load ({});
    EXPECT_TRUE (fails (reread)) << "the change in memory is not read over";
    EXPECT_EQ (bank->rawPresetData (2), markedProgram (222));

    auto later = bank->save ({});
    EXPECT_NO_THROW (later.get());
    EXPECT_FALSE (bank->isModified());
    auto reader = std::make_shared<LocalPresetBank> (file);
    auto two = reader->getPresetData (2);
    EXPECT_EQ (valueOf (two), markedProgram (222));
}

TEST_F (BankFile, AWriteIntoAReadOnlyFolderFailsAndLeavesTheFile)
{
    const auto file = writtenFile ("Locked.syx", markedPrograms (0));
    const auto before = contentOf (file);
    auto bank = LocalPresetBank::forFile (file);
    auto loaded = bank->load ({});
    ASSERT_TRUE (settles (loaded));

    ASSERT_TRUE (folder.get().setReadOnly (true));
    struct Unlock { juce::File f; ~Unlock() { f.setReadOnly (false); } } unlock { folder.get() };
    if (createNewFileExclusively (folder.get().getChildFile ("probe")))
        GTEST_SKIP() << "this user writes into read-only folders (the size-limit test covers the failed write)";

    bank->setPresetData (1, markedProgram (111));
    EXPECT_TRUE (bank->isModified());
    EXPECT_EQ (contentOf (file), before);
    auto renamed = bank->getName();
    bank->rename ("Elsewhere");
    EXPECT_EQ (bank->getName(), renamed);
}

TEST (BankFolder, ThatCannotBeMadeCreatesNothing)
{
    ScopedHome home;
    // Nobody, not even the superuser, makes folders in /proc.
    ::setenv ("HOME", "/proc/self/fdinfo", 1);
    CapturingLogger logger;
    EXPECT_EQ (LocalPresetBank::_localBankDirectory(), juce::File());

    std::vector<std::shared_ptr<LocalPresetBank>> created;
    bool called = false;
    LocalPresetBank::createBank ("Nowhere", [&] (std::shared_ptr<LocalPresetBank> bank) { called = true; created.push_back (bank); });
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return called; }));
    EXPECT_EQ (created, std::vector<std::shared_ptr<LocalPresetBank>> { nullptr }) << "told, with nothing";
    EXPECT_TRUE (anyLineEndsWith (logger, "Failed to create an syx file for LocalPresetBank 'Nowhere'"));
    EXPECT_TRUE (anyLineEndsWith (logger, "Failed to get a directory in which to store LocalPresetBank files"));
    EXPECT_TRUE (LocalPresetBank::listBanks().empty());
}

//==============================================================================
TEST (BankNames, OneRuleForEveryNameThatKeepsTheFileInTheFolder)
{
    struct Case { const char* requested; const char* legal; };
    const Case cases[] = {
        { "Pads", "Pads" },         { "", "untitled" },           { "..", "untitled" },
        { ".syx", "untitled" },     { "a/b", "ab" },              { "Set 1.5", "Set 1.5" },
        { "Leads.SYX", "Leads" },   { "  Keys. ", "Keys" },       { "../../etc/passwd", "etcpasswd" },
        { ".hidden", "hidden" },    { "a\\b:c*d?", "abcd" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LocalPresetBank::legalBankName (c.requested), juce::String (c.legal)) << c.requested;
}

TEST (BankNames, NewBanksTakeTheFirstFreeNameIgnoringLetterCaseAndNeverReplaceAFile)
{
    ScopedHome home;
    const auto banks = home.bankFolder();
    ASSERT_TRUE (writeBankFile (banks.getChildFile ("New Bank.syx"), markedPrograms (0)));
    ASSERT_TRUE (writeBankFile (banks.getChildFile ("Sub/New Bank1.syx"), markedPrograms (0)));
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

    EXPECT_EQ (create ("New Bank"), "New Bank2.syx");
    EXPECT_EQ (create ("Bank"), "Bank1.syx");
    EXPECT_EQ (create ("Set 1.5"), "Set 1.5.syx");
    EXPECT_EQ (create ("set 1"), "set 11.syx") << "Set 1.syx exists, whatever the file system thinks of case";
    EXPECT_EQ (create ("SET 1.syx"), "SET 12.syx");
    EXPECT_EQ (create (".."), "untitled.syx");
    EXPECT_EQ (create (".syx"), "untitled1.syx");
    EXPECT_EQ (create ("a/b"), "ab.syx");
    EXPECT_EQ (contentOf (banks.getChildFile ("Set 1.syx")), set1);
    for (const auto& bank : made)
        EXPECT_EQ (bank->getFile().getParentDirectory(), banks);

    // A new bank holds 128 default programs as format-7 records for bank 0.
    const auto content = contentOf (banks.getChildFile ("New Bank2.syx"));
    Programs defaults;
    defaults.fill (defaultProgram());
    EXPECT_EQ (content, LocalPresetBank::bankFileImage (defaults));
}

TEST (BankNames, ANewBankInThePlaceOfADeletedDamagedOneStartsAfresh)
{
    ScopedHome home;
    auto bytes = LocalPresetBank::bankFileImage (markedPrograms (0));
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
    ASSERT_EQ (created, damaged) << "one bank object per file";
    EXPECT_FALSE (created->isReadOnly());
    auto two = created->getPresetData (2);
    EXPECT_EQ (valueOf (two), defaultProgram());
}

TEST (BankNames, AnImportIsAByteCopyUnderAFreshNameInsideTheBankFolder)
{
    ScopedHome home;
    testing_support::TempFolder outside;
    const auto dropped = outside.get().getChildFile ("dropped.syx");
    ASSERT_TRUE (writeBankFile (dropped, markedPrograms (30)));

    auto first = LocalPresetBank::createBank (dropped, "Dropped");
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getFile(), home.bankFolder().getChildFile ("Dropped.syx"));
    EXPECT_EQ (contentOf (first->getFile()), contentOf (dropped));

    ASSERT_TRUE (writeBankFile (dropped, markedPrograms (60)));
    auto second = LocalPresetBank::createBank (dropped, "dropped");
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getFile().getFileName(), "dropped1.syx");
    EXPECT_NE (contentOf (first->getFile()), contentOf (second->getFile())) << "the first import is kept";

    auto escaping = LocalPresetBank::createBank (dropped, "../../../outside");
    ASSERT_NE (escaping, nullptr);
    EXPECT_EQ (escaping->getFile().getParentDirectory(), home.bankFolder());

    // An empty dropped file is copied as it is; reading it then fails like any wrong size.
    const auto empty = outside.get().getChildFile ("empty.syx");
    ASSERT_TRUE (empty.create().wasOk());
    auto emptyBank = LocalPresetBank::createBank (empty, "Empty");
    ASSERT_NE (emptyBank, nullptr);
    EXPECT_EQ (emptyBank->getFile().getSize(), 0);
    auto unreadable = emptyBank->load ({});
    EXPECT_TRUE (fails (unreadable));

    CapturingLogger logger;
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

    bank->rename ("Mine");
    EXPECT_TRUE (listener.renamed.empty()) << "the same name changes nothing";

    bank->rename ("theirs");
    EXPECT_EQ (bank->getName(), "theirs1");
    EXPECT_EQ (contentOf (banks.getChildFile ("Theirs.syx")), theirs);
    EXPECT_FALSE (banks.getChildFile ("Mine.syx").exists());
    EXPECT_EQ (LocalPresetBank::forFile (banks.getChildFile ("theirs1.syx")), bank) << "still the one bank of the file";

    bank->rename ("");
    EXPECT_EQ (bank->getName(), "untitled");
    EXPECT_EQ (listener.renamed, (std::vector<std::string> { "theirs1", "untitled" }));

    // A file that cannot be moved keeps the bank's name and tells nobody.
    ASSERT_TRUE (bank->deleteFile());
    CapturingLogger logger;
    bank->rename ("Gone");
    EXPECT_EQ (bank->getName(), "untitled");
    EXPECT_EQ (listener.renamed.size(), 2u);
    EXPECT_TRUE (anyLineEndsWith (logger, "to 'Gone'")) << logger.lines().joinIntoString ("\n");
    bank->removeListener (&listener);
}

TEST (BankNames, NewFilesAndMovesNeverTakeAnExistingName)
{
    testing_support::TempFolder folder;
    const auto taken = folder.get().getChildFile ("Taken.syx");
    const auto other = folder.get().getChildFile ("Other.syx");
    ASSERT_TRUE (taken.replaceWithText ("taken"));
    ASSERT_TRUE (other.replaceWithText ("other"));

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
const char* const kWriterFileVariable = "SORVANTA_BANK_WRITER_FILE";
const char* const kWrittenMark = "@bank-written@";
const char* const kHomeMark = "@home@";
} // namespace

// The writer of the kill test below, run in a child process that the test kills.
TEST (BankFileWriterChild, WritesTwoBanksInTurnUntilKilled)
{
    const char* path = std::getenv (kWriterFileVariable);
    if (path == nullptr)
        GTEST_SKIP() << "started only by the kill test";

    std::printf ("%s%s\n", kHomeMark, std::getenv ("HOME"));
    std::fflush (stdout);

    auto bank = std::make_shared<LocalPresetBank> (juce::File (juce::String::fromUTF8 (path)));
    const Programs images[] = { markedPrograms (100), markedPrograms (0) };
    for (std::size_t round = 0;; ++round)
    {
        const auto& image = images[round % 2];
        for (std::size_t n = 0; n < kProgramsPerBank; ++n)
            bank->rawPresetData ((std::uint8_t) n) = image[n];
        bank->writeFile().get();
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

    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        ::setenv (kWriterFileVariable, file.getFullPathName().toRawUTF8(), 1);
        juce::ChildProcess child;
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

        ASSERT_EQ (marks, writesBeforeKill) << "the writer stopped by itself";
        const auto content = contentOf (file);
        const bool isFirst = content == first, isSecond = content == second;
        EXPECT_TRUE (isFirst || isSecond) << "a torn bank file of " << content.getSize() << " bytes";
        seenFirst += isFirst ? 1 : 0;
        seenSecond += isSecond ? 1 : 0;
    }
    EXPECT_GT (seenSecond, 0) << "the writer did replace the file";
    RecordProperty ("old", seenFirst);
    RecordProperty ("new", seenSecond);
}
