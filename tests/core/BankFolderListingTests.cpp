// The bank folder's listing: walked once and kept until the folder changes, banks that
// hold their programs only once opened, and files whose names are not UTF-8, listed
// readably and still reached as they are named.
#include "BankTestSupport.h"

#include "Models/BankFolderListing.h"
#include "Models/SafeFileWriting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace bank_folder_listing_tests
{
using namespace bank_testing;
namespace fs = std::filesystem;

namespace
{
std::vector<std::string> namesOf (const std::vector<std::shared_ptr<LocalPresetBank>>& banks)
{
    std::vector<std::string> names;
    for (const auto& bank : banks)
        names.push_back (bank->getName());
    return names;
}

std::shared_ptr<LocalPresetBank> bankNamed (const std::string& name)
{
    for (auto& bank : LocalPresetBank::listBanks())
        if (bank->getName() == name)
            return bank;
    return nullptr;
}

/** Folders as a library has them after a while: last changed an hour ago. */
void ageFolders (const juce::File& folder)
{
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours (1);
    fs::last_write_time (folder.getFullPathName().toStdString(), anHourAgo);
    for (const auto& sub : folder.findChildFiles (juce::File::findDirectories, true))
        fs::last_write_time (sub.getFullPathName().toStdString(), anHourAgo);
}

bool writeRawBankFile (const std::string& path, const Programs& programs)
{
    const auto image = LocalPresetBank::bankFileImage (programs);
    std::ofstream out (path, std::ios::binary);
    out.write (static_cast<const char*> (image.getData()), (std::streamsize) image.getSize());
    return out.good();
}

std::string rawContentOf (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return std::string (std::istreambuf_iterator<char> (in), {});
}

std::string imageOf (const Programs& programs)
{
    const auto image = LocalPresetBank::bankFileImage (programs);
    return std::string (static_cast<const char*> (image.getData()), image.getSize());
}

int entriesIn (const std::string& folder)
{
    return (int) std::distance (fs::directory_iterator (folder), fs::directory_iterator());
}
} // namespace

//==============================================================================
TEST (BankFolderListing, IsWalkedOnceAndAgainWhenAFolderChangesOrThisProcessChangesAFile)
{
    ScopedHome home;
    const auto folder = home.bankFolder();
    ASSERT_TRUE (writeBankFile (folder.getChildFile ("A.syx"), markedPrograms (0)));
    ASSERT_TRUE (writeBankFile (folder.getChildFile ("sub/B.syx"), markedPrograms (0)));
    ageFolders (folder);

    const auto before = LocalPresetBank::timesListed();
    const auto first = LocalPresetBank::listBanks();
    const auto again = LocalPresetBank::listBanks();
    EXPECT_EQ (LocalPresetBank::timesListed() - before, 1) << "one walk for both";
    EXPECT_EQ (first, again);
    EXPECT_EQ (namesOf (first), (std::vector<std::string> { "A", "B" }));

    // Another program writes into a sub-folder: seen on the next listing.
    ASSERT_TRUE (writeBankFile (folder.getChildFile ("sub/C.syx"), markedPrograms (0)));
    EXPECT_EQ (namesOf (LocalPresetBank::listBanks()), (std::vector<std::string> { "A", "B", "C" }));

    // Renamed, made and deleted here: listed again at once, however close in time.
    ageFolders (folder);
    bankNamed ("A")->rename ("D");
    EXPECT_EQ (namesOf (LocalPresetBank::listBanks()), (std::vector<std::string> { "B", "C", "D" }));
    ageFolders (folder);
    ASSERT_NE (LocalPresetBank::createBank (folder.getChildFile ("sub/C.syx"), "E"), nullptr);
    EXPECT_EQ (namesOf (LocalPresetBank::listBanks()), (std::vector<std::string> { "B", "C", "D", "E" }));
    ageFolders (folder);
    ASSERT_TRUE (bankNamed ("B")->deleteFile());
    EXPECT_EQ (namesOf (LocalPresetBank::listBanks()), (std::vector<std::string> { "C", "D", "E" }));
}

TEST (BankFolderListing, AListedBankHoldsNoProgramsUntilItIsOpened)
{
    ScopedHome home;
    for (auto name : { "One", "Two", "Three" })
        ASSERT_TRUE (writeBankFile (home.bankFolder().getChildFile (juce::String (name) + ".syx"), markedPrograms (40)));

    const auto banks = LocalPresetBank::listBanks();
    ASSERT_EQ (banks.size(), 3u);
    for (const auto& bank : banks)
    {
        EXPECT_FALSE (bank->holdsPrograms()) << bank->getName();
        EXPECT_TRUE (bank->needsSync());
    }

    auto opened = banks[1]->readIfNotRead();
    ASSERT_TRUE (settles (opened));
    EXPECT_NO_THROW (opened.get());
    EXPECT_TRUE (banks[1]->holdsPrograms());
    EXPECT_EQ (banks[1]->rawPresetData (5), markedProgram (45));
    EXPECT_FALSE (banks[0]->holdsPrograms()) << "opening one bank reads no other";
    EXPECT_FALSE (banks[2]->holdsPrograms());
}

TEST (BankFolderListing, ANameThatIsNotUtf8IsListedReadablyAndItsFileIsOpenedWrittenRenamedAndDeletedAsNamed)
{
    ScopedHome home;
    const auto folder = home.bankFolder().getFullPathName().toStdString();
    const auto cafe = folder + "/Caf\xE9 latin1.syx"; // Latin-1, as an older system wrote it
    const auto menu = folder + "/Men\xFC.syx";
    ASSERT_TRUE (writeRawBankFile (cafe, markedPrograms (10)));
    ASSERT_TRUE (writeRawBankFile (menu, markedPrograms (20)));
    ASSERT_TRUE (writeBankFile (home.bankFolder().getChildFile ("Plain.syx"), markedPrograms (0)));

    const std::string readableCafe = "Caf\xC3\xA9 latin1"; // the byte read as Latin-1
    EXPECT_EQ (namesOf (LocalPresetBank::listBanks()), (std::vector<std::string> { readableCafe, "Men\xC3\xBC", "Plain" }));

    // Opened: the programs of that very file.
    auto bank = bankNamed (readableCafe);
    ASSERT_NE (bank, nullptr);
    auto program = bank->getPresetData (3);
    ASSERT_TRUE (settles (program));
    EXPECT_EQ (program.get(), markedProgram (13));

    // A change lands in that file; no file of the readable name appears beside it.
    auto written = bank->writePresetData (4, markedProgram (200));
    ASSERT_TRUE (settles (written));
    EXPECT_NO_THROW (written.get());
    auto expected = markedPrograms (10);
    expected[4] = markedProgram (200);
    EXPECT_EQ (rawContentOf (cafe), imageOf (expected));
    EXPECT_EQ (entriesIn (folder), 3);

    // A rename moves it, a delete removes the other one.
    bank->rename ("Cafe");
    EXPECT_EQ (bank->getName(), "Cafe");
    EXPECT_FALSE (fs::exists (cafe));
    EXPECT_EQ (rawContentOf (folder + "/Cafe.syx"), imageOf (expected));
    auto other = bankNamed ("Men\xC3\xBC");
    ASSERT_NE (other, nullptr);
    EXPECT_TRUE (other->deleteFile());
    EXPECT_FALSE (fs::exists (menu));
    EXPECT_EQ (namesOf (LocalPresetBank::listBanks()), (std::vector<std::string> { "Cafe", "Plain" }));
}

TEST (BankFolderListing, ANewOrRenamedBankNeverReadsLikeAListedOne)
{
    ScopedHome home;
    const auto folder = home.bankFolder().getFullPathName().toStdString();
    ASSERT_TRUE (writeRawBankFile (folder + "/caf\xE9.syx", markedPrograms (10)));       // Latin-1
    ASSERT_TRUE (writeRawBankFile (folder + "/caf\xE9 Copy.syx", markedPrograms (20)));
    ASSERT_TRUE (writeBankFile (home.bankFolder().getChildFile ("Plain.syx"), markedPrograms (0)));

    // What Duplicate Bank asks for: the source's readable name with " Copy".
    const std::string cafe = "caf\xC3\xA9";
    std::shared_ptr<LocalPresetBank> made;
    LocalPresetBank::createBank (cafe + " Copy", [&made] (std::shared_ptr<LocalPresetBank> bank) { made = std::move (bank); });
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return made != nullptr; }));
    EXPECT_EQ (made->getName(), cafe + " Copy1");
    EXPECT_EQ (LocalPresetBank::uniqueBankName (cafe), cafe + "1");

    // A rename to a name that reads like another listed bank's is a duplicate name too.
    bankNamed ("Plain")->rename (cafe);
    EXPECT_EQ (namesOf (LocalPresetBank::listBanks()), (std::vector<std::string> { cafe, cafe + " Copy", cafe + " Copy1", cafe + "1" }));
    EXPECT_TRUE (rawContentOf (folder + "/caf\xE9 Copy.syx") == imageOf (markedPrograms (20))) << "the older file is untouched";
}

