// The user-defaults store: its file, its format and its atomic replacement.
#include "HostileJson.h"
#include "Models/CloudInterface/CloudSettings.h"
#include "Models/NamedLockFile.h"
#include "Models/OutsideJson.h"
#include "Models/SafeFileWriting.h"
#include "Models/UserDefaults.h"
#include "UserDefaultsTestAccess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::CapturingLogger;

namespace
{
/** A fresh folder inside this test process's own home. (Folders of the shared temporary
    directory can collide between test processes that ctest runs side by side.) */
class TempFolder
{
public:
    TempFolder()
        : folder (testing_support::userDataRoot().getChildFile ("scratch")
                      .getNonexistentChildFile ("defaults", "", false))
    {
        folder.createDirectory();
    }
    ~TempFolder() { folder.deleteRecursively(); }
    const juce::File& get() const noexcept { return folder; }

private:
    juce::File folder;
};

/** Holds this thread (and the threads and processes it starts) to file permissions as
    any user is: as root it gives up the capabilities that pass over them. */
class HeldToPermissions
{
public:
    HeldToPermissions()
    {
        if (::geteuid() != 0)
            return;
        header.version = _LINUX_CAPABILITY_VERSION_3;
        header.pid = 0;
        if (::syscall (SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct held[2] { saved[0], saved[1] };
        for (const int capability : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER })
            held[capability / 32].effective &= ~(1u << (capability % 32));
        dropped = ::syscall (SYS_capset, &header, held) == 0;
    }
    ~HeldToPermissions()
    {
        if (dropped)
            ::syscall (SYS_capset, &header, saved);
    }
    bool holds() const noexcept { return ::geteuid() != 0 || dropped; }

private:
    __user_cap_header_struct header {};
    __user_cap_data_struct saved[2] {};
    bool dropped = false;
};

juce::File defaultsFileIn (const TempFolder& folder)
{
    return folder.get().getChildFile ("SORVANTA12").getChildFile ("UserDefaults.json");
}

juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

ino_t inodeOf (const juce::File& file)
{
    struct stat info {};
    ::stat (file.getFullPathName().toRawUTF8(), &info);
    return info.st_ino;
}

/** Runs the body in a child process whose files cannot grow past `limit` bytes, as on a
    nearly full disk (root is held to the limit too); the body's exit code, or -1 when it
    did not exit. */
int inAChildWithFileSizeLimit (rlim_t limit, const std::function<int()>& body)
{
    const auto child = ::fork();
    if (child == 0)
    {
        // A write past the limit then fails with an error instead of ending the process.
        std::signal (SIGXFSZ, SIG_IGN);
        const rlimit limits { limit, limit };
        ::_exit (::setrlimit (RLIMIT_FSIZE, &limits) == 0 ? body() : 100);
    }
    int status = 0;
    if (child < 0 || ::waitpid (child, &status, 0) != child || ! WIFEXITED (status))
        return -1;
    return WEXITSTATUS (status);
}

// What a child reports of one change it made.
enum ChangeOutcome
{
    saved = 1,
    toldInTheLog = 2
};
} // namespace

TEST (UserDefaults, LivesInTheApplicationDataFolder)
{
    const auto file = UserDefaults::defaultFile();
    EXPECT_EQ (file.getFileName(), "UserDefaults.json");
    EXPECT_EQ (file.getParentDirectory().getFileName(), "SORVANTA12");
    EXPECT_EQ (file.getParentDirectory().getParentDirectory(),
               juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
}

TEST (UserDefaults, FirstStartCreatesTheFolderAndAnEmptyFileQuietly)
{
    TempFolder folder;
    CapturingLogger logger;
    UserDefaults defaults (defaultsFileIn (folder));

    EXPECT_TRUE (defaultsFileIn (folder).existsAsFile());
    EXPECT_EQ (defaultsFileIn (folder).getSize(), 0);
    EXPECT_FALSE (defaults.contains ("MidiInputDeviceUserDefaultsKey"));
    EXPECT_TRUE (logger.lines().isEmpty());
}

TEST (UserDefaults, WritesSortedKeysWithCrLfAndOnlyOnRealChanges)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults defaults (file);
    int writes = 0;
    defaults.beforeReplacingFile = [&] (const juce::File&) { ++writes; return true; };

    defaults.set ("MidiOutputDeviceUserDefaultsKey", "Out 1");
    defaults.set ("MidiInputDeviceUserDefaultsKey", "In \"2\"");
    defaults.set ("MidiInputDeviceUserDefaultsKey", "In \"2\""); // same value: no write
    EXPECT_EQ (writes, 2);

    const auto block = contentOf (file);
    const std::string text (static_cast<const char*> (block.getData()), block.getSize());
    EXPECT_EQ (text, "{\r\n"
                     "  \"MidiInputDeviceUserDefaultsKey\": \"In \\\"2\\\"\",\r\n"
                     "  \"MidiOutputDeviceUserDefaultsKey\": \"Out 1\"\r\n"
                     "}");

    UserDefaults reloaded (file);
    EXPECT_EQ (reloaded.get ("MidiInputDeviceUserDefaultsKey"), "In \"2\"");
    EXPECT_EQ (reloaded.get ("MidiOutputDeviceUserDefaultsKey"), "Out 1");
}

TEST (UserDefaults, MissingKeyReadsEmptyAndIsNotCreated)
{
    TempFolder folder;
    UserDefaults defaults (defaultsFileIn (folder));
    EXPECT_EQ (defaults.get ("LastEnteredIPAddressUserDefaultsKey"), juce::String());
    EXPECT_FALSE (defaults.contains ("LastEnteredIPAddressUserDefaultsKey"));
    EXPECT_EQ (defaultsFileIn (folder).getSize(), 0);
}

TEST (UserDefaults, NonTextValuesAreLoggedAndSkipped)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    file.create();
    file.replaceWithText (R"({ "MidiInputDeviceUserDefaultsKey": "Synth In", "Other": 42 })");

    CapturingLogger logger;
    UserDefaults defaults (file);
    EXPECT_EQ (defaults.get ("MidiInputDeviceUserDefaultsKey"), "Synth In");
    EXPECT_FALSE (defaults.contains ("Other"));
    ASSERT_EQ (logger.lines().size(), 1);
    EXPECT_TRUE (logger.lines()[0].endsWith ("Unexpected variable type stored in user defaults file"));
}

// A file the store cannot read, whatever it holds, starts the application with the
// defaults; it stays as it is until the first change, which keeps a copy of it first.
TEST (UserDefaults, AFileItCannotReadIsLoggedAndKeptBeforeTheNextChangeReplacesIt)
{
    std::vector<hostile_json::Document> documents {
        { "not JSON at all", "not json at all", false },
        { "an array", "[1, 2, 3]", true },
        { "a text", "\"text\"", true },
    };
    // An object whose only fault is a member the store skips is read (see below).
    for (auto& document : hostile_json::documents())
        if (! juce::String (document.name).contains ("wraps"))
            documents.push_back (document);

    for (const auto& document : documents)
    {
        SCOPED_TRACE (document.name);
        TempFolder folder;
        const auto file = defaultsFileIn (folder);
        const auto kept = file.getSiblingFile ("UserDefaults.unreadable.json");
        ASSERT_TRUE (file.create() && file.replaceWithText (document.text));
        const auto original = contentOf (file);

        CapturingLogger logger;
        UserDefaults defaults (file);
        EXPECT_FALSE (defaults.contains ("MidiInputDeviceUserDefaultsKey"));
        ASSERT_EQ (logger.lines().size(), 1);
        EXPECT_TRUE (logger.lines()[0].contains ("Could not read UserDefaults file")) << logger.lines()[0];
        EXPECT_EQ (contentOf (file), original) << "untouched until something changes";
        EXPECT_FALSE (kept.exists());

        defaults.set ("MidiInputDeviceUserDefaultsKey", "X");
        EXPECT_EQ (contentOf (kept), original);
        EXPECT_TRUE (logger.lines().joinIntoString ("\n").contains ("kept as " + kept.getFullPathName()));
        EXPECT_EQ (UserDefaults (file).get ("MidiInputDeviceUserDefaultsKey"), "X");

        // Kept once: later changes write only the file itself.
        defaults.set ("MidiInputDeviceUserDefaultsKey", "Y");
        EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 2);
    }

    // A name already taken is not written over.
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    ASSERT_TRUE (file.create() && file.replaceWithText ("[[["));
    ASSERT_TRUE (file.getSiblingFile ("UserDefaults.unreadable.json").replaceWithText ("kept before"));
    UserDefaults defaults (file);
    defaults.set ("MidiInputDeviceUserDefaultsKey", "X");
    EXPECT_EQ (file.getSiblingFile ("UserDefaults.unreadable.json").loadFileAsString(), "kept before");
    EXPECT_EQ (file.getSiblingFile ("UserDefaults.unreadable(2).json").loadFileAsString(), "[[[");
}

// The copy of a file the store cannot read is made through a checked write: cut short by
// a nearly full disk, it is no copy, and the file stays. Once there is room, it is kept whole.
TEST (UserDefaults, AnUnreadableFileIsReplacedOnlyOnceAWholeCopyIsKept)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    const auto original = "not JSON " + juce::String::repeatedString ("x", 40000);
    ASSERT_TRUE (file.create() && file.replaceWithText (original));

    const auto outcome = inAChildWithFileSizeLimit (8192, [&file]
    {
        CapturingLogger logger;
        UserDefaults defaults (file);
        defaults.set ("MidiInputDeviceUserDefaultsKey", "X");
        const bool told = logger.lines().joinIntoString ("\n").contains ("Could not keep the unreadable UserDefaults file");
        return (defaults.saveToFile() ? saved : 0) | (told ? toldInTheLog : 0);
    });
    EXPECT_EQ (outcome, toldInTheLog) << "not saved, and told";
    EXPECT_TRUE (file.loadFileAsString() == original) << "the file is as it was";
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
        << "no part of a copy beside it";

    UserDefaults defaults (file);
    defaults.set ("MidiInputDeviceUserDefaultsKey", "X");
    EXPECT_TRUE (file.getSiblingFile ("UserDefaults.unreadable.json").loadFileAsString() == original) << "kept whole";
    EXPECT_EQ (UserDefaults (file).get ("MidiInputDeviceUserDefaultsKey"), "X");
}

// The same check guards the replacement itself: one cut short never takes the file's place.
TEST (UserDefaults, AChangeTheDiskCannotHoldLeavesTheFileAsItWas)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults (file).set ("MidiInputDeviceUserDefaultsKey", "Kept");
    const auto before = contentOf (file);

    const auto outcome = inAChildWithFileSizeLimit (8192, [&file]
    {
        CapturingLogger logger;
        UserDefaults defaults (file);
        defaults.set (LastEnteredIPAddressUserDefaultsKey, juce::String::repeatedString ("1", 12000));
        const bool told = logger.lines().joinIntoString ("\n").contains ("Failed to write UserDefaults file");
        return (defaults.saveToFile() ? saved : 0) | (told ? toldInTheLog : 0);
    });
    EXPECT_EQ (outcome, toldInTheLog) << "not saved, and told";
    EXPECT_TRUE (contentOf (file) == before) << "the file is as it was";
}

// Two running copies of the application share the file: a change of one keeps what the
// other stored for other keys, and takes it up.
TEST (UserDefaults, TwoStoresOnOneFileKeepEachOthersChanges)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults first (file);
    UserDefaults second (file);

    first.set (LastEnteredIPAddressUserDefaultsKey, "10.0.0.7");
    second.set ("MidiOutputDeviceUserDefaultsKey", "Out 1");
    first.set ("MidiInputDeviceUserDefaultsKey", "In 1");

    const std::pair<juce::String, juce::String> expected[] {
        { LastEnteredIPAddressUserDefaultsKey, "10.0.0.7" },
        { "MidiOutputDeviceUserDefaultsKey", "Out 1" },
        { "MidiInputDeviceUserDefaultsKey", "In 1" },
    };
    const UserDefaults reader (file);
    for (const auto& [key, value] : expected)
    {
        EXPECT_EQ (reader.get (key), value) << key;
        EXPECT_EQ (first.get (key), value) << key;
    }

    // A key both change: the later change holds.
    second.set (LastEnteredIPAddressUserDefaultsKey, "10.0.0.8");
    first.set ("MidiInputDeviceUserDefaultsKey", "In 2");
    EXPECT_EQ (UserDefaults (file).get (LastEnteredIPAddressUserDefaultsKey), "10.0.0.8");
    EXPECT_EQ (UserDefaults (file).get ("MidiOutputDeviceUserDefaultsKey"), "Out 1");
}

// What the store skips when it reads (a value that is no text, a zero character in a name
// or a text: written by a later version, or by hand) is written back as it was.
TEST (UserDefaults, MembersItCannotHoldAreWrittenBackAsTheyWere)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    ASSERT_TRUE (file.create());
    ASSERT_TRUE (file.replaceWithText (R"({ "LastEnteredIPAddressUserDefaultsKey": "10.0.0.7", "Count": 42, "Ratio": 0.25,
                                           "Nested": {"a": [1, true, null]}, "A\u0000B": "x", "Zero": "a\u0000b" })"));

    CapturingLogger logger;
    UserDefaults defaults (file);
    EXPECT_EQ (defaults.get (LastEnteredIPAddressUserDefaultsKey), "10.0.0.7");
    for (const auto* skipped : { "Count", "Ratio", "Nested", "A", "Zero" })
        EXPECT_FALSE (defaults.contains (skipped)) << skipped;
    EXPECT_EQ (logger.lines().size(), 5) << "each skipped member is told";

    defaults.set ("MidiInputDeviceUserDefaultsKey", "In 1");
    const auto block = contentOf (file);
    EXPECT_EQ (std::string (static_cast<const char*> (block.getData()), block.getSize()),
               "{\r\n"
               "  \"LastEnteredIPAddressUserDefaultsKey\": \"10.0.0.7\",\r\n"
               "  \"MidiInputDeviceUserDefaultsKey\": \"In 1\",\r\n"
               "  \"Count\": 42,\r\n"
               "  \"Ratio\": 0.25,\r\n"
               "  \"Nested\": {\"a\": [1, true, null]},\r\n"
               "  \"A\\u0000B\": \"x\",\r\n"
               "  \"Zero\": \"a\\u0000b\"\r\n"
               "}");

    // A text given to a skipped name takes its place.
    defaults.set ("Count", "many");
    EXPECT_EQ (UserDefaults (file).get ("Count"), "many");
    EXPECT_TRUE (file.loadFileAsString().contains ("\"Ratio\": 0.25"));
}

