// The user-defaults store: its file, its format and its atomic replacement.
#include "HostileJson.h"
#include "Models/UserDefaults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <sys/stat.h>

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
        { "a number that wraps beside a value", R"({"MidiInputDeviceUserDefaultsKey": "In", "n": 18446744073709580616})", false },
    };
    for (auto& document : hostile_json::documents())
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
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";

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
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";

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
