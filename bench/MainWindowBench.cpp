// The window's content as the user sees it: building the root page with its tabs and the
// first page (the overview, the only one built before it is shown), repainting the whole
// content at 1280 x 1000 with the overview shown, and showing each page from the overview
// at 1024 x 656 (the content of the window at its opening size) until it is painted: the
// first time (the page built, laid out and painted), and again, the page having been shown
// once before and the overview drawn since (whatever the window lets go of a page it does
// not show is gone).
#include "InMemoryMidiPorts.h"
#include "MainWindow.h"
#include "RootComponent.h"
#include "UI/NavigationController.h"
#include "UI/Vesk12LookAndFeel.h"
#include "Vesk12Synth.h"

#if __has_include("UI/DrawnPictures.h")
 #include "UI/DrawnPictures.h"
 #define SORVANTA_BENCH_DRAWN_PICTURES 1
#endif

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>

namespace
{
constexpr int kContentWidth = 1280;
constexpr int kContentHeight = 1000;

/** The global synth model (pages bind through it) and the application's look-and-feel. */
struct WindowSetting
{
    WindowSetting()
    {
        Vesk12Synth::createInstance (std::make_shared<InMemoryMidiPorts>());
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        juce::Typeface::clearTypefaceCache();
    }

    ~WindowSetting()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        Vesk12Synth::deleteInstance();
    }

    Vesk12LookAndFeel lookAndFeel;
};

void RootPageConstruction (benchmark::State& state)
{
    WindowSetting setting;
    for (auto _ : state)
    {
        auto root = std::make_shared<RootComponent>();
        NavigationController controller (root);
        controller.setSize (kContentWidth, kContentHeight);
        benchmark::DoNotOptimize (root->getCurrentPage());
    }
}
BENCHMARK (RootPageConstruction)->Unit (benchmark::kMillisecond);

/** The window as the application makes it at start, up to going on the desktop: its
    content built and laid out at the opening size. */
void WindowOpening (benchmark::State& state)
{
    Vesk12Synth::createInstance (std::make_shared<InMemoryMidiPorts>());
    for (auto _ : state)
    {
        MainWindow window ("Sorvanta12", false);
        benchmark::DoNotOptimize (window.getContentComponent());
    }
    Vesk12Synth::deleteInstance();
}
BENCHMARK (WindowOpening)->Unit (benchmark::kMillisecond);

void WindowContentRepaint (benchmark::State& state)
{
    WindowSetting setting;
    auto root = std::make_shared<RootComponent>();
    NavigationController controller (root);
    controller.setSize (kContentWidth, kContentHeight);
    juce::Image image (juce::Image::ARGB, kContentWidth, kContentHeight, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        controller.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (WindowContentRepaint)->Unit (benchmark::kMillisecond);

void PageShown (benchmark::State& state)
{
    constexpr int kOpeningContentWidth = 1024, kOpeningContentHeight = 656 + NavigationController::defaultTabBarHeight;
    WindowSetting setting;
    auto root = std::make_shared<RootComponent>();
    NavigationController controller (root);
    controller.setSize (kOpeningContentWidth, kOpeningContentHeight);
    juce::Image image (juce::Image::ARGB, kOpeningContentWidth, kOpeningContentHeight, true);
    // As the window paints: a page change asks for a whole paint, at whose end the pictures
    // it did not draw are let go.
    const auto paint = [&] {
        juce::Graphics g (image);
        controller.paintEntireComponent (g, true);
#if SORVANTA_BENCH_DRAWN_PICTURES
        DrawnPictures::finishWholePaint (g, controller);
#endif
    };
    const auto& pages = root->getChildElements();
    const auto page = pages.at ((std::size_t) state.range (0));
    state.SetLabel (page->getTitle().toStdString());
    controller.showElement (page);
    paint();

    for (auto _ : state)
    {
        state.PauseTiming();
        controller.showElement (pages.front());
        paint();
        state.ResumeTiming();

        controller.showElement (page);
        paint();
        benchmark::ClobberMemory();
    }
#if SORVANTA_BENCH_DRAWN_PICTURES
    // What the sweep at the end of the last showing left.
    state.counters["pictures_held_MB"] = (double) DrawnPictures::heldBytes() / (1 << 20);
#endif
}
BENCHMARK (PageShown)->DenseRange (1, 6)->Unit (benchmark::kMillisecond);

void PageFirstShown (benchmark::State& state)
{
    constexpr int kOpeningContentWidth = 1024, kOpeningContentHeight = 656 + NavigationController::defaultTabBarHeight;
    WindowSetting setting;
    juce::Image image (juce::Image::ARGB, kOpeningContentWidth, kOpeningContentHeight, true);
    const auto paint = [&image] (NavigationController& controller) {
        juce::Graphics g (image);
        controller.paintEntireComponent (g, true);
#if SORVANTA_BENCH_DRAWN_PICTURES
        DrawnPictures::finishWholePaint (g, controller);
#endif
    };
    const auto index = (std::size_t) state.range (0);
    state.SetLabel (RootComponent::pageTable().at (index).title.toStdString());

    for (auto _ : state)
    {
        // A window that has shown only the overview: the page is built by its showing.
        state.PauseTiming();
        auto root = std::make_shared<RootComponent>();
        auto controller = std::make_unique<NavigationController> (root);
        controller->setSize (kOpeningContentWidth, kOpeningContentHeight);
        paint (*controller);
        state.ResumeTiming();

        controller->showElement (root->getChildElements().at (index));
        paint (*controller);
        benchmark::ClobberMemory();

        state.PauseTiming();
        controller.reset();
        root.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (PageFirstShown)->DenseRange (1, 6)->Unit (benchmark::kMillisecond);
} // namespace