TEST (UserDefaults, ReplacementIsWholeOrNothing)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults defaults (file);
    defaults.set ("MidiInputDeviceUserDefaultsKey", "Before");
    const auto before = contentOf (file);
    const auto inodeBefore = inodeOf (file);

    // While the new content is being written the file still holds the old one in full;
    // the new content sits in a sibling that is only renamed over it once complete.
    juce::File seenReplacement;
    defaults.beforeReplacingFile = [&] (const juce::File& replacement) {
        seenReplacement = replacement;
        EXPECT_EQ (contentOf (file), before);
        EXPECT_EQ (replacement.getParentDirectory(), file.getParentDirectory());
        EXPECT_TRUE (replacement.loadFileAsString().contains ("After"));
        return true;
    };
    defaults.set ("MidiInputDeviceUserDefaultsKey", "After");
    EXPECT_TRUE (file.loadFileAsString().contains ("After"));
    EXPECT_NE (inodeOf (file), inodeBefore) << "replaced by rename, not rewritten in place";
    EXPECT_FALSE (seenReplacement.exists());

    // A crash between writing and replacing: the previous file stays whole.
    const auto committed = contentOf (file);
    defaults.beforeReplacingFile = [] (const juce::File&) { return false; };
    defaults.set ("MidiInputDeviceUserDefaultsKey", "Lost");
    EXPECT_EQ (contentOf (file), committed);
    EXPECT_EQ (UserDefaults (file).get ("MidiInputDeviceUserDefaultsKey"), "After");
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
        << "no stray files next to it";
}

namespace
{
/** Changes a value (which saves) and saves again while the file's folder is read-only;
    returns whether the second save succeeded. */
bool changeInAReadOnlyFolder (UserDefaults& defaults, const juce::File& file)
{
    file.getParentDirectory().setReadOnly (true);
    defaults.set ("MidiInputDeviceUserDefaultsKey", "Not written");
    const bool saved = defaults.saveToFile();
    file.getParentDirectory().setReadOnly (false);
    return saved;
}
} // namespace

TEST (UserDefaults, AnUnwritableFolderLeavesTheFileAndReportsIt)
{
    const HeldToPermissions heldToPermissions;
    if (! heldToPermissions.holds())
        GTEST_SKIP() << "root writes into read-only folders, and its capabilities to do so could not be given up";

    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults defaults (file);
    defaults.set ("MidiInputDeviceUserDefaultsKey", "Kept");
    const auto before = contentOf (file);

    CapturingLogger logger;
    const bool saved = changeInAReadOnlyFolder (defaults, file);

    EXPECT_FALSE (saved);
    EXPECT_EQ (contentOf (file), before);
    EXPECT_EQ (logger.lines().size(), 2) << "each failed save is reported";
}

// An unreadable file in a folder that cannot be written: no copy of it can be made, so
// nothing takes its place, and each change says so; once the folder can be written the
// next change keeps it first.
TEST (UserDefaults, AnUnreadableFileInAnUnwritableFolderIsNeitherKeptNorReplaced)
{
    const HeldToPermissions heldToPermissions;
    if (! heldToPermissions.holds())
        GTEST_SKIP() << "root writes into read-only folders, and its capabilities to do so could not be given up";

    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    ASSERT_TRUE (file.create() && file.replaceWithText ("[[["));
    UserDefaults defaults (file);

    CapturingLogger logger;
    const bool saved = changeInAReadOnlyFolder (defaults, file);

    EXPECT_FALSE (saved);
    EXPECT_EQ (file.loadFileAsString(), "[[[");
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
        << "no copy, part of one or replacement beside it";
    ASSERT_EQ (logger.lines().size(), 2) << "each failed save is reported";
    for (const auto& line : logger.lines())
        EXPECT_TRUE (line.contains ("Could not keep the unreadable UserDefaults file")) << line;

    defaults.set ("MidiInputDeviceUserDefaultsKey", "Written");
    EXPECT_EQ (file.getSiblingFile ("UserDefaults.unreadable.json").loadFileAsString(), "[[[");
    EXPECT_EQ (UserDefaults (file).get ("MidiInputDeviceUserDefaultsKey"), "Written");
}

TEST (UserDefaults, AFolderWhereTheFileShouldBeIsReported)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    file.createDirectory();

    CapturingLogger logger;
    UserDefaults defaults (file);
    defaults.set ("MidiInputDeviceUserDefaultsKey", "Memory only");
    EXPECT_EQ (defaults.get ("MidiInputDeviceUserDefaultsKey"), "Memory only");
    const auto lines = logger.lines();
    ASSERT_EQ (lines.size(), 2) << "one line from loading, one from saving";
    for (auto& line : lines)
        EXPECT_TRUE (line.endsWith ("Attempting to use UserDefaults file that doesn't exist"));
}

TEST (UserDefaults, AFileBehindALinkThatLeadsNowhereKeepsTheLink)
{
    namespace fs = std::filesystem;
    TempFolder folder;
    const auto real = folder.get().getChildFile ("synced").getChildFile ("UserDefaults.json");
    const auto away = folder.get().getChildFile ("away.json");
    const auto file = defaultsFileIn (folder);
    ASSERT_TRUE (real.create() && file.getParentDirectory().createDirectory());
    const fs::path linkPath (file.getFullPathName().toStdString());
    fs::create_symlink (fs::path (real.getFullPathName().toStdString()), linkPath);

    UserDefaults defaults (file);
    defaults.set ("MidiInputDeviceUserDefaultsKey", "Linked");
    ASSERT_TRUE (real.moveFileTo (away));

    CapturingLogger logger;
    defaults.set ("MidiInputDeviceUserDefaultsKey", "While away");
    EXPECT_FALSE (defaults.saveToFile());
    EXPECT_TRUE (fs::is_symlink (linkPath)) << "no plain file takes the link's place";
    EXPECT_FALSE (real.exists());
    EXPECT_EQ (logger.lines().size(), 2) << "each refused save is reported";

    ASSERT_TRUE (away.moveFileTo (real));
    defaults.set ("MidiInputDeviceUserDefaultsKey", "Back");
    EXPECT_TRUE (real.loadFileAsString().contains ("Back"));
    EXPECT_TRUE (fs::is_symlink (linkPath));
}

//==============================================================================
namespace
{
/** Runs the body in a child process whose files cannot grow past 1 MiB, and waits for it
    a generous while at most (a moment's work is asked of it); its exit code, or -1 when
    it did not end in that time (it is then killed) or did not exit. */
int endsInAChild (const std::function<int()>& body)
{
    constexpr int kMostWaitMs = 10000;
    const auto child = ::fork();
    if (child == 0)
    {
        std::signal (SIGXFSZ, SIG_IGN);
        const rlimit limits { 1 << 20, 1 << 20 };
        ::_exit (::setrlimit (RLIMIT_FSIZE, &limits) == 0 ? body() : 100);
    }
    if (child < 0)
        return -1;

    int status = 0;
    for (int waited = 0; waited < kMostWaitMs; waited += 5)
    {
        if (::waitpid (child, &status, WNOHANG) == child)
            return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    ::kill (child, SIGKILL);
    ::waitpid (child, &status, 0);
    return -1;
}

bool isLinkOrFifo (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && (S_ISLNK (info.st_mode) || S_ISFIFO (info.st_mode));
}
} // namespace

// A settings file that is no regular file is never read nor replaced: opening a FIFO
// with no writer must not wait for one, and a device that never ends must not be copied
// aside. The defaults are used and each change says why it was not saved.
TEST (UserDefaults, ASettingsFileThatIsNoRegularFileIsLeftAlone)
{
    enum Outcome { saved = 1, told = 2 };
    const std::pair<const char*, std::function<bool (const juce::File&, const juce::File& folder)>> kinds[] {
        { "a FIFO", [] (const juce::File& file, const juce::File&) { return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0; } },
        { "a link to /dev/zero", [] (const juce::File& file, const juce::File&) { return ::symlink ("/dev/zero", file.getFullPathName().toRawUTF8()) == 0; } },
        { "a link to a FIFO", [] (const juce::File& file, const juce::File& folder)
          {
              const auto fifo = folder.getChildFile ("fifo");
              return ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600) == 0
                  && ::symlink (fifo.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
          } },
    };
    for (const auto& [name, make] : kinds)
    {
        SCOPED_TRACE (name);
        TempFolder folder;
        const auto file = defaultsFileIn (folder);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (make (file, folder.get()));

        const auto outcome = endsInAChild ([&file]
        {
            CapturingLogger logger;
            UserDefaults defaults (file);
            if (defaults.contains ("MidiInputDeviceUserDefaultsKey"))
                return 50;
            defaults.set ("MidiInputDeviceUserDefaultsKey", "In 1");
            const bool toldInTheLog = logger.lines().joinIntoString ("\n").contains ("is not a regular file: it stays as it is");
            return (defaults.saveToFile() ? saved : 0) | (toldInTheLog ? told : 0);
        });
        EXPECT_EQ (outcome, told) << "ended at once, saved nothing, and told";
        EXPECT_TRUE (isLinkOrFifo (file)) << "left as it is";
        EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
            << "nothing made beside it";
    }

    // The cloud settings read through the same reader.
    TempFolder folder;
    const auto cloudFile = folder.get().getChildFile ("CloudSettings.json");
    ASSERT_EQ (::mkfifo (cloudFile.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (endsInAChild ([&cloudFile]
    {
        const bool refused = readJsonFile (cloudFile).getError() == "Unreadable JSON: it is not a regular file";
        return (CloudSettings::load (cloudFile, nullptr).isConfigured() ? 1 : 0) | (refused ? 0 : 2);
    }), 0);
}

// A member the store cannot hold is skipped alone, whatever its shape: the settings
// beside it are read, and it is written back as it was read with the next change.
TEST (UserDefaults, AnyMemberItCannotHoldLeavesTheOthersReadAndIsWrittenBack)
{
    const std::pair<const char*, std::string> members[] {
        { "an empty name", R"("": "x")" },
        { "a name that starts with a zero character", R"("\u0000A": "x")" },
        { "an integer beyond 64 bits", R"("n": 18446744073709580616)" },
        { "a negative integer beyond 64 bits", R"("n": -99999999999999999999999)" },
        { "a number beyond a double", R"("d": 1e400)" },
        { "such numbers further in", R"("deep": [1e400, {"": -1E-400}])" },
    };
    for (const auto& [name, member] : members)
    {
        SCOPED_TRACE (name);
        TempFolder folder;
        const auto file = defaultsFileIn (folder);
        ASSERT_TRUE (file.create());
        ASSERT_TRUE (file.replaceWithText ("{\"MidiInputDeviceUserDefaultsKey\": \"In 1\", " + juce::String (member) + "}"));

        CapturingLogger logger;
        UserDefaults defaults (file);
        EXPECT_EQ (defaults.get ("MidiInputDeviceUserDefaultsKey"), "In 1");
        EXPECT_EQ (logger.lines().size(), 1) << "the member skipped is told";

        defaults.set ("MidiOutputDeviceUserDefaultsKey", "Out 1");
        EXPECT_TRUE (file.loadFileAsString().contains ("\r\n  " + juce::String (member) + "\r\n}")) << file.loadFileAsString();
        EXPECT_FALSE (file.getSiblingFile ("UserDefaults.unreadable.json").exists());
        const UserDefaults reloaded (file);
        EXPECT_EQ (reloaded.get ("MidiInputDeviceUserDefaultsKey"), "In 1");
        EXPECT_EQ (reloaded.get ("MidiOutputDeviceUserDefaultsKey"), "Out 1");
    }
}

// A byte that is no UTF-8 is read alone: the other texts keep their characters.
TEST (UserDefaults, AStrayByteLeavesTheOtherTextsAsWritten)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    ASSERT_TRUE (file.create());
    const std::string bytes = "{\"MidiInputDeviceUserDefaultsKey\": \"caf\xc3\xa9\", \"MidiOutputDeviceUserDefaultsKey\": \"Out \xff\"}";
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));

    const auto cafe = juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9"));
    UserDefaults defaults (file);
    EXPECT_EQ (defaults.get ("MidiInputDeviceUserDefaultsKey"), cafe);
    EXPECT_EQ (defaults.get ("MidiOutputDeviceUserDefaultsKey"), juce::String (juce::CharPointer_UTF8 ("Out \xc3\xbf")));

    defaults.set (LastEnteredIPAddressUserDefaultsKey, "10.0.0.7");
    EXPECT_EQ (UserDefaults (file).get ("MidiInputDeviceUserDefaultsKey"), cafe) << "and is written back so";
}

// Two running copies: copy 1 sets X, copy 2 sets Y, copy 1 sets X again. The last choice
// is the one the file keeps, though copy 1 held X all along.
TEST (UserDefaults, AChangeIsComparedWithWhatTheFileHolds)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults first (file);
    UserDefaults second (file);

    first.set (LastEnteredIPAddressUserDefaultsKey, "X");
    second.set (LastEnteredIPAddressUserDefaultsKey, "Y");
    first.set (LastEnteredIPAddressUserDefaultsKey, "X");
    EXPECT_EQ (UserDefaults (file).get (LastEnteredIPAddressUserDefaultsKey), "X");
    EXPECT_EQ (first.get (LastEnteredIPAddressUserDefaultsKey), "X");
}

