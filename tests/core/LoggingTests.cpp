/*
 * Checks the logging entry points, the VESK_LOG macro and logMessage, through the lines a
 * CapturingLogger collects. It covers which levels write, the shape of a written line (thread
 * name, timestamp, trimmed source path and line number, formatted message), how logPathText trims
 * a path, and what happens when a message formats to nothing.
 */
#include "Models/Logging.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <regex>

using testing_support::CapturingLogger;

namespace
{
// "main: Mon Dec 14 05:54:07 2026 [Models/Foo.cpp:42] message"
const std::regex linePattern (R"(^([^:]+): (\w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4} )\[([^\]]*):(\d+)\] (.*)$)");
} // namespace

TEST (Logging, DisabledLevelsWriteNothingAndEvaluateNothing)
{
    CapturingLogger logger;
    int evaluated = 0;
    auto sideEffect = [&] { return ++evaluated; };

    // None of these levels carries the error bit, and 0 checks that no bits at all also writes
    // nothing; each level goes through both the macro and the plain function.
    for (int level : { (int) LogWarning, (int) LogInfo, (int) LogDebug, (int) LogVerbose, 0 })
    {
        VESK_LOG (level, "Test::disabled", "value %d", sideEffect());
        logMessage (level, "Test::disabled", __FILE__, __LINE__, "value %d", 1);
    }

    EXPECT_TRUE (logger.lines().isEmpty());
    EXPECT_EQ (evaluated, 0) << "the macro must not evaluate arguments of a disabled level";
}

TEST (Logging, ErrorLineOnMessageThreadHasTheStatedShape)
{
    CapturingLogger logger;
    logMessage (LogError, "Vesk12Synth::setParameter", "/home/dev/proj/Source/Models/Vesk12Synth.cpp", 42,
                "Invalid value 0x%x received for NRPN %d", 0xff, 17);

    const auto lines = logger.lines();
    ASSERT_EQ (lines.size(), 1);
    const auto line = lines[0].toStdString();
    std::smatch match;
    ASSERT_TRUE (std::regex_match (line, match, linePattern)) << line;
    EXPECT_EQ (match[1].str(), "main");
    // Group 2 is the timestamp with its trailing space: "Mon Dec 14 05:54:07 2026" is 24
    // characters, plus the space makes 25.
    EXPECT_EQ (match[2].str().size(), 25u);
    // Only the part after the last Source folder is kept, so
    // "/home/dev/proj/Source/Models/Vesk12Synth.cpp" becomes "Models/Vesk12Synth.cpp".
    EXPECT_EQ (match[3].str(), "Models/Vesk12Synth.cpp");
    EXPECT_EQ (match[4].str(), "42");
    EXPECT_EQ (match[5].str(), "Invalid value 0xff received for NRPN 17");
}

TEST (Logging, LevelWithErrorBitAmongOthersIsWritten)
{
    CapturingLogger logger;
    // Levels are bit flags: a value with the error bit set is written, whatever other bits it
    // carries.
    VESK_LOG (LogError | LogWarning, "Test::both", "both bits");
    ASSERT_EQ (logger.lines().size(), 1);
    EXPECT_TRUE (logger.lines()[0].endsWith ("] both bits"));
}

TEST (Logging, LineFromAJuceThreadCarriesTheThreadName)
{
    CapturingLogger logger;

    struct Scanner : juce::Thread
    {
        Scanner() : juce::Thread ("DeviceCheckThread") {}
        void run() override { VESK_LOG (LogError, "Scanner::run", "from the scan"); }
    } scanner;

    scanner.startThread();
    // The line is checked only once the thread has ended, waiting at most 20 s.
    ASSERT_TRUE (scanner.waitForThreadToExit (20000));

    const auto lines = logger.lines();
    ASSERT_EQ (lines.size(), 1);
    // The text before ": " is the name the juce::Thread was given, where the message thread gives
    // "main".
    EXPECT_TRUE (lines[0].startsWith ("DeviceCheckThread: ")) << lines[0];
}

TEST (Logging, PathTextFollowsTheLastSourceFolder)
{
    struct Case { const char* path; const char* expected; };
    const Case cases[] = {
        { "/work/main/Source/Vesk12Synth.cpp",               "Vesk12Synth.cpp" },
        { "/work/main/Source/Models/UserDefaults.cpp",       "Models/UserDefaults.cpp" },
        { "C:\\dev\\Sorvanta\\Source\\Models\\Binding.cpp",  "Models\\Binding.cpp" },
        { "/a/Source/b/Source/Tabs/Page.cpp",                "Tabs/Page.cpp" },
        { "Source/Main.cpp",                                 "Main.cpp" },
        { "/no/such/folder/file.cpp",                        "/no/such/folder/file.cpp" },
        { "/a/MySource/file.cpp",                            "/a/MySource/file.cpp" },
        { "/a/Sources/file.cpp",                             "/a/Sources/file.cpp" },
    };

    for (const auto& c : cases)
        EXPECT_STREQ (logPathText (c.path), c.expected) << c.path;
}

TEST (Logging, EmptyMessageGoesToStandardErrorOnly)
{
    CapturingLogger logger;
    ::testing::internal::CaptureStderr();
    // "%s" with "" formats to an empty message.
    logMessage (LogError, "Test::empty", __FILE__, __LINE__, "%s", "");
    const auto err = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE (logger.lines().isEmpty());
    // An empty message writes no line; standard error reports the format string instead.
    EXPECT_EQ (err, "Error generating log message with format: %s\n");
}