TEST (BankFolderListing, ARenameInAFolderWhoseNameIsNotUtf8KeepsTheFileInThatFolder)
{
    ScopedHome home;
    const auto folder = home.bankFolder().getFullPathName().toStdString();
    const auto latin1 = folder + "/Ann\xE9" "e";                // Latin-1
    const auto readable = folder + "/Ann\xC3\xA9" "e";          // a folder named as the first one reads
    fs::create_directory (latin1);
    fs::create_directory (readable);
    ASSERT_TRUE (writeRawBankFile (latin1 + "/Old.syx", markedPrograms (30)));

    auto bank = bankNamed ("Old");
    ASSERT_NE (bank, nullptr);
    EXPECT_NO_THROW (bank->rename ("New"));
    EXPECT_EQ (bank->getName(), "New");
    EXPECT_FALSE (fs::exists (latin1 + "/Old.syx"));
    EXPECT_TRUE (rawContentOf (latin1 + "/New.syx") == imageOf (markedPrograms (30)));
    EXPECT_EQ (entriesIn (readable), 0) << "nothing moved into the folder that only reads alike";

    // The bank goes on writing the file where it now is.
    auto written = bank->writePresetData (1, markedProgram (201));
    ASSERT_TRUE (settles (written));
    EXPECT_NO_THROW (written.get());
    auto expected = markedPrograms (30);
    expected[1] = markedProgram (201);
    EXPECT_TRUE (rawContentOf (latin1 + "/New.syx") == imageOf (expected));
    EXPECT_EQ (entriesIn (latin1), 1);
    EXPECT_EQ (entriesIn (readable), 0);
}