namespace
{
/** Forks a copy that runs `body`, started once `go` is closed by the parent. */
pid_t startCopy (int go[2], const std::function<void()>& body)
{
    const auto child = ::fork();
    if (child == 0)
    {
        ::close (go[1]);
        char byte = 0;
        const bool started = ::read (go[0], &byte, 1) == 0;
        if (started)
            body();
        ::_exit (started ? 0 : 1);
    }
    return child;
}

bool endedWell (pid_t child)
{
    int status = 0;
    return child > 0 && ::waitpid (child, &status, 0) == child && WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

/** What a copy in another PID namespace on this host writes into a lock or turn file. */
juce::String madeInAnotherPidNamespace (pid_t pid)
{
    juce::StringArray lines;
    lines.addLines (juce::String (NamedLockFile::makerText (pid)));
    for (auto& line : lines)
        if (line.startsWith ("pid namespace "))
            line = "pid namespace 0:1";
    return lines.joinIntoString ("\n");
}

/** What a copy on another machine of the same host name writes, in its PID namespace of
    the same number (the first one has the same number everywhere); or, with `machine`
    empty, what a copy wrote before makers named their machine. */
juce::String madeOnAnotherMachine (pid_t pid, const juce::String& machine)
{
    juce::StringArray lines;
    lines.addLines (juce::String (NamedLockFile::makerText (pid)));
    lines.removeEmptyStrings();
    for (int i = lines.size(); --i >= 0;)
        if (lines[i].startsWith ("machine "))
            lines.remove (i);
    if (machine.isNotEmpty())
        lines.add ("machine " + machine);
    return lines.joinIntoString ("\n") + "\n";
}

/** Two copies, started together, each set `changes` keys of their own ("first 0",
    "second 0", ...) as fast as they can, each on a store that `prepare` has seen first.
    How many of those keys the file lacks at the end; `endedWell` tells whether both copies
    ran to their end. */
int keysLostByTwoCopies (const juce::File& file, int changes, const std::function<void (UserDefaults&)>& prepare, bool& bothEndedWell)
{
    int go[2] {};
    if (::pipe (go) != 0)
    {
        bothEndedWell = false;
        return 2 * changes;
    }
    std::vector<pid_t> copies;
    for (const char* prefix : { "first ", "second " })
        copies.push_back (startCopy (go, [&file, &prepare, changes, prefix]
        {
            // A change that found the other copy holding the lock waits; it goes with the
            // next change, or once the copy waits for it at its end.
            UserDefaults defaults (file);
            prepare (defaults);
            for (int i = 0; i < changes; ++i)
                defaults.set (prefix + juce::String (i), juce::String (i));
            // Stored before the copy ends, however slow the machine (quitting gives up sooner).
            const auto giveUp = juce::Time::getMillisecondCounter() + 60000;
            while (! defaults.saveWaitingChanges (1000) && juce::Time::getMillisecondCounter() < giveUp)
                continue;
        }));
    ::close (go[0]);
    ::close (go[1]);
    bothEndedWell = true;
    for (const auto copy : copies)
        bothEndedWell = endedWell (copy) && bothEndedWell;

    const UserDefaults reader (file);
    int lost = 0;
    for (const char* prefix : { "first ", "second " })
        for (int i = 0; i < changes; ++i)
            lost += reader.get (prefix + juce::String (i)) == juce::String (i) ? 0 : 1;
    return lost;
}
} // namespace

// Two processes change keys of their own as fast as they can, started together: every
// change of both is in the file at the end.
TEST (UserDefaults, TwoProcessesChangingKeysLoseNone)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults (file).set ("MidiInputDeviceUserDefaultsKey", "In 1");

    bool bothEndedWell = false;
    EXPECT_EQ (keysLostByTwoCopies (file, 100, [] (UserDefaults&) {}, bothEndedWell), 0);
    EXPECT_TRUE (bothEndedWell);
    EXPECT_EQ (UserDefaults (file).get ("MidiInputDeviceUserDefaultsKey"), "In 1");
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
        << "no lock or replacement left beside it";
}

// Another copy replaces the file with a shorter or a longer one while it is read: each
// read is of the file it opened, to its end, and never falls back to the defaults. The
// same holds for the reader of the cloud settings and for the copy kept of a file.
TEST (UserDefaults, AReadRacingAReplacementReadsTheFileItOpened)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    ASSERT_TRUE (file.create());
    const juce::String shortText = R"({"MidiInputDeviceUserDefaultsKey": "In 1"})";
    const juce::String longText = R"({"MidiInputDeviceUserDefaultsKey": "In 1", "LastEnteredIPAddressUserDefaultsKey": ")"
                                + juce::String::repeatedString ("1", 20000) + "\"}";
    const auto shortFile = folder.get().getChildFile ("short");
    const auto longFile = folder.get().getChildFile ("long");
    const auto next = folder.get().getChildFile ("next");
    ASSERT_TRUE (shortFile.replaceWithText (shortText) && longFile.replaceWithText (longText) && file.replaceWithText (longText));

    std::atomic<bool> reading { true };
    std::thread swapper ([&]
    {
        for (int swaps = 0; reading; ++swaps)
        {
            const auto& source = swaps % 2 == 0 ? shortFile : longFile;
            ::link (source.getFullPathName().toRawUTF8(), next.getFullPathName().toRawUTF8());
            ::rename (next.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8());
        }
    });

    constexpr int kReads = 300;
    constexpr int kReadsPerCopy = 3; // a copy is flushed to the disk: slower
    UserDefaults defaults (file);
    const auto copy = folder.get().getChildFile ("copy");
    int fellBack = 0, refused = 0, copiesNotWhole = 0;
    for (int i = 0; i < kReads; ++i)
    {
        defaults.loadDefaultsFromFile();
        fellBack += defaults.get ("MidiInputDeviceUserDefaultsKey") == "In 1" ? 0 : 1;
        refused += readJsonFile (file).hasValue() ? 0 : 1;

        if (i % kReadsPerCopy != 0)
            continue;
        const bool copied = copyToNewFile (file, copy, kMaxJsonFileBytes);
        const auto copiedText = copy.loadFileAsString();
        copiesNotWhole += copied && (copiedText == shortText || copiedText == longText) ? 0 : 1;
        copy.deleteFile();
    }
    reading = false;
    swapper.join();

    EXPECT_EQ (fellBack, 0);
    EXPECT_EQ (refused, 0);
    EXPECT_EQ (copiesNotWhole, 0);
}

//==============================================================================

namespace
{
juce::String onDisk (const juce::File& file, const juce::String& key)
{
    return UserDefaults (file).get (key);
}

int filesBeside (const juce::File& file)
{
    return file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*");
}
} // namespace

// A copy that holds the lock has read the file and is stopped before it replaces it (held
// in a debugger, suspended): another copy's change is neither written under it nor undone
// by its replacement when it goes on. The other copy's window is never held up meanwhile.
TEST (UserDefaults, ACopyStoppedBetweenItsReadAndItsReplacementNeverUndoesAnothersChange)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults (file).set ("MidiInputDeviceUserDefaultsKey", "In 1");

    const auto holder = ::fork();
    if (holder == 0)
    {
        UserDefaults defaults (file);
        defaults.beforeReplacingFile = [] (const juce::File&) { return ::raise (SIGSTOP) == 0; };
        defaults.set ("MidiOutputDeviceUserDefaultsKey", "Out 1");
        ::_exit (0);
    }
    ASSERT_GT (holder, 0);
    int status = 0;
    ASSERT_EQ (::waitpid (holder, &status, WUNTRACED), holder);
    ASSERT_TRUE (WIFSTOPPED (status)) << "stopped between its read and its replacement";

    UserDefaults other (file);
    other.set (LastEnteredIPAddressUserDefaultsKey, "10.0.0.7");
    EXPECT_EQ (other.get (LastEnteredIPAddressUserDefaultsKey), "10.0.0.7");
    EXPECT_EQ (onDisk (file, LastEnteredIPAddressUserDefaultsKey), "") << "not written under the holder";

    ASSERT_EQ (::kill (holder, SIGCONT), 0);
    ASSERT_EQ (::waitpid (holder, &status, 0), holder);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);

    EXPECT_TRUE (testing_support::pumpUntil ([&file] { return onDisk (file, LastEnteredIPAddressUserDefaultsKey) == "10.0.0.7"; }))
        << "saved once the holder let go";
    EXPECT_EQ (onDisk (file, "MidiOutputDeviceUserDefaultsKey"), "Out 1");
    EXPECT_EQ (onDisk (file, "MidiInputDeviceUserDefaultsKey"), "In 1");
    EXPECT_EQ (filesBeside (file), 1) << "no lock or replacement left beside it";
}

// Where the file system refuses locks at all, nothing is waited for: each change is saved
// at once, the log says once why, and no lock file is left behind.
TEST (UserDefaults, ALockTheFileSystemRefusesIsToldOnceAndChangesAreSavedAtOnce)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults defaults (file);
    UserDefaultsTestAccess::refuseLocks (defaults);

    CapturingLogger logger;
    defaults.set ("MidiInputDeviceUserDefaultsKey", "In 1");
    EXPECT_EQ (onDisk (file, "MidiInputDeviceUserDefaultsKey"), "In 1") << "saved before set returned";
    defaults.set ("MidiOutputDeviceUserDefaultsKey", "Out 1");
    EXPECT_EQ (onDisk (file, "MidiOutputDeviceUserDefaultsKey"), "Out 1");

    const auto lines = logger.lines();
    ASSERT_EQ (lines.size(), 1) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines[0].contains (std::strerror (ENOLCK))) << lines[0];
    EXPECT_FALSE (lines[0].contains ("Another running copy")) << lines[0];
    EXPECT_EQ (filesBeside (file), 1) << "no lock file left behind";
}

// The replacement keeps the permissions the user gave the file; a file made read-only is
// not replaced, and each change says so.
TEST (UserDefaults, TheFileKeepsItsPermissions)
{
    const auto modeOf = [] (const juce::File& file)
    {
        struct stat info {};
        ::stat (file.getFullPathName().toRawUTF8(), &info);
        return info.st_mode & 07777;
    };

    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults defaults (file);
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0600), 0);
    defaults.set ("MidiInputDeviceUserDefaultsKey", "In 1");
    EXPECT_EQ (onDisk (file, "MidiInputDeviceUserDefaultsKey"), "In 1");
    EXPECT_EQ (modeOf (file), 0600u);

    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);
    const auto before = contentOf (file);
    CapturingLogger logger;
    defaults.set ("MidiInputDeviceUserDefaultsKey", "In 2");
    EXPECT_FALSE (defaults.saveToFile());
    EXPECT_EQ (contentOf (file), before);
    EXPECT_EQ (modeOf (file), 0444u);
    const auto lines = logger.lines();
    ASSERT_EQ (lines.size(), 2) << lines.joinIntoString ("\n");
    for (const auto& line : lines)
        EXPECT_TRUE (line.contains ("is read-only: it stays as it is")) << line;
    ::chmod (file.getFullPathName().toRawUTF8(), 0600);
}

// What the store writes it reads again whole: texts are written in UTF-8 as they are (a
// file of Latin-1 texts once grew six times past the reader's cap), and a change that would
// take the file past the reader's limits is not saved rather than losing every setting.
TEST (UserDefaults, WhatItWritesItReadsAgainWithEverySetting)
{
    struct Case
    {
        const char* name;
        int members;
        std::string value;  // of every member, as the file holds it
        juce::String added; // a key the change adds, or none
        bool saved;
    };
    const Case cases[] {
        { "a 200 KB file of Latin-1 texts, a text changed", 200, std::string (1000, '\xe9'), {}, true },
        { "a file of as many members as the reader takes, a text changed", kMaxJsonMembers, "v", {}, true },
        { "a file of as many members as the reader takes, one added", kMaxJsonMembers, "v", "Added", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder folder;
        const auto file = defaultsFileIn (folder);
        ASSERT_TRUE (file.create());
        std::string bytes = "{";
        for (int i = 0; i < c.members; ++i)
            bytes += (i == 0 ? "\"Key " : ", \"Key ") + std::to_string (i) + "\": \"" + c.value + "\"";
        bytes += "}";
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        CapturingLogger logger;
        UserDefaults defaults (file);
        const auto value = defaults.get ("Key 0");
        ASSERT_EQ (value.length(), (int) c.value.size()) << "one character a byte";
        const auto key = c.added.isNotEmpty() ? c.added : juce::String ("Key 1");
        defaults.set (key, "changed");

        const UserDefaults reloaded (file);
        EXPECT_EQ (reloaded.get (key), c.saved ? "changed" : "");
        int kept = 0;
        for (int i = 0; i < c.members; ++i)
            kept += reloaded.get ("Key " + juce::String (i)) == (i == 1 && c.saved ? juce::String ("changed") : value) ? 1 : 0;
        EXPECT_EQ (kept, c.members) << "every setting read again";
        EXPECT_EQ (logger.lines().joinIntoString ("\n").contains ("would not be readable with this change"), ! c.saved);
    }
}

// Two names that differ in their bytes stay two members, though one read as Latin-1 has the
// other's characters in UTF-8.
TEST (UserDefaults, NamesThatDifferInTheirBytesStayApart)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    ASSERT_TRUE (file.create());
    const std::string bytes = "{\"caf\xe9\": \"latin\", \"caf\xc3\xa9\": \"utf8\"}";
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    const auto cafe = juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9"));

    UserDefaults defaults (file);
    EXPECT_EQ (defaults.get (cafe), "utf8");
    defaults.set ("MidiInputDeviceUserDefaultsKey", "In 1");
    defaults.set ("MidiInputDeviceUserDefaultsKey", "In 2");

    const auto block = contentOf (file);
    const std::string written (static_cast<const char*> (block.getData()), block.getSize());
    EXPECT_NE (written.find ("\"caf\xe9\": \"latin\""), std::string::npos) << written;
    EXPECT_NE (written.find ("\"caf\xc3\xa9\": \"utf8\""), std::string::npos) << written;
    EXPECT_EQ (onDisk (file, cafe), "utf8");
}

// A text that is not valid UTF-8 (a name another platform gave with a lone surrogate) is
// stored with U+FFFD in its place, never thrown on.
TEST (UserDefaults, ATextThatIsNoValidUtf8IsStoredMadeValid)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults defaults (file);

    const juce::juce_wchar loneSurrogate[] { 'I', 'n', ' ', 0xD800, 0 };
    const juce::String given { juce::CharPointer_UTF32 (loneSurrogate) };
    // Each of the surrogate's three bytes starts no UTF-8 sequence.
    const auto expected = juce::String (juce::CharPointer_UTF8 ("In \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"));
    EXPECT_NO_THROW (defaults.set ("MidiInputDeviceUserDefaultsKey", given));
    EXPECT_NO_THROW (defaults.set (given, "value"));
    EXPECT_EQ (defaults.get ("MidiInputDeviceUserDefaultsKey"), expected);
    EXPECT_EQ (onDisk (file, "MidiInputDeviceUserDefaultsKey"), expected);
    EXPECT_EQ (onDisk (file, expected), "value");
}

