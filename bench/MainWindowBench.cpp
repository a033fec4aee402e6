// The window's content as the user sees it: building the root page with every page and
// its bindings, and repainting the whole content at 1280 x 1000 with the first page shown
// (the overview, once it is built: then this is the overview's full repaint).
#include "InMemoryMidiPorts.h"
#include "RootComponent.h"
#include "UI/NavigationController.h"
#include "UI/Vesk12LookAndFeel.h"
#include "Vesk12Synth.h"

#include <benchmark/benchmark.h>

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
} // namespace