// A run as root (sudo keeping HOME) leaves the user's bank file the user's and as private
// as it was, whatever bytes its name holds; what is written beside it meanwhile is never
// readable by more than the file.
TEST (BankFolderListing, ABankFileWhoseNameIsNotUtf8KeepsItsOwnerAndPermissionsThroughAnEdit)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";

    constexpr uid_t kOtherUser = 65534;
    constexpr gid_t kOtherGroup = 65534;
    const auto ownerAndMode = [] (const std::string& path) {
        struct stat info {};
        EXPECT_EQ (::lstat (path.c_str(), &info), 0) << path;
        return std::tuple<uid_t, gid_t, mode_t> { info.st_uid, info.st_gid, info.st_mode & 07777 };
    };
    const std::tuple<uid_t, gid_t, mode_t> theUsers { kOtherUser, kOtherGroup, 0600 };

    ScopedHome home;
    const auto folder = home.bankFolder().getFullPathName().toStdString();
    const auto bad = folder + "/Bad\xFF.syx";
    ASSERT_TRUE (writeRawBankFile (bad, markedPrograms (10)));
    ASSERT_EQ (::chown (bad.c_str(), kOtherUser, kOtherGroup), 0);
    ASSERT_EQ (::chmod (bad.c_str(), 0600), 0);

    // Through the bank: an edit, then another once renamed.
    auto bank = bankNamed ("Bad\xC3\xBF");
    ASSERT_NE (bank, nullptr);
    auto written = bank->writePresetData (4, markedProgram (200));
    ASSERT_TRUE (settles (written));
    EXPECT_NO_THROW (written.get());
    auto expected = markedPrograms (10);
    expected[4] = markedProgram (200);
    EXPECT_TRUE (rawContentOf (bad) == imageOf (expected));
    EXPECT_EQ (ownerAndMode (bad), theUsers);
    EXPECT_EQ (entriesIn (folder), 1);

    bank->rename ("Good");
    written = bank->writePresetData (5, markedProgram (201));
    ASSERT_TRUE (settles (written));
    EXPECT_NO_THROW (written.get());
    EXPECT_EQ (ownerAndMode (folder + "/Good.syx"), theUsers);
    ASSERT_EQ (::rename ((folder + "/Good.syx").c_str(), bad.c_str()), 0);

    // The routine the bank writes through, looked at while it writes: the one hidden
    // sibling is the user's and private from its first byte.
    std::vector<std::tuple<uid_t, gid_t, mode_t>> seen;
    const bool replaced = replaceDiskFileAtomically (bad, [&] (juce::OutputStream& out) {
        for (const auto& entry : fs::directory_iterator (folder))
            if (entry.path().native() != bad)
                seen.push_back (ownerAndMode (entry.path().native()));
        return out.write (imageOf (markedPrograms (30)).data(), LocalPresetBank::kBankFileSize);
    });
    EXPECT_TRUE (replaced);
    ASSERT_EQ (seen.size(), 1u) << "the replacement, being written";
    EXPECT_EQ (seen[0], theUsers);
    EXPECT_EQ (ownerAndMode (bad), theUsers);
    EXPECT_TRUE (rawContentOf (bad) == imageOf (markedPrograms (30)));
    EXPECT_EQ (entriesIn (folder), 1);
}