namespace
{
/** The bytes this process has read through read() so far. */
long long bytesReadByThisProcess()
{
    std::ifstream io ("/proc/self/io");
    std::string field;
    long long value = 0;
    while (io >> field >> value)
        if (field == "rchar:")
            return value;
    return -1;
}
} // namespace

// A file too large to be kept aside is refused without reading it at every change again,
// until it changes.
TEST (UserDefaults, AFileTooLargeToKeepIsNotReadAgainAtEveryChange)
{
    constexpr long long kTooLarge = (64 << 20) + 1;
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    ASSERT_TRUE (file.create());
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), kTooLarge), 0);
    if (bytesReadByThisProcess() < 0)
        GTEST_SKIP() << "no count of the bytes read";

    CapturingLogger logger;
    UserDefaults defaults (file);
    const auto before = bytesReadByThisProcess();
    for (int i = 0; i < 4; ++i)
        defaults.set ("MidiInputDeviceUserDefaultsKey", "In " + juce::String (i));
    EXPECT_LT (bytesReadByThisProcess() - before, 16LL << 20) << "no more than the reader's cap per change";
    EXPECT_EQ (file.getSize(), kTooLarge);

    // Once it is small enough it is kept aside, and the change is saved.
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), 1 << 20), 0);
    defaults.set ("MidiInputDeviceUserDefaultsKey", "In 9");
    EXPECT_EQ (onDisk (file, "MidiInputDeviceUserDefaultsKey"), "In 9");
    EXPECT_EQ (file.getSiblingFile ("UserDefaults.unreadable.json").getSize(), 1 << 20);
}

namespace
{
/** A settings file of `members` members the store does not use, plus the input port. */
void writeFileOfMembers (const juce::File& file, int members)
{
    std::string bytes = "{\"MidiInputDeviceUserDefaultsKey\": \"In 1\"";
    for (int i = 0; i < members; ++i)
        bytes += ", \"Foreign " + std::to_string (i) + "\": \"v\"";
    bytes += "}";
    ASSERT_TRUE (file.create() && file.replaceWithData (bytes.data(), bytes.size()));
}

mode_t permissionsOf (const juce::File& file)
{
    struct stat info {};
    ::stat (file.getFullPathName().toRawUTF8(), &info);
    return info.st_mode & 07777;
}
} // namespace

namespace
{
/** A copy changes one key without pause while `rounds` copies, one after another, each
    make one change and quit, each on a store that `prepare` has seen first. How many of
    the quitting copies' changes the file lacks; `writerEndedWell` tells whether the busy
    copy ran to its end. */
int changesOfQuittingCopiesLost (const juce::File& file, int rounds, const std::function<void (UserDefaults&)>& prepare, bool& writerEndedWell)
{
    int stop[2] {};
    if (::pipe (stop) != 0)
        return rounds;
    const auto writer = ::fork();
    if (writer == 0)
    {
        ::close (stop[1]);
        ::fcntl (stop[0], F_SETFL, O_NONBLOCK);
        {
            UserDefaults defaults (file);
            prepare (defaults);
            char byte = 0;
            // Until the parent closes its end of the pipe.
            for (int i = 0; ::read (stop[0], &byte, 1) != 0; ++i)
                defaults.set ("Busy", juce::String (i));
        }
        ::_exit (0);
    }
    ::close (stop[0]);
    int lost = testing_support::pumpUntil ([&file] { return onDisk (file, "Busy").getIntValue() > 3; }) ? 0 : rounds;

    for (int round = 0; lost == 0 && round < rounds; ++round)
    {
        const auto address = "10.0.0." + juce::String (round + 7);
        {
            UserDefaults quitting (file);
            prepare (quitting);
            quitting.set (LastEnteredIPAddressUserDefaultsKey, address);
        }
        lost += onDisk (file, LastEnteredIPAddressUserDefaultsKey) == address ? 0 : 1;
    }

    ::close (stop[1]);
    writerEndedWell = endedWell (writer);
    return lost;
}
} // namespace

// A copy changing settings without pause lets go of the lock only for moments: a copy
// that makes one change and quits meanwhile still gets its turn, and its change is stored.
TEST (UserDefaults, ACopyQuittingWhileAnotherWritesWithoutPauseStoresItsChange)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults (file).set ("MidiInputDeviceUserDefaultsKey", "In 1");

    bool writerEndedWell = false;
    EXPECT_EQ (changesOfQuittingCopiesLost (file, 3, [] (UserDefaults&) {}, writerEndedWell), 0);
    EXPECT_TRUE (writerEndedWell);
    EXPECT_EQ (onDisk (file, "MidiInputDeviceUserDefaultsKey"), "In 1");
    EXPECT_EQ (filesBeside (file), 1) << "no lock or replacement left beside it";
}

// With a file at the reader's member limit, a change that adds a key cannot be stored: it
// is told, once for its cause, and the changes after it are stored as if it had not been made.
TEST (UserDefaults, ARefusedChangeDoesNotTakeTheLaterOnesWithIt)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    writeFileOfMembers (file, kMaxJsonMembers - 1);

    UserDefaults defaults (file);
    juce::StringArray told;
    defaults.onNotStored = [&told] (const juce::String& message) { told.add (message); };

    defaults.set ("MidiOutputDeviceUserDefaultsKey", "Out 2"); // a new key: one too many
    defaults.set (LastEnteredIPAddressUserDefaultsKey, "10.0.0.7"); // another, refused alike
    ASSERT_EQ (told.size(), 1) << "once for its cause";
    EXPECT_TRUE (told[0].contains (file.getFullPathName())) << told[0];
    EXPECT_TRUE (told[0].contains ("4096")) << told[0];

    defaults.set ("MidiInputDeviceUserDefaultsKey", "In 2");
    EXPECT_EQ (onDisk (file, "MidiInputDeviceUserDefaultsKey"), "In 2");
    defaults.set ("MidiInputDeviceUserDefaultsKey", "In 3");
    EXPECT_EQ (onDisk (file, "MidiInputDeviceUserDefaultsKey"), "In 3");
    EXPECT_FALSE (UserDefaults (file).contains ("MidiOutputDeviceUserDefaultsKey"));
    EXPECT_EQ (told.size(), 1);

    // Another cause is told in its turn, once.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);
    defaults.set ("MidiInputDeviceUserDefaultsKey", "In 4");
    defaults.set ("MidiInputDeviceUserDefaultsKey", "In 5");
    ASSERT_EQ (told.size(), 2) << told.joinIntoString ("\n");
    EXPECT_TRUE (told[1].contains ("read-only")) << told[1];
    ::chmod (file.getFullPathName().toRawUTF8(), 0600);
    defaults.set ("MidiInputDeviceUserDefaultsKey", "In 6");
    EXPECT_EQ (onDisk (file, "MidiInputDeviceUserDefaultsKey"), "In 6");
}

// A run as root (sudo keeping HOME) leaves the user's settings file the user's.
TEST (UserDefaults, ARunAsRootKeepsTheFilesOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";

    constexpr uid_t kOtherUser = 65534;
    constexpr gid_t kOtherGroup = 65533;
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults defaults (file);
    ASSERT_EQ (::chown (file.getFullPathName().toRawUTF8(), kOtherUser, kOtherGroup), 0);
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0640), 0);

    defaults.set ("MidiInputDeviceUserDefaultsKey", "In 1");
    EXPECT_EQ (onDisk (file, "MidiInputDeviceUserDefaultsKey"), "In 1");
    struct stat info {};
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_uid, kOtherUser);
    EXPECT_EQ (info.st_gid, kOtherGroup);
    EXPECT_EQ (info.st_mode & 07777, 0640u);
}

/** As root, this thread writes as a user who is not the owner of the files it replaces
    would: it may give no file away (nor keep a set-ID bit it should not), and belongs to
    one more group, `extraGroup`. Only this thread: the raw calls leave the others alone. */
class AsAnotherUsersWriter
{
public:
    explicit AsAnotherUsersWriter (gid_t extraGroup)
    {
        header.version = _LINUX_CAPABILITY_VERSION_3;
        header.pid = 0;
        savedGroups.resize ((size_t) ::getgroups (0, nullptr));
        if (::getgroups ((int) savedGroups.size(), savedGroups.data()) < 0 || ::syscall (SYS_capget, &header, saved) != 0)
            return;
        auto groups = savedGroups;
        groups.push_back (extraGroup);
        if (::syscall (SYS_setgroups, groups.size(), groups.data()) != 0)
            return;
        __user_cap_data_struct held[2] { saved[0], saved[1] };
        for (const int capability : { CAP_CHOWN, CAP_FSETID })
            held[capability / 32].effective &= ~(1u << (capability % 32));
        applied = ::syscall (SYS_capset, &header, held) == 0;
    }
    ~AsAnotherUsersWriter()
    {
        ::syscall (SYS_capset, &header, saved);
        ::syscall (SYS_setgroups, savedGroups.size(), savedGroups.data());
    }
    bool holds() const noexcept { return applied; }

private:
    __user_cap_header_struct header {};
    __user_cap_data_struct saved[2] {};
    std::vector<gid_t> savedGroups;
    bool applied = false;
};

// A file in a folder that several users share, rewritten by one who is not its owner: the
// replacement is the writer's (only root gives a file away), keeps the group where the
// writer belongs to it, and reaches no one the file did not reach, not even while written.
TEST (UserDefaults, AWriterWhoIsNotTheOwnerKeepsTheGroupWhereItMayAndWidensNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root makes another user's file to rewrite";
    constexpr uid_t kOwner = 65534;
    constexpr gid_t kSharedGroup = 65533; // the writer belongs to it
    constexpr gid_t kOwnersGroup = 65532; // the writer does not
    const gid_t writersGroup = ::getegid();
    struct Case
    {
        gid_t group;
        mode_t mode;
        gid_t groupAfter;
        mode_t modeAfter;
    };
    for (const auto& c : { Case { kSharedGroup, 0664, kSharedGroup, 0664 },
                           Case { kSharedGroup, 06754, kSharedGroup, 02754 }, // never set-user-ID as the writer
                           Case { kOwnersGroup, 0660, writersGroup, 0600 },   // the writer's group gets what others get
                           Case { kOwnersGroup, 02674, writersGroup, 0644 } })
    {
        SCOPED_TRACE (testing::Message() << std::oct << c.mode << " group " << std::dec << c.group);
        TempFolder folder;
        const auto target = folder.get().getChildFile ("Shared.syx");
        const auto path = target.getFullPathName().toStdString();
        ASSERT_TRUE (target.replaceWithText ("old"));
        ASSERT_EQ (::chown (path.c_str(), kOwner, c.group), 0);
        ASSERT_EQ (::chmod (path.c_str(), c.mode), 0);

        struct stat whileWritten {};
        bool replaced = false;
        {
            const AsAnotherUsersWriter writer (kSharedGroup);
            ASSERT_TRUE (writer.holds());
            replaced = replaceFileAtomically (target, [&] (juce::OutputStream& out) {
                for (const auto& entry : juce::RangedDirectoryIterator (folder.get(), false, "*", juce::File::findFiles))
                    if (entry.getFile() != target)
                        ::stat (entry.getFile().getFullPathName().toRawUTF8(), &whileWritten);
                return out.writeText ("new", false, false, nullptr);
            });
        }
        EXPECT_TRUE (replaced);
        EXPECT_EQ (target.loadFileAsString(), "new");
        struct stat after {};
        ASSERT_EQ (::stat (path.c_str(), &after), 0);
        EXPECT_EQ (after.st_uid, ::geteuid()) << "only root gives a file away";
        EXPECT_EQ (after.st_gid, c.groupAfter);
        EXPECT_EQ (after.st_mode & 07777, c.modeAfter) << std::oct << (after.st_mode & 07777);
        EXPECT_EQ (whileWritten.st_gid, c.groupAfter);
        EXPECT_EQ (whileWritten.st_mode & 07777, c.modeAfter | S_IWUSR) << std::oct << (whileWritten.st_mode & 07777);
    }
}

// The replacement is never readable by more than the file it replaces, not even while it
// is written; the copy of an unreadable file kept aside is as private as the file.
TEST (UserDefaults, WhatIsWrittenBesideTheFileHasItsPermissionsFromTheStart)
{
    struct Case
    {
        mode_t mode;
        mode_t whileWritten; // the owner writes it first, whatever the file allows
    };
    for (const auto& c : { Case { 0600, 0600 }, Case { 0640, 0640 }, Case { 0604, 0604 }, Case { 0444, 0644 }, Case { 0660, 0660 } })
    {
        SCOPED_TRACE (c.mode);
        TempFolder folder;
        const auto target = folder.get().getChildFile ("Bank.json");
        ASSERT_TRUE (target.replaceWithText ("old"));
        ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), c.mode), 0);

        std::vector<mode_t> seen;
        const bool replaced = replaceFileAtomically (target, [&] (juce::OutputStream& out)
        {
            for (const auto& entry : juce::RangedDirectoryIterator (folder.get(), false, "*", juce::File::findFiles))
                if (entry.getFile() != target)
                    seen.push_back (permissionsOf (entry.getFile()));
            return out.writeText ("new", false, false, nullptr);
        });
        EXPECT_TRUE (replaced);
        ASSERT_EQ (seen.size(), 1u) << "the replacement, being written";
        EXPECT_EQ (seen[0], c.whileWritten);
        EXPECT_EQ (permissionsOf (target), c.mode);
        EXPECT_EQ (target.loadFileAsString(), "new");
    }

    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    ASSERT_TRUE (file.create() && file.replaceWithText ("not JSON"));
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0600), 0);
    UserDefaults defaults (file);
    defaults.set ("MidiInputDeviceUserDefaultsKey", "In 1");
    EXPECT_EQ (permissionsOf (file.getSiblingFile ("UserDefaults.unreadable.json")), 0600u);
}

// A file the store cannot read is copied aside once, though the saves after it keep failing.
TEST (UserDefaults, AnUnreadableFileIsKeptAsideOnceWhileSavesFail)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    ASSERT_TRUE (file.create() && file.replaceWithText ("[not JSON"));
    UserDefaults defaults (file);
    const auto tooLong = juce::String::repeatedString ("1", (int) kMaxJsonFileBytes + 3);
    for (int i = 0; i < 3; ++i)
        defaults.set (LastEnteredIPAddressUserDefaultsKey, tooLong + juce::String (i));
    EXPECT_EQ (file.loadFileAsString(), "[not JSON");
    EXPECT_EQ (filesBeside (file), 2) << "the file and one copy";
    EXPECT_EQ (file.getSiblingFile ("UserDefaults.unreadable.json").loadFileAsString(), "[not JSON");
}

