// Starts the real application (and the same application against the emulated instrument)
// under the test run's X display with a temporary HOME, waits for its window, asks it to
// quit with SIGINT and checks that it ends cleanly.
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <csignal>
#include <fcntl.h>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

#ifdef SORVANTA_APP_BINARY

namespace
{
juce::String runAndRead (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return {};
    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (20000);
    return output;
}

/** Width and height of the window named Sorvanta12 that the given process opened, or {0,0}.
    Other display tests open windows of that name on the same display at the same time. */
std::pair<int, int> findApplicationWindow (pid_t process)
{
    const auto ids = juce::StringArray::fromLines (runAndRead ({ "xdotool", "search", "--all", "--pid", juce::String (process),
                                                                 "--name", "^Sorvanta12$" }).trim());
    if (ids.isEmpty() || ids[0].isEmpty())
        return { 0, 0 };
    const auto info = runAndRead ({ "xwininfo", "-id", ids[0] }).toStdString();
    static const std::regex width (R"re(Width:\s*(\d+))re"), height (R"re(Height:\s*(\d+))re");
    std::smatch w, h;
    if (std::regex_search (info, w, width) && std::regex_search (info, h, height))
        return { std::stoi (w[1].str()), std::stoi (h[1].str()) };
    return { 0, 0 };
}

/** Runs the application with HOME (and XDG_CONFIG_HOME below it) in the given folder. */
void startWaitForTheWindowAndQuit (const char* binary, const testing_support::TempFolder& home)
{
    ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty())
        << "the display tests run under xvfb-run";

    const auto errorFile = home.get().getChildFile ("stderr.txt");

    const pid_t child = ::fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        ::setenv ("HOME", home.get().getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", home.get().getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        const int fd = ::open (errorFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
            ::dup2 (fd, STDERR_FILENO);
        ::execl (binary, binary, "--some-ignored-argument", (char*) nullptr);
        ::_exit (127);
    }

    std::pair<int, int> size { 0, 0 };
    const bool appeared = testing_support::pumpUntil ([&] {
        // The window may be mapped at a transient size before its bounds are applied.
        size = findApplicationWindow (child);
        return size.first == 1024 && size.second == 700;
    }, 60000);

    EXPECT_TRUE (appeared) << "no window titled Sorvanta12";
    EXPECT_EQ (size.first, 1024);
    EXPECT_EQ (size.second, 700);

    ::kill (child, SIGINT);

    int status = -1;
    bool exited = false;
    testing_support::pumpUntil ([&] {
        exited = ::waitpid (child, &status, WNOHANG) == child;
        return exited;
    }, 60000);

    if (! exited)
    {
        ::kill (child, SIGKILL);
        ::waitpid (child, &status, 0);
        FAIL() << "the application did not quit on SIGINT";
    }

    ASSERT_TRUE (WIFEXITED (status)) << "ended by signal " << (WIFSIGNALED (status) ? WTERMSIG (status) : 0);
    EXPECT_EQ (WEXITSTATUS (status), 0);
    EXPECT_FALSE (errorFile.loadFileAsString().contains ("Leaked objects")) << errorFile.loadFileAsString();
    EXPECT_FALSE (findApplicationWindow (child).first > 0) << "the window is still there";
}
} // namespace

TEST (ApplicationSmoke, StartsWithItsWindowAndQuitsCleanlyOnInterrupt)
{
    testing_support::TempFolder home;
    startWaitForTheWindowAndQuit (SORVANTA_APP_BINARY, home);
}

#ifdef SORVANTA_EMULATED_APP_BINARY
TEST (ApplicationSmoke, AgainstTheEmulatedInstrumentStartsAndQuitsCleanlyOnInterrupt)
{
    testing_support::TempFolder home;
    startWaitForTheWindowAndQuit (SORVANTA_EMULATED_APP_BINARY, home);
}

TEST (ApplicationSmoke, TheEmulatedApplicationLeavesTheUsersSettingsAlone)
{
    const juce::String saved = "{\r\n  \"MidiInputDeviceUserDefaultsKey\": \"Desk Interface\",\r\n"
                               "  \"MidiOutputDeviceUserDefaultsKey\": \"Desk Interface\"\r\n}\r\n";
    for (const bool userHasSettings : { false, true })
    {
        SCOPED_TRACE (userHasSettings ? "settings saved by the application" : "no settings yet");
        testing_support::TempFolder home;
        const auto settings = home.get().getChildFile (".config/SORVANTA12/UserDefaults.json"); // the user's own
        if (userHasSettings)
        {
            ASSERT_TRUE (settings.getParentDirectory().createDirectory() && settings.replaceWithText (saved));
        }

        startWaitForTheWindowAndQuit (SORVANTA_EMULATED_APP_BINARY, home);

        EXPECT_EQ (settings.existsAsFile(), userHasSettings);
        if (userHasSettings)
        {
            EXPECT_EQ (settings.loadFileAsString(), saved);
        }
    }
}
#endif

#endif
