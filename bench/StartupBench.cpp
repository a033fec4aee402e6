// What the user feels of the application as a whole, side by side with a bare JUCE window
// of the same size: the time from exec to the first painted window, the peak resident
// memory, the CPU used while the window sits idle for 10 s, the peak resident memory once
// every page has been shown and painted, and the peak and current resident memory once every
// page and the panel of every effect type have been shown and painted and the overview shown
// again (current: at the end of the idle time).
//
// Each measurement runs in a fresh child process of this program (so start-up and peak
// memory are the process's own), started as a real JUCE application. The parent notes the
// monotonic clock just before it spawns the child, and the child reports the clock once
// its window has painted, so the time includes loading the program. Run it on a display
// (or under xvfb-run):
//
//     sorvanta_startup_bench [--runs N] [--idle-seconds S]
//
// The application child is the shipped application object (VESK12Application) on the
// operating system's MIDI ports, with HOME pointed at a temporary folder.
#include "Effects/EffectModel.h"
#include "Effects/EffectModels.h"
#include "MainWindow.h"
#include "RootComponent.h"
#include "UI/NavigationController.h"
#include "UI/QueuedWindowEventsDispatcher.h"
#include "VESK12Application.h"
#include "Vesk12Synth.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 700;
constexpr int kDefaultRuns = 5;
constexpr int kDefaultIdleSeconds = 10;

int idleSeconds = kDefaultIdleSeconds;

double nowMs()
{
    return std::chrono::duration<double, std::milli> (Clock::now().time_since_epoch()).count();
}

/** Paints what waits to be painted now, once the window system's answer to the window's
    mapping (its Expose) is in: as a start paints on its own, where that answer comes before
    the first paint. Painted before it, the window would be painted whole a second time when
    it arrives, and that paint would count as idling. */
void paintPendingNow (juce::Component& window)
{
    QueuedWindowEventsDispatcher::dispatchEventsGivenSoFar();
    if (auto* peer = window.getPeer())
        peer->performAnyPendingRepaintsNow();
}