// A text JUCE cannot decode whole is judged by its bytes: what this run holds is what the
// file holds, and giving it again writes nothing.
TEST (UserDefaults, ATextIsJudgedByItsBytes)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults defaults (file);
    for (const char* bytes : { "Out \x80\x80", "\xc3", "In \xed\xa0\x80 2" })
    {
        SCOPED_TRACE (bytes);
        const juce::String given { juce::CharPointer_UTF8 (bytes) };
        defaults.set ("MidiOutputDeviceUserDefaultsKey", given);
        EXPECT_EQ (defaults.get ("MidiOutputDeviceUserDefaultsKey"), onDisk (file, "MidiOutputDeviceUserDefaultsKey"));
        const auto written = inodeOf (file);
        defaults.set ("MidiOutputDeviceUserDefaultsKey", given);
        EXPECT_EQ (inodeOf (file), written) << "the same change again writes nothing";
    }
}

// Where the file system refuses locks, the lock file made exclusively is the lock: two
// copies changing settings at once keep each other's changes.
TEST (UserDefaults, TwoCopiesUnderRefusedLocksKeepEachOthersChanges)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults (file).set ("MidiInputDeviceUserDefaultsKey", "In 1");

    bool bothEndedWell = false;
    EXPECT_EQ (keysLostByTwoCopies (file, 37, [] (UserDefaults& defaults) { UserDefaultsTestAccess::refuseLocks (defaults); },
                                    bothEndedWell),
               0);
    EXPECT_TRUE (bothEndedWell);
    EXPECT_EQ (UserDefaults (file).get ("MidiInputDeviceUserDefaultsKey"), "In 1");
    EXPECT_EQ (filesBeside (file), 1) << "no lock file left behind";
}

// Under refused locks, a lock file whose maker is gone is taken over; one whose maker runs
// is waited for, off the message thread, and the change is saved once it goes. A maker this
// copy cannot tell (another host, another PID namespace, a file that does not say which
// namespace) is waited for too while the file is young, whatever its pid means here.
TEST (UserDefaults, ALockFileLeftByACopyThatIsGoneIsTakenOver)
{
    char host[256] {};
    ASSERT_EQ (::gethostname (host, sizeof (host) - 1), 0);
    const auto gone = ::fork();
    if (gone == 0)
        ::_exit (0);
    ASSERT_TRUE (endedWell (gone));

    struct Case
    {
        const char* name;
        juce::String owner;
        int ageSeconds;
        bool takenOver;
    };
    const Case cases[] {
        { "its process ended", NamedLockFile::makerText (gone), 0, true },
        { "older than a minute", NamedLockFile::makerText (::getpid()), 67, true },
        { "its maker runs", NamedLockFile::makerText (::getpid()), 3, false },
        { "made on another host, lately", "1 elsewhere.example", 5, false },
        { "made in another PID namespace by a pid that runs no process here", madeInAnotherPidNamespace (gone), 0, false },
        { "not saying its PID namespace, by a pid that runs no process here", juce::String (gone) + " " + juce::String (host), 0, false },
        { "made on another machine of the same host name, by a pid that runs no process here", madeOnAnotherMachine (gone, "0123456789abcdef0123456789abcdef"), 0, false },
        { "not saying its machine, by a pid that runs no process here", madeOnAnotherMachine (gone, {}), 0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder folder;
        const auto file = defaultsFileIn (folder);
        UserDefaults defaults (file);
        UserDefaultsTestAccess::refuseLocks (defaults);
        const auto lockFile = file.getSiblingFile (".UserDefaults.json.lock");
        ASSERT_TRUE (lockFile.replaceWithText (c.owner, false, false, "\n"));
        ASSERT_TRUE (lockFile.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::seconds (c.ageSeconds)));

        defaults.set ("MidiInputDeviceUserDefaultsKey", "In 1");
        EXPECT_EQ (onDisk (file, "MidiInputDeviceUserDefaultsKey"), c.takenOver ? "In 1" : "");
        if (! c.takenOver)
        {
            EXPECT_TRUE (defaults.hasWaitingChanges());
            ASSERT_TRUE (lockFile.deleteFile());
            EXPECT_TRUE (testing_support::pumpUntil ([&file] { return onDisk (file, "MidiInputDeviceUserDefaultsKey") == "In 1"; }));
        }
        EXPECT_EQ (filesBeside (file), 1) << "no lock file left behind";
    }
}

// Where the file system refuses locks, the waiters take turns too: a copy changing
// settings without pause lets each quitting copy store its change in the short while it
// is given (a quitting copy's change is dropped after it, and told).
TEST (UserDefaults, UnderRefusedLocksACopyQuittingWhileAnotherWritesWithoutPauseStoresItsChange)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    // A file of some size: the busy copy holds the lock for most of each change.
    writeFileOfMembers (file, 1000);

    bool writerEndedWell = false;
    EXPECT_EQ (changesOfQuittingCopiesLost (file, 20, [] (UserDefaults& defaults) { UserDefaultsTestAccess::refuseLocks (defaults); },
                                            writerEndedWell),
               0);
    EXPECT_TRUE (writerEndedWell);
    EXPECT_EQ (onDisk (file, "MidiInputDeviceUserDefaultsKey"), "In 1");
    EXPECT_EQ (filesBeside (file), 1) << "no lock, turn or replacement left beside it";
}

namespace
{
/** Forks a copy that changes `key` to `value` and stops (SIGSTOP) once, holding the lock,
    between its read of the file and its replacement; it ends once the change is stored
    (exit code 0). Returns the copy once it is stopped there, -1 where it did not stop. */
pid_t startHolderStoppedBeforeItsReplacement (const juce::File& file, const juce::String& key, const juce::String& value, bool locksRefused)
{
    const auto holder = ::fork();
    if (holder == 0)
    {
        UserDefaults defaults (file);
        if (locksRefused)
            UserDefaultsTestAccess::refuseLocks (defaults);
        bool stopped = false;
        defaults.beforeReplacingFile = [&stopped] (const juce::File&)
        {
            if (! std::exchange (stopped, true))
                ::raise (SIGSTOP);
            return true;
        };
        defaults.set (key, value);
        ::_exit (defaults.saveWaitingChanges (30000) ? 0 : 3);
    }
    int status = 0;
    if (holder > 0 && (::waitpid (holder, &status, WUNTRACED) != holder || ! WIFSTOPPED (status)))
        return -1;
    return holder;
}
} // namespace

// Under refused locks a holder stopped between its read and its replacement for over a
// minute has its lock file taken over, and the other copy stores its change meanwhile:
// when the holder goes on it finds the lock no longer its own, reads the file again and
// stores its change beside the other's, never over it.
TEST (UserDefaults, UnderRefusedLocksAHolderStoppedPastTheTakeOverNeverUndoesAnothersChange)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults (file).set ("MidiInputDeviceUserDefaultsKey", "In 1");
    const auto lockFile = file.getSiblingFile (".UserDefaults.json.lock");

    const auto holder = startHolderStoppedBeforeItsReplacement (file, "MidiOutputDeviceUserDefaultsKey", "Out 1", true);
    ASSERT_GT (holder, 0) << "stopped between its read and its replacement";
    int status = 0;

    // Over a minute passes.
    ASSERT_TRUE (lockFile.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (2)));
    UserDefaults other (file);
    UserDefaultsTestAccess::refuseLocks (other);
    other.set (LastEnteredIPAddressUserDefaultsKey, "10.0.0.7");
    EXPECT_EQ (onDisk (file, LastEnteredIPAddressUserDefaultsKey), "10.0.0.7") << "the stale lock was taken over";

    ASSERT_EQ (::kill (holder, SIGCONT), 0);
    ASSERT_EQ (::waitpid (holder, &status, 0), holder);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);

    EXPECT_EQ (onDisk (file, LastEnteredIPAddressUserDefaultsKey), "10.0.0.7") << "not undone by the holder";
    EXPECT_EQ (onDisk (file, "MidiOutputDeviceUserDefaultsKey"), "Out 1");
    EXPECT_EQ (onDisk (file, "MidiInputDeviceUserDefaultsKey"), "In 1");
    EXPECT_EQ (filesBeside (file), 1) << "no lock or replacement left beside it";
}

//==============================================================================
namespace
{
/** Another user's file: given to nobody as root, else made inaccessible to its owner. */
void makeAnotherUsers (const juce::File& file)
{
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), ::geteuid() == 0 ? 0600 : 0000), 0);
    if (::geteuid() == 0)
    {
        ASSERT_EQ (::chown (file.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    }
}
} // namespace

// A run as root that was killed holding the lock leaves a lock file the user's copies may
// not open. It guards nothing once no one holds it: where the folder allows, it is
// replaced, and two copies then lose nothing; one still held is waited for; where the
// folder does not allow it, the change is not saved unlocked but told.
TEST (UserDefaults, ALockFileAnotherUserLeftIsReplacedOrTheChangeIsTold)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults (file).set ("MidiInputDeviceUserDefaultsKey", "In 1");
    const auto lockFile = file.getSiblingFile (".UserDefaults.json.lock");
    const HeldToPermissions heldToPermissions;
    ASSERT_TRUE (heldToPermissions.holds());

    {
        SCOPED_TRACE ("left over, in the user's folder");
        ASSERT_TRUE (lockFile.create());
        makeAnotherUsers (lockFile);
        ASSERT_LT (::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR), 0) << "this process may not open it";
        UserDefaults defaults (file);
        juce::StringArray told;
        defaults.onNotStored = [&told] (const juce::String& message) { told.add (message); };
        defaults.set ("MidiOutputDeviceUserDefaultsKey", "Out 1");
        EXPECT_EQ (onDisk (file, "MidiOutputDeviceUserDefaultsKey"), "Out 1");
        EXPECT_TRUE (told.isEmpty()) << told.joinIntoString ("\n");
        EXPECT_EQ (filesBeside (file), 1) << "the left-over lock file was replaced, and let go";

        ASSERT_TRUE (lockFile.create());
        makeAnotherUsers (lockFile);
        bool bothEndedWell = false;
        EXPECT_EQ (keysLostByTwoCopies (file, 100, [] (UserDefaults&) {}, bothEndedWell), 0);
        EXPECT_TRUE (bothEndedWell);
        EXPECT_EQ (filesBeside (file), 1);
    }
    {
        SCOPED_TRACE ("held by its maker");
        ASSERT_TRUE (lockFile.create());
        const int held = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR);
        ASSERT_GE (held, 0);
        ASSERT_EQ (::flock (held, LOCK_EX), 0);
        makeAnotherUsers (lockFile);
        UserDefaults defaults (file);
        defaults.set ("MidiOutputDeviceUserDefaultsKey", "Out 2");
        EXPECT_TRUE (defaults.hasWaitingChanges()) << "not written under its holder";
        EXPECT_EQ (onDisk (file, "MidiOutputDeviceUserDefaultsKey"), "Out 1");
        ASSERT_TRUE (lockFile.deleteFile());
        ::close (held);
        EXPECT_TRUE (testing_support::pumpUntil ([&file] { return onDisk (file, "MidiOutputDeviceUserDefaultsKey") == "Out 2"; }));
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder that keeps another user's file from being replaced needs a file of another user (root only)";
    {
        SCOPED_TRACE ("in a shared folder that keeps it");
        const auto settingsFolder = file.getParentDirectory().getFullPathName().toRawUTF8();
        ASSERT_TRUE (lockFile.create());
        makeAnotherUsers (lockFile);
        ASSERT_EQ (::chmod (settingsFolder, 01777), 0);
        ASSERT_EQ (::chown (settingsFolder, 65534, 65534), 0);
        UserDefaults defaults (file);
        juce::StringArray told;
        defaults.onNotStored = [&told] (const juce::String& message) { told.add (message); };
        defaults.set ("MidiOutputDeviceUserDefaultsKey", "Out 3");
        EXPECT_EQ (onDisk (file, "MidiOutputDeviceUserDefaultsKey"), "Out 2") << "never saved unlocked";
        ASSERT_EQ (told.size(), 1);
        EXPECT_TRUE (told[0].contains (lockFile.getFullPathName())) << told[0];
        EXPECT_EQ (defaults.get ("MidiOutputDeviceUserDefaultsKey"), "Out 3") << "kept for this run";
        ::chown (settingsFolder, 0, 0);
        ::chmod (settingsFolder, 0755);
    }
}

// A folder that cannot be searched hides the file in it: the reason told names the folder,
// not a file that would be missing.
TEST (UserDefaults, AFolderThatCannotBeEnteredIsToldAsTheReason)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults defaults (file);
    defaults.set ("MidiInputDeviceUserDefaultsKey", "In 1");
    juce::StringArray told;
    defaults.onNotStored = [&told] (const juce::String& message) { told.add (message); };

    const auto settingsFolder = file.getParentDirectory();
    ASSERT_EQ (::chmod (settingsFolder.getFullPathName().toRawUTF8(), 0444), 0);
    {
        const HeldToPermissions heldToPermissions;
        ASSERT_TRUE (heldToPermissions.holds());
        defaults.set ("MidiInputDeviceUserDefaultsKey", "In 2");
    }
    ::chmod (settingsFolder.getFullPathName().toRawUTF8(), 0755);

    ASSERT_EQ (told.size(), 1);
    EXPECT_TRUE (told[0].contains ("folder " + settingsFolder.getFullPathName() + " cannot be entered")) << told[0];
    EXPECT_FALSE (told[0].contains ("does not exist")) << told[0];
    EXPECT_EQ (onDisk (file, "MidiInputDeviceUserDefaultsKey"), "In 1");
}

