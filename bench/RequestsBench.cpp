// Fetching a whole flash bank (128 program dumps, 37,248 bytes) from the emulated
// instrument over in-memory ports with no link delay, and the model's own work for
// those dumps. The first shows what bounds a fetch when the link costs nothing; the
// second is the code's share of it.
#include "EmulatedInstrument.h"
#include "InMemoryMidiPorts.h"
#include "SysexMessages.h"
#include "Vesk12Synth.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <future>
#include <stdexcept>

namespace
{
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr std::uint8_t kBank = 3;
constexpr double kBankBytesOnTheWire = (double) (kProgramsPerBank * kProgramDumpLength);
constexpr double kDinMidiBytesPerSecond = 31250.0 / 10.0; // 10 bits a byte on the wire

/** Runs the message loop until the condition holds; false after 30 s. */
template <typename Condition>
bool pumpUntil (Condition condition)
{
    const auto deadline = Clock::now() + std::chrono::seconds (30);
    while (! condition())
    {
        if (Clock::now() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    return true;
}

/** A synth model connected to the emulated instrument, the burst answered. */
struct ConnectedModel
{
    ConnectedModel()
    {
        const auto devices = instrument.getDevices();
        if (! synth.openMidiInput (devices.input.identifier) || ! synth.openMidiOutput (devices.output.identifier))
            throw std::runtime_error ("ports did not open");
        synth.startHandshake();
        if (! pumpUntil ([&] { return synth.isConnected(); }))
            throw std::runtime_error ("no connection");
        settle();
    }

    void settle()
    {
        ports->waitUntilDelivered();
        pumpUntil ([&] { return synth.getNumIncomingMessages() == 0; });
    }

    std::shared_ptr<InMemoryMidiPorts> ports = std::make_shared<InMemoryMidiPorts>();
    EmulatedInstrument instrument { ports };
    Vesk12Synth synth { ports };
};

template <typename T>
bool isReady (const std::future<T>& future)
{
    return future.wait_for (std::chrono::seconds (0)) == std::future_status::ready;
}

// From the request to the joined future's completion, in three parts: the link (all
// 128 dumps handed to the model's input), the wait for the tick that handles them
// (seen through a single request of the bank's last program, made behind the bank
// request and fulfilled by the same tick without a worker), and the continuation
// worker that joins the 128 futures.
void FetchWholeBankFromEmulator (benchmark::State& state)
{
    ConnectedModel model;
    double linkMs = 0.0, tickMs = 0.0, totalMs = 0.0, worstMs = 0.0;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        auto whole = model.synth.getAllFlashPresetDataForBank (kBank, {});
        auto last = model.synth.getFlashPresetData (kBank, kProgramsPerBank - 1);
        model.ports->waitUntilDelivered(); // the emulator answers while it is sent to
        const auto delivered = Clock::now();
        pumpUntil ([&] { return isReady (last); });
        const auto handled = Clock::now();
        pumpUntil ([&] { return isReady (whole); });
        const auto done = Clock::now();
        whole.get();

        const auto took = Milliseconds (done - start).count();
        linkMs += Milliseconds (delivered - start).count();
        tickMs += Milliseconds (handled - delivered).count();
        totalMs += took;
        worstMs = std::max (worstMs, took);
        state.SetIterationTime (took / 1000.0);
    }

    const auto n = (double) state.iterations();
    state.counters["link_ms"] = linkMs / n;
    state.counters["tick_wait_ms"] = tickMs / n;
    state.counters["join_ms"] = (totalMs - linkMs - tickMs) / n;
    state.counters["worst_ms"] = worstMs;
    state.counters["din_midi_link_ms"] = kBankBytesOnTheWire / kDinMidiBytesPerSecond * 1000.0;
}
BENCHMARK (FetchWholeBankFromEmulator)->UseManualTime()->Unit (benchmark::kMillisecond)->MinTime (2.0);

// The model's work for one bank: 128 program dumps waiting in the incoming queue,
// handled as one tick does (unpack, upgrade, sanitise, store, tell the bank, fulfil
// the waiting requests).
void HandleWholeBankOfDumps (benchmark::State& state)
{
    ConnectedModel model;
    std::vector<juce::MidiMessage> dumps;
    model.instrument.withEmulator ([&] (InstrumentEmulator& e) {
        for (std::uint8_t p = 0; p < kProgramsPerBank; ++p)
            dumps.push_back (createProgramDump (0, kBank, p, e.state().program (kBank, p)));
    });

    // Nothing answers the requests made here: the dumps below fulfil them.
    model.instrument.withEmulator ([] (InstrumentEmulator& e) { e.setSilent (true); });

    for (auto _ : state)
    {
        state.PauseTiming();
        auto whole = model.synth.getAllFlashPresetDataForBank (kBank, {});
        for (const auto& dump : dumps)
            model.synth.handleIncomingMidiMessage (nullptr, dump);
        state.ResumeTiming();

        model.synth.processIncomingMessages();

        state.PauseTiming();
        pumpUntil ([&] { return isReady (whole); });
        whole.get();
        state.ResumeTiming();
    }
    state.SetItemsProcessed (state.iterations() * (std::int64_t) kProgramsPerBank);
}
BENCHMARK (HandleWholeBankOfDumps)->Unit (benchmark::kMicrosecond);
} // namespace