double cpuSeconds()
{
    rusage usage {};
    ::getrusage (RUSAGE_SELF, &usage);
    auto seconds = [] (const timeval& t) { return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_usec) / 1e6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

long peakResidentKilobytes()
{
    rusage usage {};
    ::getrusage (RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long currentResidentKilobytes()
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::atol (line.c_str() + 6);
    return 0;
}

/** Paints the first top-level window at once, measures, idles, prints one line
    "<monotonic ms at first paint> <peak KB> <idle CPU %> <current KB>" and quits. */
class Measurement : private juce::Timer
{
public:
    void windowShown()
    {
        if (auto* window = juce::TopLevelWindow::getTopLevelWindow (0))
            paintPendingNow (*window);

        paintedAtMs = nowMs();
        startIdling();
    }

    void startIdling()
    {
        idleStartCpu = cpuSeconds();
        idleStart = Clock::now();
        startTimer (idleSeconds * 1000);
    }

private:
    void timerCallback() override
    {
        stopTimer();
        const double wall = std::chrono::duration<double> (Clock::now() - idleStart).count();
        const double idleCpuPercent = 100.0 * (cpuSeconds() - idleStartCpu) / wall;
        std::printf ("%.3f %ld %.2f %ld\n", paintedAtMs, peakResidentKilobytes(), idleCpuPercent, currentResidentKilobytes());
        std::fflush (stdout);
        juce::JUCEApplicationBase::quit();
    }

    double paintedAtMs = 0.0, idleStartCpu = 0.0;
    Clock::time_point idleStart;
};

/** What the measured application does before it idles. */
enum class Tour
{
    none,
    everyPage,  // each page shown and painted once, as a tab click would
    everyEffect // every page, then the effects page with slot 1 given every effect type in turn, then the overview
};

/** The shipped application, measured, after its tour. */
class MeasuredApplication : public VESK12Application
{
public:
    explicit MeasuredApplication (Tour tourToTake) : tour (tourToTake) {}

    void initialise (const juce::String& commandLine) override
    {
        VESK12Application::initialise (commandLine);
        measurement.windowShown();
        if (auto* window = getMainWindow(); window != nullptr && tour != Tour::none)
        {
            showEveryPage (*window);
            if (tour == Tour::everyEffect)
                showEveryEffect (*window);
            measurement.startIdling();
        }
    }

private:
    /** Painted into an image as well: the peer may leave a page's repaint to a later
        message, and the page must have drawn its pictures once. */
    static void paintNow (MainWindow& window)
    {
        juce::Image canvas (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
        juce::Graphics g (canvas);
        window.paintEntireComponent (g, true);
        paintPendingNow (window);
    }

    static void showEveryPage (MainWindow& window)
    {
        auto& controller = window.getNavigationController();
        const auto pages = window.getRootComponent().getChildElements();
        for (const auto& page : pages)
        {
            controller.showElement (page);
            paintNow (window);
        }
        controller.showElement (pages.front());
        paintPendingNow (window);
    }

    /** Slot 1's type is set in the model without sending it, as a type from the instrument
        arrives, so each panel is made and shown as the user would see it. */
    static void showEveryEffect (MainWindow& window)
    {
        auto& controller = window.getNavigationController();
        const auto pages = window.getRootComponent().getChildElements();
        for (const auto& page : pages)
            if (page->getTitle() == "Effects")
                controller.showElement (page);

        if (auto* synth = Vesk12Synth::getInstance())
        {
            for (int type = fxNone + 1; type < effectTypeCount; ++type)
            {
                synth->setParameter (EffectParameterNumbers::type (0), (std::uint16_t) type, false);
                paintNow (window);
            }
        }
        controller.showElement (pages.front());
        paintNow (window);
    }

    Tour tour;
    Measurement measurement;
};

/** A document window of the same size with nothing in it. */
class BareApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Bare"; }
    const juce::String getApplicationVersion() override { return "1"; }

    void initialise (const juce::String&) override
    {
        // As JUCE's own application template makes its window, and as ours is made: the
        // title bar chosen before the window is on the desktop (choosing it afterwards makes
        // the native window twice).
        window = std::make_unique<juce::DocumentWindow> ("Bare", juce::Colours::lightgrey, juce::DocumentWindow::allButtons, false);
        window->setUsingNativeTitleBar (true);
        window->setResizable (true, true);
        window->centreWithSize (kWindowWidth, kWindowHeight);
        window->addToDesktop();
        window->setVisible (true);
        measurement.windowShown();
    }

    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<juce::DocumentWindow> window;
    Measurement measurement;
};

juce::JUCEApplicationBase* createMeasuredApplication() { return new MeasuredApplication (Tour::none); }
juce::JUCEApplicationBase* createEveryPageApplication() { return new MeasuredApplication (Tour::everyPage); }
juce::JUCEApplicationBase* createEveryEffectApplication() { return new MeasuredApplication (Tour::everyEffect); }
juce::JUCEApplicationBase* createBareApplication() { return new BareApplication(); }

//==============================================================================
struct Result
{
    double startupMs = 0.0;
    long peakKb = 0;
    double idleCpuPercent = 0.0;
    long currentKb = 0;
};

/** Runs this program again as a child in the given mode and reads its line. */
bool runChild (const char* mode, const std::string& home, Result& result)
{
    int pipeFds[2];
    if (::pipe (pipeFds) != 0)
        return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose (&actions, pipeFds[0]);

    std::vector<std::string> env { "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config" };
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp (*e, "HOME=", 5) != 0 && std::strncmp (*e, "XDG_CONFIG_HOME=", 16) != 0)
            env.emplace_back (*e);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    char self[] = "/proc/self/exe";
    std::string modeArgument = mode;
    char idleFlag[] = "--idle-seconds";
    std::string idleValue = std::to_string (idleSeconds);
    char* argv[] = { self, modeArgument.data(), idleFlag, idleValue.data(), nullptr };

    pid_t child = 0;
    const double spawnedAtMs = nowMs();
    const int spawned = ::posix_spawn (&child, "/proc/self/exe", &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy (&actions);
    ::close (pipeFds[1]);
    if (spawned != 0)
    {
        ::close (pipeFds[0]);
        return false;
    }

    std::string output;
    char buffer[256];
    for (ssize_t n; (n = ::read (pipeFds[0], buffer, sizeof (buffer))) > 0;)
        output.append (buffer, static_cast<std::size_t> (n));
    ::close (pipeFds[0]);

    int status = 0;
    ::waitpid (child, &status, 0);
    if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
        return false;

    // The last line is ours (JUCE prints its version first).
    const auto lineStart = output.find_last_of ('\n', output.size() >= 2 ? output.size() - 2 : 0);
    const auto line = output.substr (lineStart == std::string::npos ? 0 : lineStart + 1);
    double paintedAtMs = 0.0;
    if (std::sscanf (line.c_str(), "%lf %ld %lf %ld", &paintedAtMs, &result.peakKb, &result.idleCpuPercent, &result.currentKb) != 4)
        return false;
    result.startupMs = paintedAtMs - spawnedAtMs;
    return true;
}

template <typename Field>
double median (std::vector<Result> results, Field field)
{
    std::vector<double> values;
    for (const auto& r : results)
        values.push_back (static_cast<double> (r.*field));
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main (int argc, char* argv[])
{
    int runs = kDefaultRuns;
    const char* childMode = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max (1, std::atoi (argv[++i]));
        else if (arg == "--idle-seconds" && i + 1 < argc)
            idleSeconds = std::max (1, std::atoi (argv[++i]));
        else if (arg == "--bare" || arg == "--application" || arg == "--every-page" || arg == "--every-effect")
            childMode = argv[i];
    }

    if (childMode != nullptr)
    {
        const std::string mode = childMode;
        juce::JUCEApplicationBase::createInstance = mode == "--bare"           ? &createBareApplication
                                                    : mode == "--every-page"   ? &createEveryPageApplication
                                                    : mode == "--every-effect" ? &createEveryEffectApplication
                                                                               : &createMeasuredApplication;
        const char* noArguments[] = { argv[0] };
        return juce::JUCEApplicationBase::main (1, noArguments);
    }

    char homeTemplate[] = "/tmp/sorvanta-startup-XXXXXX";
    const char* home = ::mkdtemp (homeTemplate);
    if (home == nullptr)
        return 1;

    std::vector<Result> bare, application, everyPage, everyEffect;
    for (int run = 0; run < runs; ++run)
    {
        Result b, a, e, f;
        if (! runChild ("--bare", home, b) || ! runChild ("--application", home, a) || ! runChild ("--every-page", home, e)
            || ! runChild ("--every-effect", home, f))
        {
            std::fprintf (stderr, "a measuring child failed (is there a display?)\n");
            return 1;
        }
        bare.push_back (b);
        application.push_back (a);
        everyPage.push_back (e);
        everyEffect.push_back (f);
    }

    const double bareStart = median (bare, &Result::startupMs), appStart = median (application, &Result::startupMs);
    const double bareMem = median (bare, &Result::peakKb), appMem = median (application, &Result::peakKb);
    const double bareCpu = median (bare, &Result::idleCpuPercent), appCpu = median (application, &Result::idleCpuPercent);
    const double everyPageMem = median (everyPage, &Result::peakKb);
    const double bareCurrent = median (bare, &Result::currentKb);
    const double everyEffectPeak = median (everyEffect, &Result::peakKb);
    const double everyEffectCurrent = median (everyEffect, &Result::currentKb);
    constexpr double kbPerMiB = 1024.0;

    std::printf ("Medians of %d runs, window %d x %d, idle %d s\n", runs, kWindowWidth, kWindowHeight, idleSeconds);
    std::printf ("| %-52s | %16s | %10s | %6s |\n", "", "bare JUCE window", "Sorvanta12", "ratio");
    std::printf ("|%s|%s|%s|%s|\n", std::string (54, '-').c_str(), std::string (18, '-').c_str(),
                 std::string (12, '-').c_str(), std::string (8, '-').c_str());
    std::printf ("| %-52s | %14.3f s | %8.3f s | %5.2fx |\n", "time from exec to the first painted window", bareStart / 1000.0,
                 appStart / 1000.0, appStart / bareStart);
    std::printf ("| %-52s | %12.1f MiB | %6.1f MiB | %5.2fx |\n", "peak resident memory", bareMem / kbPerMiB,
                 appMem / kbPerMiB, appMem / bareMem);
    std::printf ("| %-52s | %14.2f %% | %8.2f %% | %5.2fx |\n", "idle CPU (of one core)", bareCpu, appCpu,
                 bareCpu > 0.0 ? appCpu / bareCpu : 0.0);
    std::printf ("| %-52s | %12.1f MiB | %6.1f MiB | %5.2fx |\n", "peak resident memory, every page shown once",
                 bareMem / kbPerMiB, everyPageMem / kbPerMiB, everyPageMem / bareMem);
    std::printf ("| %-52s | %12.1f MiB | %6.1f MiB | %5.2fx |\n", "peak resident memory, every page and effect panel",
                 bareMem / kbPerMiB, everyEffectPeak / kbPerMiB, everyEffectPeak / bareMem);
    std::printf ("| %-52s | %12.1f MiB | %6.1f MiB | %5.2fx |\n", "current resident memory, back on the overview",
                 bareCurrent / kbPerMiB, everyEffectCurrent / kbPerMiB, everyEffectCurrent / bareCurrent);
    return 0;
}