// A save cut off between its write and its rename (a kill) leaves its hidden replacement:
// the next save clears it, and nothing else beside the file.
TEST (UserDefaults, ReplacementsLeftByCutOffSavesAreCleared)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults (file).set ("MidiInputDeviceUserDefaultsKey", "In 1");

    const auto killed = ::fork();
    if (killed == 0)
    {
        UserDefaults defaults (file);
        defaults.beforeReplacingFile = [] (const juce::File&) -> bool { ::_exit (0); };
        defaults.set ("MidiInputDeviceUserDefaultsKey", "Lost");
        ::_exit (1);
    }
    ASSERT_TRUE (endedWell (killed));
    const auto settingsFolder = file.getParentDirectory();
    const auto leftOvers = settingsFolder.findChildFiles (juce::File::findFiles, false, ".UserDefaults_temp*.json");
    ASSERT_EQ (leftOvers.size(), 1);
    const auto leftOver = leftOvers[0];

    const juce::StringArray others { ".Other_temp12ab.json", "UserDefaults_temp12ab.json", ".UserDefaults_tempnotes.json", ".UserDefaults_temp12ab.txt" };
    for (const auto& name : others)
        ASSERT_TRUE (settingsFolder.getChildFile (name).create());
    ASSERT_TRUE (settingsFolder.getChildFile (".UserDefaults_temp99.json").createDirectory());

    UserDefaults defaults (file);
    defaults.set ("MidiInputDeviceUserDefaultsKey", "In 2");
    EXPECT_EQ (onDisk (file, "MidiInputDeviceUserDefaultsKey"), "In 2");
    EXPECT_FALSE (leftOver.exists());
    for (const auto& name : others)
        EXPECT_TRUE (settingsFolder.getChildFile (name).existsAsFile()) << name;
    EXPECT_TRUE (settingsFolder.getChildFile (".UserDefaults_temp99.json").isDirectory());
}

// Under refused locks a waiter stopped for over a minute is passed over: the others store
// their changes meanwhile, and it stores its own once it goes on, in a turn taken anew.
TEST (UserDefaults, UnderRefusedLocksAWaiterStoppedForOverAMinuteIsPassedOver)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults (file).set ("MidiInputDeviceUserDefaultsKey", "In 1");
    const auto lockFile = file.getSiblingFile (".UserDefaults.json.lock");
    char host[256] {};
    ASSERT_EQ (::gethostname (host, sizeof (host) - 1), 0);
    ASSERT_TRUE (lockFile.replaceWithText (juce::String (::getpid()) + " " + juce::String (host))) << "held by this process";

    const auto waiter = ::fork();
    if (waiter == 0)
    {
        UserDefaults defaults (file);
        UserDefaultsTestAccess::refuseLocks (defaults);
        defaults.set ("MidiOutputDeviceUserDefaultsKey", "Out 1");
        ::_exit (defaults.saveWaitingChanges (30000) ? 0 : 3);
    }
    ASSERT_GT (waiter, 0);
    const auto turns = [&file] { return file.getParentDirectory().findChildFiles (juce::File::findFiles, false, ".UserDefaults.json.lock.turn-*"); };
    ASSERT_TRUE (testing_support::pumpUntil ([&turns] { return turns().size() == 1; })) << "the waiter took its turn";
    ASSERT_EQ (::kill (waiter, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ (::waitpid (waiter, &status, WUNTRACED), waiter);

    // Over a minute passes; the holder lets go.
    for (const auto& turn : turns())
        ASSERT_TRUE (turn.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (2)));
    ASSERT_TRUE (lockFile.deleteFile());
    UserDefaults other (file);
    UserDefaultsTestAccess::refuseLocks (other);
    other.set (LastEnteredIPAddressUserDefaultsKey, "10.0.0.7");
    EXPECT_EQ (onDisk (file, LastEnteredIPAddressUserDefaultsKey), "10.0.0.7") << "the stopped waiter's turn was passed over";

    ASSERT_EQ (::kill (waiter, SIGCONT), 0);
    ASSERT_EQ (::waitpid (waiter, &status, 0), waiter);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
    EXPECT_EQ (onDisk (file, "MidiOutputDeviceUserDefaultsKey"), "Out 1");
    EXPECT_EQ (onDisk (file, LastEnteredIPAddressUserDefaultsKey), "10.0.0.7");
    EXPECT_EQ (filesBeside (file), 1) << "no lock, turn or replacement left beside it";
}

//==============================================================================
namespace
{
const juce::String kOutKey = "MidiOutputDeviceUserDefaultsKey";
const juce::String kInKey = "MidiInputDeviceUserDefaultsKey";

juce::File lockFileOf (const juce::File& file)
{
    return file.getSiblingFile (".UserDefaults.json.lock");
}

/** Reads the kernel's list of locks from a file the test writes, for as long as it lives. */
class KernelLockList
{
public:
    explicit KernelLockList (const juce::File& listFile, bool readable = true) : list (listFile)
    {
        if (readable)
            list.replaceWithText ({});
        path = list.getFullPathName().toStdString();
        NamedLockFile::useForTests (path.c_str(), nullptr);
    }
    ~KernelLockList() { NamedLockFile::useForTests (nullptr, nullptr); }
    void listLockOn (ino_t inode, const char* device)
    {
        list.replaceWithText ("1: FLOCK  ADVISORY  WRITE 4242 " + juce::String (device) + ":" + juce::String ((juce::int64) inode) + " 0 EOF\n");
    }

private:
    juce::File list;
    std::string path;
};

juce::Array<juce::File> movedAsideBeside (const juce::File& file)
{
    auto found = file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.stale");
    found.addArray (file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.left"));
    return found;
}
} // namespace

// Under working locks a copy that cannot see the holder's lock (another PID namespace,
// another user's lock file) moves the lock file aside and stores its change while the
// holder is stopped at its rename. The holder, going on, finds its lock file no longer its
// own: it neither undoes the other's change nor loses its own.
TEST (UserDefaults, AHolderWhoseLockFileWasReplacedUnderItNeitherUndoesNorLosesAChange)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults (file).set (kInKey, "In 1");

    const auto holder = startHolderStoppedBeforeItsReplacement (file, kOutKey, "Out 1", false);
    ASSERT_GT (holder, 0) << "stopped between its read and its replacement";
    int status = 0;

    // What a copy that sees no lock on it does: the file goes, and a change is stored.
    const auto movedAway = folder.get().getChildFile ("moved lock");
    ASSERT_EQ (::rename (lockFileOf (file).getFullPathName().toRawUTF8(), movedAway.getFullPathName().toRawUTF8()), 0);
    UserDefaults other (file);
    other.set (LastEnteredIPAddressUserDefaultsKey, "10.0.0.7");
    ASSERT_EQ (onDisk (file, LastEnteredIPAddressUserDefaultsKey), "10.0.0.7");

    ASSERT_EQ (::kill (holder, SIGCONT), 0);
    ASSERT_EQ (::waitpid (holder, &status, 0), holder);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);

    EXPECT_EQ (onDisk (file, LastEnteredIPAddressUserDefaultsKey), "10.0.0.7") << "not undone by the holder";
    EXPECT_EQ (onDisk (file, kOutKey), "Out 1") << "the holder's own change stored";
    EXPECT_EQ (onDisk (file, kInKey), "In 1");
    EXPECT_EQ (filesBeside (file), 1) << "no lock or replacement left beside it";
}

// Another user's lock file, where this copy cannot tell whether a lock is on it (a lock
// on a file of the same inode number on another device, or no list of locks at all): it
// counts as held while young, the wait is told within a few seconds with the lock file
// named, and the change is stored once the file is old enough to be left over.
TEST (UserDefaults, ALockFileWhoseHolderCannotBeToldIsWaitedForToldAndTakenOverWhenOld)
{
    for (const bool listReadable : { true, false })
    {
        SCOPED_TRACE (listReadable ? "a lock on the same inode number elsewhere" : "no list of locks");
        TempFolder folder;
        const auto file = defaultsFileIn (folder);
        UserDefaults (file).set (kInKey, "In 1");
        const auto lockFile = lockFileOf (file);
        ASSERT_TRUE (lockFile.create());
        KernelLockList locks (folder.get().getChildFile ("locks"), listReadable);
        if (listReadable)
            locks.listLockOn (inodeOf (lockFile), "ff:fe");
        makeAnotherUsers (lockFile);

        UserDefaults defaults (file);
        juce::StringArray told;
        defaults.onNotStored = [&told] (const juce::String& message) { told.add (message); };
        {
            // The worker the change starts is held to permissions for good.
            const HeldToPermissions heldToPermissions;
            ASSERT_TRUE (heldToPermissions.holds());
            defaults.set (kOutKey, "Out 1");
        }
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return ! told.isEmpty() || onDisk (file, kOutKey) == "Out 1"; }));
        ASSERT_EQ (told.size(), 1);
        EXPECT_TRUE (told[0].contains (lockFile.getFullPathName())) << told[0];
        EXPECT_TRUE (told[0].contains ("not stored yet")) << told[0];

        // Old enough to be left over.
        ASSERT_TRUE (lockFile.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (2)));
        EXPECT_TRUE (testing_support::pumpUntil ([&file] { return onDisk (file, kOutKey) == "Out 1"; }));
        EXPECT_EQ (told.size(), 1) << told.joinIntoString ("\n");
        EXPECT_EQ (filesBeside (file), 1) << "no lock file left behind";
    }
}

// Where locks are refused, a lock or turn file whose maker cannot be read (killed between
// making it and writing its name) is judged by its age in seconds: the change is stored
// within a few seconds, not after a minute, and nothing is left beside the file.
TEST (UserDefaults, UnderRefusedLocksALockOrTurnFileWithoutItsMakerIsTakenOverWithinSeconds)
{
    for (const char* name : { ".UserDefaults.json.lock", ".UserDefaults.json.lock.turn-1" })
    {
        SCOPED_TRACE (name);
        TempFolder folder;
        const auto file = defaultsFileIn (folder);
        UserDefaults (file).set (kInKey, "In 1");
        ASSERT_TRUE (file.getSiblingFile (name).create());

        UserDefaults defaults (file);
        UserDefaultsTestAccess::refuseLocks (defaults);
        defaults.set (kOutKey, "Out 1");
        EXPECT_TRUE (testing_support::pumpUntil ([&file] { return onDisk (file, kOutKey) == "Out 1"; }, 20000));
        EXPECT_EQ (filesBeside (file), 1) << "no lock or turn file left behind";
    }
}

// Where locks are refused, another user's lock file left long ago in a shared folder that
// keeps others' files (sticky): it cannot be taken over, and that is told at once, as
// where locks work; the change is never stored unlocked.
TEST (UserDefaults, UnderRefusedLocksALockFileTheFolderKeepsIsToldAtOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder that keeps another user's file from being replaced needs a file of another user (root only)";
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults (file).set (kInKey, "In 1");
    const auto lockFile = lockFileOf (file);
    ASSERT_TRUE (lockFile.replaceWithText ("1 elsewhere.example"));
    ASSERT_TRUE (lockFile.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (2)));
    makeAnotherUsers (lockFile);
    const auto settingsFolder = file.getParentDirectory().getFullPathName().toStdString();
    ASSERT_EQ (::chmod (settingsFolder.c_str(), 01777), 0);
    ASSERT_EQ (::chown (settingsFolder.c_str(), 65534, 65534), 0);

    UserDefaults defaults (file);
    UserDefaultsTestAccess::refuseLocks (defaults);
    juce::StringArray told;
    defaults.onNotStored = [&told] (const juce::String& message) { told.add (message); };
    {
        const HeldToPermissions heldToPermissions;
        ASSERT_TRUE (heldToPermissions.holds());
        defaults.set (kOutKey, "Out 1");
    }
    ASSERT_EQ (told.size(), 1) << "told at once";
    EXPECT_TRUE (told[0].contains (lockFile.getFullPathName())) << told[0];
    EXPECT_FALSE (defaults.hasWaitingChanges());
    EXPECT_EQ (onDisk (file, kOutKey), "") << "never stored unlocked";
    EXPECT_EQ (defaults.get (kOutKey), "Out 1") << "kept for this run";
    ::chown (settingsFolder.c_str(), 0, 0);
    ::chmod (settingsFolder.c_str(), 0755);
}

// A copy killed while it moves a left-over lock or turn file aside leaves the moved file:
// the next copy's save clears it with the other leftovers.
TEST (UserDefaults, WhatAKilledCopyMovedAsideIsClearedByTheNextSave)
{
    struct Case
    {
        const char* what;
        const char* leftOver; // made before the copy starts
        bool refused;
        bool anotherUsers;
    };
    const Case cases[] {
        { "an old lock file, locks refused", ".UserDefaults.json.lock", true, false },
        { "an old turn file, locks refused", ".UserDefaults.json.lock.turn-1", true, false },
        { "another user's lock file", ".UserDefaults.json.lock", false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TempFolder folder;
        const auto file = defaultsFileIn (folder);
        UserDefaults (file).set (kInKey, "In 1");
        const auto leftOver = file.getSiblingFile (c.leftOver);
        ASSERT_TRUE (leftOver.replaceWithText ("1 elsewhere.example"));
        ASSERT_TRUE (leftOver.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (2)));
        if (c.anotherUsers)
            makeAnotherUsers (leftOver);

        const auto killed = ::fork();
        if (killed == 0)
        {
            const HeldToPermissions heldToPermissions;
            NamedLockFile::useForTests (nullptr, [] (int) { ::_exit (0); });
            UserDefaults defaults (file);
            if (c.refused)
                UserDefaultsTestAccess::refuseLocks (defaults);
            defaults.set (kOutKey, "Lost");
            ::_exit (1);
        }
        ASSERT_TRUE (endedWell (killed)) << "killed once it moved the file aside";
        ASSERT_EQ (movedAsideBeside (file).size(), 1);

        UserDefaults defaults (file);
        if (c.refused)
            UserDefaultsTestAccess::refuseLocks (defaults);
        defaults.set (kOutKey, "Out 1");
        EXPECT_TRUE (testing_support::pumpUntil ([&file] { return onDisk (file, kOutKey) == "Out 1"; }));
        EXPECT_TRUE (movedAsideBeside (file).isEmpty());
        EXPECT_EQ (filesBeside (file), 1);
    }
}

// A folder on the path that cannot be entered is named as the reason, the first such
// one: not the settings file's own folder, which its owner can enter.
TEST (UserDefaults, TheFirstFolderOnThePathThatCannotBeEnteredIsNamed)
{
    TempFolder folder;
    const auto file = folder.get().getChildFile ("a/b/sub/UserDefaults.json");
    UserDefaults defaults (file);
    defaults.set (kInKey, "In 1");
    juce::StringArray told;
    defaults.onNotStored = [&told] (const juce::String& message) { told.add (message); };

    const auto closed = folder.get().getChildFile ("a/b");
    ASSERT_EQ (::chmod (closed.getFullPathName().toRawUTF8(), 0600), 0);
    {
        const HeldToPermissions heldToPermissions;
        ASSERT_TRUE (heldToPermissions.holds());
        defaults.set (kInKey, "In 2");
    }
    ::chmod (closed.getFullPathName().toRawUTF8(), 0755);

    ASSERT_EQ (told.size(), 1);
    EXPECT_TRUE (told[0].contains ("folder " + closed.getFullPathName() + " cannot be entered")) << told[0];
    EXPECT_FALSE (told[0].contains ("folder " + file.getParentDirectory().getFullPathName())) << told[0];
    EXPECT_EQ (onDisk (file, kInKey), "In 1");
}

