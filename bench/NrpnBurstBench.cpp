// A burst of parameter changes from the instrument (a knob turned fast, a sequence of
// edits on the front panel): the NRPN controllers land in the incoming queue on the
// MIDI thread's side and one tick applies them to the image and its bindings.
#include "InMemoryMidiPorts.h"
#include "Models/Bindings.h"
#include "Vesk12Synth.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
constexpr int kBindingsPerParameter = 2; // a control on a page and its summary elsewhere
constexpr int kControllersPerChange = 4;

/** A synth model with two callback bindings on every program parameter. */
struct BoundSynth
{
    BoundSynth() : synth (std::make_shared<InMemoryMidiPorts>())
    {
        for (int number = 0; number < (int) kProgramSize; ++number)
            for (int i = 0; i < kBindingsPerParameter; ++i)
                bindings.push_back (synth.bindCallback (number, [this] (std::uint16_t v) { sink += v; }));
    }

    /** Queues the four controllers of each change as the MIDI input thread would. */
    void queueChanges (int count, int firstChange)
    {
        for (int i = 0; i < count; ++i)
        {
            const int change = firstChange + i;
            const int number = change % (int) kProgramSize;
            const int value = change % 256;
            synth.handleIncomingMidiMessage (nullptr, juce::MidiMessage (0xB0, 99, number >> 7));
            synth.handleIncomingMidiMessage (nullptr, juce::MidiMessage (0xB0, 98, number & 0x7F));
            synth.handleIncomingMidiMessage (nullptr, juce::MidiMessage (0xB0, 6, value >> 7));
            synth.handleIncomingMidiMessage (nullptr, juce::MidiMessage (0xB0, 38, value & 0x7F));
        }
    }

    Vesk12Synth synth;
    std::vector<std::shared_ptr<Binding>> bindings;
    std::uint64_t sink = 0;
};

// 10,000 incoming changes queued, then handled by the tick's work.
void IncomingNrpnBurst (benchmark::State& state)
{
    BoundSynth bound;
    const int changes = (int) state.range (0);
    int first = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        bound.queueChanges (changes, first);
        first += changes;
        state.ResumeTiming();

        bound.synth.processIncomingMessages();
    }
    benchmark::DoNotOptimize (bound.sink);
    state.SetItemsProcessed (state.iterations() * changes);
    state.counters["messages_per_s"] = benchmark::Counter ((double) state.iterations() * changes * kControllersPerChange,
                                                           benchmark::Counter::kIsRate);
}
BENCHMARK (IncomingNrpnBurst)->Arg (10000)->Unit (benchmark::kMillisecond);

// One tick of a knob turned fast: about 100 changes since the last tick, queued while
// the tick runs as the MIDI thread does. Reports the worst tick seen.
void TickWithKnobBurst (benchmark::State& state)
{
    BoundSynth bound;
    const int changesPerTick = (int) state.range (0);
    double worstMs = 0.0;
    int first = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        bound.queueChanges (changesPerTick, first);
        first += changesPerTick;
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        bound.synth.processIncomingMessages();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        worstMs = std::max (worstMs, took.count());
    }
    benchmark::DoNotOptimize (bound.sink);
    state.SetItemsProcessed (state.iterations() * changesPerTick);
    state.counters["worst_tick_ms"] = worstMs;
}
BENCHMARK (TickWithKnobBurst)->Arg (100)->Unit (benchmark::kMicrosecond);
} // namespace
