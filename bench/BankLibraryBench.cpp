// A library of bank files, at 0, 1,000 and 5,000 files in the bank folder:
// - BankListing: walking the bank folder into its banks, as the first listing after
//   start-up (or after a change of the folder) does; BankListingKept: a listing asked for
//   again while the folder is as it was;
// - ListedBankMemory: the heap the listed banks take, per listed file that is not opened;
// - StartupToShownWindow: the application's main window built (every page) and shown;
// - PresetManagerShown: the Preset Manager tab chosen while the overview shows, until its
//   lists are laid out and painted.
// The window benchmarks need a display (scripts/bench runs under xvfb-run when there is none).
#include "InMemoryMidiPorts.h"
#include "MainWindow.h"
#include "Models/LocalPresetBank.h"
#include "ProgramData.h"
#include "RootComponent.h"
#include "UI/NavigationController.h"
#include "Vesk12Synth.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <optional>
#include <string>

namespace bank_library_bench
{
namespace
{
/** Walks again on the next listing where the code keeps a listing; nothing where every
    listing walks anyway (so the file builds against either). */
template <typename Bank>
auto forgetListing (int) -> decltype (Bank::forgetListing(), void())
{
    Bank::forgetListing();
}
template <typename Bank>
void forgetListing (long)
{
}

/** HOME pointed at a folder of its own holding the given number of bank files (named as
    duplicates are, "Pads", "Pads1", ...), for the life of the object. */
class BankLibrary
{
public:
    explicit BankLibrary (int files)
    {
        if (const char* current = std::getenv ("HOME"))
            previousHome = current;
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

        const auto folder = LocalPresetBank::_localBankDirectory();
        std::array<part_t, kProgramsPerBank> programs;
        programs.fill (defaultProgram());
        const auto image = LocalPresetBank::bankFileImage (programs);
        for (int n = 0; n < files; ++n)
            folder.getChildFile ((n == 0 ? juce::String ("Pads") : "Pads" + juce::String (n)) + ".syx")
                .replaceWithData (image.getData(), image.getSize());
        // A library that has been there a while, as a user's has: the folder last changed an hour ago.
        std::filesystem::last_write_time (folder.getFullPathName().toStdString(),
                                          std::filesystem::file_time_type::clock::now() - std::chrono::hours (1));
        forgetListing<LocalPresetBank> (0);
    }

    ~BankLibrary()
    {
        forgetListing<LocalPresetBank> (0);
        if (previousHome)
            ::setenv ("HOME", previousHome->c_str(), 1);
        else
            ::unsetenv ("HOME");
        home.deleteRecursively();
    }

private:
    juce::File home { juce::File::createTempFile ("bank-library-bench") };
    std::optional<std::string> previousHome;
    bool made = home.createDirectory().wasOk();
};

void BankListing (benchmark::State& state)
{
    BankLibrary library ((int) state.range (0));
    for (auto _ : state)
    {
        forgetListing<LocalPresetBank> (0);
        benchmark::DoNotOptimize (LocalPresetBank::listBanks());
    }
}
BENCHMARK (BankListing)->Arg (0)->Arg (1000)->Arg (5000)->Unit (benchmark::kMillisecond);

void BankListingKept (benchmark::State& state)
{
    BankLibrary library ((int) state.range (0));
    LocalPresetBank::listBanks();
    for (auto _ : state)
        benchmark::DoNotOptimize (LocalPresetBank::listBanks());
}
BENCHMARK (BankListingKept)->Arg (0)->Arg (1000)->Arg (5000)->Unit (benchmark::kMillisecond);

void ListedBankMemory (benchmark::State& state)
{
    const auto files = (int) state.range (0);
    BankLibrary library (files);
    double perFile = 0.0, total = 0.0;
    for (auto _ : state)
    {
        forgetListing<LocalPresetBank> (0);
        const auto before = ::mallinfo2().uordblks;
        auto banks = LocalPresetBank::listBanks();
        const auto after = ::mallinfo2().uordblks;
        total = (double) after - (double) before;
        perFile = files > 0 ? total / files : 0.0;
        benchmark::DoNotOptimize (banks);
    }
    state.counters["heap_MB"] = total / (1024.0 * 1024.0);
    state.counters["bytes_per_file"] = perFile;
}
// One listing of banks never made before: a bank gone leaves its block to the registry's
// weak entry, which later listings would count again.
BENCHMARK (ListedBankMemory)->Arg (0)->Arg (1000)->Arg (5000)->Iterations (1)->Unit (benchmark::kMillisecond);

/** The global synth model, as the application has it. */
struct SynthModel
{
    SynthModel() { Vesk12Synth::createInstance (std::make_shared<InMemoryMidiPorts>()); }
    ~SynthModel() { Vesk12Synth::deleteInstance(); }
};

int ignoreXError (void*, void*) { return 0; }

bool onADisplay (benchmark::State& state)
{
    // As a standalone JUCE application does: an X error the window system reports about
    // a property it does not know is no reason to stop.
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);
    if (auto* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto set = reinterpret_cast<SetHandler> (::dlsym (x11, "XSetErrorHandler")))
            set (ignoreXError);

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        return true;
    state.SkipWithError ("needs a display");
    return false;
}

void paintNow (juce::Component& window)
{
    if (auto* peer = window.getPeer())
        peer->performAnyPendingRepaintsNow();
}

void StartupToShownWindow (benchmark::State& state)
{
    if (! onADisplay (state))
        return;
    BankLibrary library ((int) state.range (0));
    SynthModel model;
    for (auto _ : state)
    {
        forgetListing<LocalPresetBank> (0); // as the first start-up of a process
        auto window = std::make_unique<MainWindow> ("Sorvanta12", true);
        paintNow (*window);
        state.PauseTiming();
        window.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        state.ResumeTiming();
    }
}
BENCHMARK (StartupToShownWindow)->Arg (0)->Arg (1000)->Arg (5000)->Unit (benchmark::kMillisecond)->Iterations (5);

void PresetManagerShown (benchmark::State& state)
{
    if (! onADisplay (state))
        return;
    BankLibrary library ((int) state.range (0));
    SynthModel model;
    MainWindow window ("Sorvanta12", true);
    auto& controller = window.getNavigationController();
    const auto pages = window.getRootComponent().getChildElements();
    paintNow (window);
    for (auto _ : state)
    {
        state.PauseTiming();
        controller.showElement (pages[0]);
        paintNow (window);
        state.ResumeTiming();
        controller.showElement (pages[1]);
        paintNow (window);
    }
}
BENCHMARK (PresetManagerShown)->Arg (0)->Arg (1000)->Arg (5000)->Unit (benchmark::kMillisecond)->Iterations (10);
} // namespace
} // namespace bank_library_bench