//==============================================================================
namespace
{
// The exit code of a copy that could not be started in a PID namespace of its own.
constexpr int kNoPidNamespace = 77;

/** Starts `body` in a child process in a PID namespace of its own, with its own view of
    /proc, as `unshare --pid --fork --mount-proc` starts a program: its pid there (1) names
    another process here, and this process's pids name none there. The child ends with the
    body's exit code, or kNoPidNamespace. */
pid_t startInAnotherPidNamespace (const std::function<int()>& body)
{
    const auto outer = ::fork();
    if (outer != 0)
        return outer;
    if (::unshare (CLONE_NEWPID | CLONE_NEWNS) != 0)
        ::_exit (kNoPidNamespace);
    const auto inner = ::fork();
    if (inner == 0)
    {
        // Ends with the child that waits for it (a test that stops early kills that one).
        ::prctl (PR_SET_PDEATHSIG, SIGKILL);
        if (::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount ("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
            ::_exit (kNoPidNamespace);
        ::_exit (body());
    }
    // Only waits: the pipes the body shares with the test end with it.
    ::closefrom (3);
    int status = 0;
    ::_exit (inner > 0 && ::waitpid (inner, &status, 0) == inner && WIFEXITED (status) ? WEXITSTATUS (status) : 1);
}

/** Ends, when a test stops early, the copies it started and has not waited for. */
class CopiesEndedAtExit
{
public:
    pid_t operator() (pid_t copy)
    {
        copies.push_back (copy);
        return copy;
    }
    ~CopiesEndedAtExit()
    {
        for (const auto copy : copies)
            if (copy > 0 && ::waitpid (copy, nullptr, WNOHANG) == 0)
            {
                ::kill (copy, SIGKILL);
                ::waitpid (copy, nullptr, 0);
            }
    }

private:
    std::vector<pid_t> copies;
};

/** A copy's word to the test, once its change has had its first look at the lock: 'w' when
    the change waits, 's' when it was stored. The copy tells; the test hears after starting
    it, and hears 0 when the copy ended (or never started) without telling. */
class FirstLookWord
{
public:
    FirstLookWord() { made = ::pipe (ends) == 0; }
    bool isMade() const noexcept { return made; }

    void tell (const UserDefaults& defaults)
    {
        ::close (ends[0]);
        const char word = defaults.hasWaitingChanges() ? 'w' : 's';
        (void) ::write (ends[1], &word, 1);
        ::close (ends[1]);
    }

    char hear()
    {
        ::close (ends[1]);
        char word = 0;
        if (::read (ends[0], &word, 1) != 1)
            word = 0;
        ::close (ends[0]);
        return word;
    }

private:
    int ends[2] { -1, -1 };
    bool made = false;
};

int exitCodeOf (pid_t child)
{
    int status = 0;
    return child > 0 && ::waitpid (child, &status, 0) == child && WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}

bool canMakePidNamespaces()
{
    return exitCodeOf (startInAnotherPidNamespace ([] { return 0; })) == 0;
}

/** Stores the changes waiting, however long the other copies hold the lock (up to a bound
    that only a fault reaches). */
bool storeWaiting (UserDefaults& defaults)
{
    const auto giveUp = juce::Time::getMillisecondCounter() + 60000;
    while (! defaults.saveWaitingChanges (1000))
        if (juce::Time::getMillisecondCounter() > giveUp)
            return false;
    return true;
}

/** A copy under refused locks that stores `changes` keys of its own ("<prefix>0", ...) one
    after another, each before the next, and reads the file after each: how many stored keys
    were missing at those reads, plus the times its lock was taken over (capped, an exit
    code). */
int confirmedChangesMissed (const juce::File& file, const juce::String& prefix, int changes)
{
    CapturingLogger logger;
    UserDefaults defaults (file);
    UserDefaultsTestAccess::refuseLocks (defaults);
    int missed = 0;
    for (int i = 0; i < changes; ++i)
    {
        defaults.set (prefix + juce::String (i), juce::String (i));
        if (! storeWaiting (defaults))
            return 100;
        const UserDefaults reader (file);
        for (int stored = 0; stored <= i; ++stored)
            missed += reader.get (prefix + juce::String (stored)) == juce::String (stored) ? 0 : 1;
    }
    for (const auto& line : logger.lines())
        missed += line.contains ("was taken over") ? 1 : 0;
    return std::min (missed, 100);
}
} // namespace

// Where locks are refused, a copy in another PID namespace on the same host cannot tell
// whether the pids in this namespace's lock and turn files run: it waits for them, and
// never takes a live copy's lock or passes over its turn. Then copies on both sides change
// settings at once: no change a copy stored is missing at any read between its changes.
TEST (UserDefaults, UnderRefusedLocksACopyInAnotherPidNamespaceNeverTakesALiveCopysLockOrTurn)
{
    if (! canMakePidNamespaces())
        GTEST_SKIP() << "no PID namespace could be made (that needs root, or user namespaces)";
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults (file).set (kInKey, "In 1");
    const auto lockFile = lockFileOf (file);
    const auto turnFile = file.getSiblingFile (".UserDefaults.json.lock.turn-1");
    CopiesEndedAtExit started;

    // A holder stopped between its read and its replacement, and a copy waiting in turn.
    const auto holder = started (startHolderStoppedBeforeItsReplacement (file, kOutKey, "Out 1", true));
    ASSERT_GT (holder, 0) << "stopped holding the lock";
    const auto heldLock = inodeOf (lockFile);

    const auto waiter = started (::fork());
    if (waiter == 0)
    {
        UserDefaults defaults (file);
        UserDefaultsTestAccess::refuseLocks (defaults);
        defaults.set (LastEnteredIPAddressUserDefaultsKey, "10.0.0.7");
        ::_exit (storeWaiting (defaults) ? 0 : 3);
    }
    ASSERT_GT (waiter, 0);
    ASSERT_TRUE (testing_support::pumpUntil ([&turnFile] { return turnFile.existsAsFile(); })) << "the waiter took its turn";
    const auto waitingTurn = inodeOf (turnFile);

    FirstLookWord firstLook;
    ASSERT_TRUE (firstLook.isMade());
    const auto other = started (startInAnotherPidNamespace ([&file, &firstLook]
    {
        UserDefaults defaults (file);
        UserDefaultsTestAccess::refuseLocks (defaults);
        defaults.set (kInKey, "In 2");
        firstLook.tell (defaults);
        return storeWaiting (defaults) ? 0 : 3;
    }));
    const char waits = firstLook.hear();
    if (waits == 0)
        FAIL() << "the copy in another PID namespace did not start: " << exitCodeOf (other);

    EXPECT_EQ (waits, 'w') << "the change waits for the live holder";
    EXPECT_EQ (onDisk (file, kInKey), "In 1") << "not stored under the holder";
    EXPECT_EQ (inodeOf (lockFile), heldLock) << "the holder's lock file is its own still";
    EXPECT_TRUE (turnFile.existsAsFile() && inodeOf (turnFile) == waitingTurn) << "the waiter's turn is kept";

    ASSERT_EQ (::kill (holder, SIGCONT), 0);
    EXPECT_TRUE (endedWell (holder));
    EXPECT_TRUE (endedWell (waiter));
    EXPECT_EQ (exitCodeOf (other), 0);
    EXPECT_EQ (onDisk (file, kOutKey), "Out 1");
    EXPECT_EQ (onDisk (file, LastEnteredIPAddressUserDefaultsKey), "10.0.0.7");
    EXPECT_EQ (onDisk (file, kInKey), "In 2");
    EXPECT_EQ (filesBeside (file), 1) << "no lock, turn or replacement left beside it";

    // Copies on both sides, changing settings at once.
    int go[2] {};
    ASSERT_EQ (::pipe (go), 0);
    const auto here = started (startCopy (go, [&file] { ::_exit (confirmedChangesMissed (file, "here ", 30)); }));
    const auto there = started (startInAnotherPidNamespace ([&file, &go]
    {
        ::close (go[1]);
        char byte = 0;
        return ::read (go[0], &byte, 1) == 0 ? confirmedChangesMissed (file, "there ", 30) : 100;
    }));
    ::close (go[0]);
    ::close (go[1]);
    EXPECT_EQ (exitCodeOf (here), 0) << "stored changes missed, or the lock taken over, here";
    EXPECT_EQ (exitCodeOf (there), 0) << "stored changes missed, or the lock taken over, in the other namespace";
    EXPECT_EQ (filesBeside (file), 1) << "no lock, turn or replacement left beside it";
}

/** A list of the kernel's locks handed out one reading at a time, through a FIFO, by a
    thread of the test: the readings tell how far a copy that reads it has got. The thread
    starts only once the copy is forked (a fork copies no other thread, nor what it holds). */
class FedLockList
{
public:
    explicit FedLockList (const juce::File& fifo) : path (fifo.getFullPathName().toStdString())
    {
        made = ::mkfifo (path.c_str(), 0666) == 0 && ::chmod (path.c_str(), 0666) == 0;
    }
    ~FedLockList()
    {
        stop = true;
        if (feeder.joinable())
            feeder.join();
    }
    void feed (std::string listed)
    {
        feeder = std::thread ([this, listed = std::move (listed)]
        {
            // A reader may close the pipe between our open and our write: the write then
            // fails, where the signal it raises would end the whole test run (blocked, the
            // signal stays with this thread and goes with it).
            sigset_t pipeSignal;
            sigemptyset (&pipeSignal);
            sigaddset (&pipeSignal, SIGPIPE);
            pthread_sigmask (SIG_BLOCK, &pipeSignal, nullptr);
            while (! stop)
            {
                // Opened only while a reader has it open.
                const int fd = ::open (path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0)
                {
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                    continue;
                }
                (void) ::write (fd, listed.data(), listed.size());
                ::close (fd);
                ++readings;
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });
    }
    bool isMade() const noexcept { return made; }
    const char* getPath() const noexcept { return path.c_str(); }
    int getReadings() const noexcept { return readings; }

private:
    std::string path;
    bool made = false;
    std::atomic<bool> stop { false };
    std::atomic<int> readings { 0 };
    std::thread feeder;
};

bool inFirstPidNamespace()
{
    struct stat space {};
    return ::stat ("/proc/self/ns/pid", &space) == 0 && space.st_ino == 0xEFFFFFFCu;
}

// A copy that cannot see who holds another user's lock file (here: a list of the kernel's
// locks that names only a file of the same inode number elsewhere) may wait up to a minute
// for it: it does so alone. Another copy that can open the file (or see that no one holds
// it) is not held up behind it and is told nothing; once it lets go, the first copy stores
// its change too.
TEST (UserDefaults, ACopyThatCannotSeeALockFilesHolderDoesNotHoldUpACopyThatCan)
{
    if (::geteuid() != 0 && ! inFirstPidNamespace())
        GTEST_SKIP() << "the other copy must see that no one holds the file: the kernel's list shows every lock only in the first PID namespace";
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults (file).set (kInKey, "In 1");
    const auto lockFile = lockFileOf (file);
    ASSERT_TRUE (lockFile.create());
    makeAnotherUsers (lockFile);
    // Young for as long as the test runs: the blind copy would wait for it.
    ASSERT_TRUE (lockFile.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::hours (1)));
    FedLockList list (folder.get().getChildFile ("locks"));
    ASSERT_TRUE (list.isMade());
    CopiesEndedAtExit started;

    const auto blind = started (::fork());
    if (blind == 0)
    {
        NamedLockFile::useForTests (list.getPath(), nullptr);
        const HeldToPermissions heldToPermissions;
        UserDefaults defaults (file);
        defaults.set (kOutKey, "Out 1");
        ::_exit (heldToPermissions.holds() && storeWaiting (defaults) ? 0 : 3);
    }
    ASSERT_GT (blind, 0);
    list.feed ("1: FLOCK  ADVISORY  WRITE 4242 ff:fe:" + std::to_string ((unsigned long long) inodeOf (lockFile)) + " 0 EOF\n");
    // Read by its first try and then by its worker, which keeps looking.
    ASSERT_TRUE (testing_support::pumpUntil ([&list] { return list.getReadings() >= 4; })) << "the blind copy waits for the file";

    UserDefaults defaults (file);
    juce::StringArray told;
    defaults.onNotStored = [&told] (const juce::String& message) { told.add (message); };
    defaults.set (LastEnteredIPAddressUserDefaultsKey, "10.0.0.7");
    const bool stored = testing_support::pumpUntil ([&file] { return onDisk (file, LastEnteredIPAddressUserDefaultsKey) == "10.0.0.7"; });
    EXPECT_TRUE (stored) << "not held up behind the blind copy";
    EXPECT_TRUE (told.isEmpty()) << told.joinIntoString ("\n");
    if (! stored)
        ::kill (blind, SIGKILL);
    EXPECT_TRUE (endedWell (blind)) << "the blind copy stores its change once the file is gone";
    EXPECT_EQ (onDisk (file, kOutKey), stored ? "Out 1" : "");
    EXPECT_EQ (onDisk (file, kInKey), "In 1");
}

// A list of the kernel's locks that leaves out a lock this process holds (emptied, or read
// from another view of the system) is not believed: another user's lock file, held, is
// waited for, never taken as free, until its holder lets go.
TEST (UserDefaults, AListOfKernelLocksThatLeavesOutAKnownLockIsNotBelieved)
{
    if (! inFirstPidNamespace())
        GTEST_SKIP() << "outside the first PID namespace the kernel's list is never believed";
    for (const bool empty : { true, false })
    {
        SCOPED_TRACE (empty ? "an empty list" : "a list of other locks");
        TempFolder folder;
        const auto file = defaultsFileIn (folder);
        UserDefaults (file).set (kInKey, "In 1");
        const auto lockFile = lockFileOf (file);
        ASSERT_TRUE (lockFile.create());
        const int held = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR);
        ASSERT_GE (held, 0);
        ASSERT_EQ (::flock (held, LOCK_EX), 0);
        makeAnotherUsers (lockFile);
        KernelLockList locks (folder.get().getChildFile ("locks"));
        if (! empty)
            locks.listLockOn (inodeOf (file), "fe:00");

        UserDefaults defaults (file);
        {
            const HeldToPermissions heldToPermissions;
            ASSERT_TRUE (heldToPermissions.holds());
            defaults.set (kOutKey, "Out 1");
        }
        EXPECT_TRUE (defaults.hasWaitingChanges()) << "not written under its holder";
        EXPECT_EQ (onDisk (file, kOutKey), "");
        EXPECT_TRUE (lockFile.existsAsFile()) << "the held lock file stays";

        ASSERT_TRUE (lockFile.deleteFile());
        ::close (held);
        EXPECT_TRUE (testing_support::pumpUntil ([&file] { return onDisk (file, kOutKey) == "Out 1"; }));
    }
}

// Another user's lock file that could neither be opened nor replaced: the reason told says
// that removing it lets settings be stored again only where the folder would then take a
// new one (a shared folder that keeps others' files), not where the folder allows no
// change at all; with working locks or refused ones.
TEST (UserDefaults, AnotherUsersLockFileInAFolderThatAllowsNoChangeIsNotSaidToGoAwayByRemovingIt)
{
    struct Case
    {
        const char* what;
        bool refused;
        mode_t folderMode;
        bool removalHelps;
    };
    const Case cases[] {
        { "a read-only folder", false, 0555, false },
        { "a read-only folder, locks refused", true, 0555, false },
        { "a shared folder that keeps others' files", false, 01777, true },
        { "a shared folder that keeps others' files, locks refused", true, 01777, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (c.removalHelps && ::geteuid() != 0)
            GTEST_SKIP() << "a folder that keeps another user's file from being replaced needs a file of another user (root only)";
        TempFolder folder;
        const auto file = defaultsFileIn (folder);
        UserDefaults (file).set (kInKey, "In 1");
        const auto lockFile = lockFileOf (file);
        ASSERT_TRUE (lockFile.replaceWithText ("1 elsewhere.example"));
        ASSERT_TRUE (lockFile.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (2)));
        makeAnotherUsers (lockFile);
        const auto settingsFolder = file.getParentDirectory().getFullPathName().toStdString();
        ASSERT_EQ (::chmod (settingsFolder.c_str(), c.folderMode), 0);
        if (c.removalHelps)
        {
            ASSERT_EQ (::chown (settingsFolder.c_str(), 65534, 65534), 0);
        }

        UserDefaults defaults (file);
        if (c.refused)
            UserDefaultsTestAccess::refuseLocks (defaults);
        juce::StringArray told;
        defaults.onNotStored = [&told] (const juce::String& message) { told.add (message); };
        {
            const HeldToPermissions heldToPermissions;
            ASSERT_TRUE (heldToPermissions.holds());
            defaults.set (kOutKey, "Out 1");
        }
        ::chown (settingsFolder.c_str(), ::geteuid(), ::getegid());
        ::chmod (settingsFolder.c_str(), 0755);
        ASSERT_EQ (told.size(), 1) << "told at once";
        EXPECT_TRUE (told[0].contains (lockFile.getFullPathName())) << told[0];
        EXPECT_EQ (told[0].contains ("removing it lets settings be stored again"), c.removalHelps) << told[0];
        EXPECT_EQ (onDisk (file, kOutKey), "") << "never stored unlocked";
    }
}

// Where locks are refused and only the turn of a copy waiting before this one blocks (no
// lock file), the wait is told naming that turn file, and why it is not passed over.
TEST (UserDefaults, UnderRefusedLocksAWaitBehindATurnNamesTheTurnFile)
{
    struct Case
    {
        const char* what;
        juce::String maker;
        const char* why;
    };
    const Case cases[] {
        { "a copy this one cannot tell", "pid 1\nhost elsewhere.example\n", "whether that copy still runs cannot be seen" },
        { "a running copy", NamedLockFile::makerText (::getpid()), "another running copy of the application waits for the lock" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TempFolder folder;
        const auto file = defaultsFileIn (folder);
        UserDefaults (file).set (kInKey, "In 1");
        const auto turnFile = file.getSiblingFile (".UserDefaults.json.lock.turn-1");
        ASSERT_TRUE (turnFile.replaceWithText (c.maker, false, false, "\n"));

        UserDefaults defaults (file);
        UserDefaultsTestAccess::refuseLocks (defaults);
        juce::StringArray told;
        defaults.onNotStored = [&told] (const juce::String& message) { told.add (message); };
        defaults.set (kOutKey, "Out 1");
        ASSERT_TRUE (testing_support::pumpUntil ([&told] { return ! told.isEmpty(); }));
        EXPECT_TRUE (told[0].contains ("the turn file " + turnFile.getFullPathName())) << told[0];
        EXPECT_TRUE (told[0].contains (c.why)) << told[0];
        EXPECT_EQ (onDisk (file, kOutKey), "");

        ASSERT_TRUE (turnFile.deleteFile());
        EXPECT_TRUE (testing_support::pumpUntil ([&file] { return onDisk (file, kOutKey) == "Out 1"; }));
        EXPECT_EQ (filesBeside (file), 1) << "no lock or turn file left behind";
    }
}

//==============================================================================
namespace
{
/** Whether the copy waits in line for the settings lock (or is about to): the kernel lists
    its lock on the settings folder. */
bool waitsInLine (pid_t copy, const juce::File& file)
{
    const auto holders = NamedLockFile::lockHolders (file.getParentDirectory());
    return std::find (holders.begin(), holders.end(), (long long) copy) != holders.end();
}
} // namespace

// Under working locks, a copy waiting in line that is stopped (suspended, or held in a
// debugger) holds up the copies behind it once the holder has let go. The wait told names
// that copy and says it is stopped; it names no lock file, since none is there.
TEST (UserDefaults, AWaitBehindAStoppedWaiterNamesThatCopyAndNoLockFile)
{
    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults (file).set (kInKey, "In 1");
    CopiesEndedAtExit started;

    const auto holder = started (startHolderStoppedBeforeItsReplacement (file, kOutKey, "Out 1", false));
    ASSERT_GT (holder, 0) << "stopped holding the lock";
    // The waiter says when its change has found the lock held: the folder lock it took for
    // that first look is let go, and any it holds from then on is its place in line.
    FirstLookWord firstLook;
    ASSERT_TRUE (firstLook.isMade());
    const auto waiter = started (::fork());
    if (waiter == 0)
    {
        UserDefaults defaults (file);
        defaults.set (LastEnteredIPAddressUserDefaultsKey, "10.0.0.7");
        firstLook.tell (defaults);
        // One long wait: between shorter ones the copy leaves the line for a moment, and
        // stopped there it would hold up nobody.
        ::_exit (defaults.saveWaitingChanges (60000) ? 0 : 3);
    }
    const char waits = firstLook.hear();
    ASSERT_GT (waiter, 0);
    ASSERT_TRUE (waits != 0) << "the waiter did not start";
    ASSERT_EQ (waits, 'w') << "the waiter's change waits for the stopped holder";
    ASSERT_TRUE (testing_support::pumpUntil ([&file, waiter] { return waitsInLine (waiter, file); })) << "the waiter is in line";
    ASSERT_EQ (::kill (waiter, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ (::waitpid (waiter, &status, WUNTRACED), waiter);
    ASSERT_EQ (::kill (holder, SIGCONT), 0);
    ASSERT_TRUE (endedWell (holder));
    ASSERT_FALSE (lockFileOf (file).exists()) << "the holder let go";

    UserDefaults defaults (file);
    juce::StringArray told;
    defaults.onNotStored = [&told] (const juce::String& message) { told.add (message); };
    defaults.set ("Third", "3");
    ASSERT_TRUE (testing_support::pumpUntil ([&told] { return ! told.isEmpty(); }));
    EXPECT_FALSE (told[0].contains (lockFileOf (file).getFullPathName())) << told[0];
    EXPECT_FALSE (told[0].contains ("holds it")) << told[0];
    EXPECT_TRUE (told[0].contains ("waits for the lock before this one")) << told[0];
    EXPECT_TRUE (told[0].contains ("process " + juce::String (waiter) + ")")) << told[0];
    EXPECT_TRUE (told[0].contains ("is stopped")) << told[0];
    EXPECT_EQ (onDisk (file, "Third"), "");

    ASSERT_EQ (::kill (waiter, SIGCONT), 0);
    EXPECT_TRUE (testing_support::pumpUntil ([&file] { return onDisk (file, "Third") == "3" && onDisk (file, LastEnteredIPAddressUserDefaultsKey) == "10.0.0.7"; }));
    EXPECT_TRUE (endedWell (waiter));
    EXPECT_EQ (onDisk (file, kOutKey), "Out 1");
    EXPECT_EQ (told.size(), 1) << told.joinIntoString ("\n");
    EXPECT_EQ (filesBeside (file), 1) << "no lock or replacement left beside it";
}

// Under refused locks, the copy first in line runs in another PID namespace and cannot
// tell whether the maker of the lock file runs. A copy that can tell its maker is gone is
// not held a minute behind it: the dead file goes, the copy first in line goes on, and both
// changes are stored. A file whose maker runs is never taken, whoever waits behind whom.
TEST (UserDefaults, UnderRefusedLocksACopyThatCanTellALockFilesMakerIsGoneIsNotHeldBehindOneThatCannot)
{
    if (! canMakePidNamespaces())
        GTEST_SKIP() << "no PID namespace could be made (that needs root, or user namespaces)";
    const auto gone = ::fork();
    if (gone == 0)
        ::_exit (0);
    ASSERT_TRUE (endedWell (gone));

    for (const bool makerGone : { true, false })
    {
        SCOPED_TRACE (makerGone ? "its maker is gone" : "its maker runs");
        TempFolder folder;
        const auto file = defaultsFileIn (folder);
        UserDefaults (file).set (kInKey, "In 1");
        const auto lockFile = lockFileOf (file);
        ASSERT_TRUE (lockFile.replaceWithText (NamedLockFile::makerText (makerGone ? gone : ::getpid()), false, false, "\n"));
        // Young for as long as the test runs: nobody takes it over by its age.
        ASSERT_TRUE (lockFile.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::hours (1)));
        const auto lockInode = inodeOf (lockFile);
        CopiesEndedAtExit started;

        const auto blind = started (startInAnotherPidNamespace ([&file]
        {
            UserDefaults defaults (file);
            UserDefaultsTestAccess::refuseLocks (defaults);
            defaults.set (kOutKey, "Out 1");
            return storeWaiting (defaults) ? 0 : 3;
        }));
        const auto firstTurn = file.getSiblingFile (".UserDefaults.json.lock.turn-1");
        ASSERT_TRUE (testing_support::pumpUntil ([&firstTurn] { return firstTurn.existsAsFile(); })) << "the blind copy waits first in line";

        UserDefaults defaults (file);
        UserDefaultsTestAccess::refuseLocks (defaults);
        juce::StringArray told;
        defaults.onNotStored = [&told] (const juce::String& message) { told.add (message); };
        defaults.set (LastEnteredIPAddressUserDefaultsKey, "10.0.0.7");
        if (makerGone)
        {
            const bool stored = testing_support::pumpUntil ([&file] { return onDisk (file, LastEnteredIPAddressUserDefaultsKey) == "10.0.0.7"; });
            EXPECT_TRUE (stored) << "not held behind the copy that cannot tell";
        }
        else
        {
            ASSERT_TRUE (testing_support::pumpUntil ([&told] { return ! told.isEmpty(); })) << "the wait is told";
            EXPECT_TRUE (lockFile.existsAsFile() && inodeOf (lockFile) == lockInode) << "the live maker's file stays";
            EXPECT_EQ (onDisk (file, LastEnteredIPAddressUserDefaultsKey), "");
            EXPECT_EQ (onDisk (file, kOutKey), "");
            ASSERT_TRUE (lockFile.deleteFile());
            EXPECT_TRUE (testing_support::pumpUntil ([&file] { return onDisk (file, LastEnteredIPAddressUserDefaultsKey) == "10.0.0.7"; }));
        }
        EXPECT_EQ (exitCodeOf (blind), 0) << "the blind copy goes on and stores its change";
        EXPECT_EQ (onDisk (file, kOutKey), "Out 1");
        EXPECT_EQ (onDisk (file, kInKey), "In 1");
        EXPECT_EQ (filesBeside (file), 1) << "no lock, turn or replacement left beside it";
    }
}

// Moved aside by a copy in another PID namespace or on another machine (its move may still
// be under way): not cleared by a pid that names another process here, or none; such files
// go once they lie there for over a minute. A name that does not say whose it is counts as
// another's.
TEST (UserDefaults, WhatACopyOfAnotherNamespaceOrMachineMovedAsideIsNotClearedByItsPid)
{
    const auto gone = ::fork();
    if (gone == 0)
        ::_exit (0);
    ASSERT_TRUE (endedWell (gone));
    const juce::String pid (gone);

    TempFolder folder;
    const auto file = defaultsFileIn (folder);
    UserDefaults (file).set (kInKey, "In 1");
    const juce::StringArray names {
        ".UserDefaults.json.lock." + pid + ".stale",
        ".UserDefaults.json.lock." + pid + ".left",
        ".UserDefaults.json.lock.turn-3." + pid + ".stale",
        ".UserDefaults.json.lock." + pid + "@0123456789abcdef.stale",
        ".UserDefaults.json.lock.turn-3." + pid + "@0123456789abcdef.stale",
    };
    for (const auto& name : names)
        ASSERT_TRUE (file.getSiblingFile (name).replaceWithText ("pid 1\n"));

    for (const bool refused : { false, true })
    {
        SCOPED_TRACE (refused ? "locks refused" : "locks working");
        UserDefaults defaults (file);
        if (refused)
            UserDefaultsTestAccess::refuseLocks (defaults);
        defaults.set (kOutKey, refused ? "Out 2" : "Out 1");
        ASSERT_EQ (onDisk (file, kOutKey), refused ? "Out 2" : "Out 1");
        for (const auto& name : names)
            EXPECT_TRUE (file.getSiblingFile (name).existsAsFile()) << name;
    }
}