// A byte that is no part of a character is read as its Latin-1 character, as in a
// preset's name, so that a name shows it as a preset name shows it.
TEST (BankFolderListing, ReadableTextReadsEachByteThatIsNoPartOfACharacterAsLatin1)
{
    struct Case
    {
        const char* bytes;
        const char* readable;
    };
    const Case cases[] {
        { "Plain", "Plain" },
        { "Caf\xC3\xA9", "Caf\xC3\xA9" },                       // valid UTF-8 stays as it is
        { "Caf\xE9", "Caf\xC3\xA9" },                         // Latin-1
        { "\xE9t\xE9", "\xC3\xA9t\xC3\xA9" },
        { "Rock\x92n Roll", "Rock\xC2\x92n Roll" },           // a Windows program's apostrophe
        { "a\xC0\xAF" "b", "a\xC3\x80\xC2\xAF" "b" },           // an over-long slash
        { "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80" },         // a surrogate
        { "end\xE2\x82", "end\xC3\xA2\xC2\x82" },             // cut inside a character
        { "\xF0\x9F\x8E\xB9 Keys", "\xF0\x9F\x8E\xB9 Keys" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.readable);
        EXPECT_EQ (BankFolderListing::readableText (c.bytes).toStdString(), c.readable);
    }
}
// A bank whose name is not UTF-8 is checked by its own file: a link that leads nowhere,
// named as the bank's name reads, is another file and refuses nothing of the bank's.
TEST (BankFolderListing, ABankWhoseNameIsNotUtf8IsCheckedByItsOwnFileNotALinkNamedLikeIt)
{
    ScopedHome home;
    const auto folder = home.bankFolder().getFullPathName().toStdString();
    ASSERT_TRUE (writeRawBankFile (folder + "/caf\xE9.syx", markedPrograms (10)));
    fs::create_symlink (folder + "/nowhere/else.syx", folder + "/caf\xC3\xA9.syx");

    auto bank = bankNamed ("caf\xC3\xA9");
    ASSERT_NE (bank, nullptr);
    EXPECT_TRUE (bank->glanceAtFile().has_value()) << "its own file is there";
    auto written = bank->writePresetData (4, markedProgram (200));
    ASSERT_TRUE (settles (written));
    EXPECT_NO_THROW (written.get());
    auto expected = markedPrograms (10);
    expected[4] = markedProgram (200);
    EXPECT_EQ (rawContentOf (folder + "/caf\xE9.syx"), imageOf (expected));
    EXPECT_TRUE (fs::is_symlink (fs::symlink_status (folder + "/caf\xC3\xA9.syx"))) << "the link stays as it was";
}

// Names that read alike are told apart where they are shown, in words: the sub-folder a
// file is in, a file name that is not UTF-8; every other name shows as it is.
TEST (BankFolderListing, NamesThatReadAlikeAreToldApartAndEveryOtherNameShowsAsItIs)
{
    ScopedHome home;
    const auto folder = home.bankFolder().getFullPathName().toStdString();
    fs::create_directory (folder + "/Old");
    ASSERT_TRUE (writeRawBankFile (folder + "/caf\xE9.syx", markedPrograms (10)));      // Latin-1
    ASSERT_TRUE (writeRawBankFile (folder + "/caf\xC3\xA9.syx", markedPrograms (20)));  // UTF-8
    ASSERT_TRUE (writeRawBankFile (folder + "/Old/caf\xC3\xA9.syx", markedPrograms (30)));
    ASSERT_TRUE (writeRawBankFile (folder + "/Caf\xC3\xA9.syx", markedPrograms (40)));  // reads otherwise
    ASSERT_TRUE (writeRawBankFile (folder + "/Plain.syx", markedPrograms (50)));
    // Names that draw nothing are shown by their code points, which differ.
    ASSERT_TRUE (writeRawBankFile (folder + "/\xE2\x80\xAA.syx", markedPrograms (60)));  // U+202A
    ASSERT_TRUE (writeRawBankFile (folder + "/\xE2\x80\xAB.syx", markedPrograms (70)));  // U+202B

    std::map<std::string, std::string> shownByContent;
    for (const auto& bank : LocalPresetBank::listBanks())
    {
        auto first = bank->getPresetData (0);
        ASSERT_TRUE (settles (first));
        shownByContent[LocalPresetBank::nameTellingApart (*bank).toStdString()] = std::string (1, (char) first.get()[0]);
    }
    const auto seed = [] (int s) { return std::string (1, (char) markedProgram ((std::uint8_t) s)[0]); };
    EXPECT_EQ (shownByContent, (std::map<std::string, std::string> {
                                   { "caf\xC3\xA9 (Latin-1 file name)", seed (10) },
                                   { "caf\xC3\xA9", seed (20) },
                                   { "caf\xC3\xA9 (in Old)", seed (30) },
                                   { "Caf\xC3\xA9", seed (40) },
                                   { "Plain", seed (50) },
                                   { "\xE2\x80\xAA", seed (60) },
                                   { "\xE2\x80\xAB", seed (70) },
                               }));
}
} // namespace bank_folder_listing_tests
