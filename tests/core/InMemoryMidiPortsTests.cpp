// The in-memory MIDI ports that stand in for the operating system's devices.
#include "InMemoryMidiPorts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace
{
// Records each incoming note, the thread it came on and whether every call had a null source. The
// port's thread writes these under `lock`, and the tests read them under the same lock.
class Recorder : public juce::MidiInputCallback
{
public:
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            notes.push_back (message.getNoteNumber());
            threads.insert (std::this_thread::get_id());
            // This stays true only while every call has passed a null source; one call with a real
            // source makes it false for the rest of the test.
            sourceWasNull = sourceWasNull && source == nullptr;
        }
        // This is set only after the note is recorded, so a test that sees `started` knows the
        // callback is under way. `finished` comes after the optional sleep.
        started = true;
        if (slow) // a callback that takes its time, so that closing meets it under way
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        finished = true;
    }

    std::mutex lock;
    std::vector<int> notes;
    std::set<std::thread::id> threads;
    bool sourceWasNull = true;
    // These are atomic because the port's thread writes them while the test thread polls them.
    std::atomic<bool> slow { false }, started { false }, finished { false };
};

juce::MidiMessage note (int n) { return juce::MidiMessage::noteOn (1, n, (juce::uint8) 100); }
} // namespace

TEST (InMemoryMidiPorts, ListsOpensAndRefusesDevices)
{
    InMemoryMidiPorts ports;
    auto pair = ports.addDevicePair ("Synth");
    auto other = ports.addOutput ("Other");

    ASSERT_EQ (ports.getAvailableInputs().size(), 1);
    // The outputs are listed in the order they were added, the pair's output first, so "Other" is
    // at index 1.
    ASSERT_EQ (ports.getAvailableOutputs().size(), 2);
    EXPECT_EQ (ports.getAvailableOutputs()[1].name, "Other");
    EXPECT_NE (pair.input.identifier, pair.output.identifier);

    Recorder recorder;
    EXPECT_EQ (ports.openInput ("missing", recorder), nullptr);
    ports.setRefusesToOpen (other.identifier, true);
    EXPECT_EQ (ports.openOutput (other.identifier), nullptr);

    ports.removeInput (pair.input.identifier);
    EXPECT_TRUE (ports.getAvailableInputs().isEmpty());
    // Once an input is removed, its old identifier no longer opens anything.
    EXPECT_EQ (ports.openInput (pair.input.identifier, recorder), nullptr);
}

TEST (InMemoryMidiPorts, InputDeliversInOrderOnItsOwnThreadOnlyWhileStarted)
{
    InMemoryMidiPorts ports;
    auto pair = ports.addDevicePair ("Synth");
    Recorder recorder;
    auto input = ports.openInput (pair.input.identifier, recorder);
    ASSERT_NE (input, nullptr);

    ports.deliver (pair.input.identifier, note (1)); // not started: dropped
    // Waiting after each phase keeps a delivery from crossing a start or a stop, so notes 1 and 2
    // are judged apart from the 50 notes in between.
    ASSERT_TRUE (ports.waitUntilDelivered());

    input->start();
    for (int n = 10; n < 60; ++n)
        ports.deliver (pair.input.identifier, note (n));
    ASSERT_TRUE (ports.waitUntilDelivered());

    input->stop();
    ports.deliver (pair.input.identifier, note (2));
    ASSERT_TRUE (ports.waitUntilDelivered());

    const std::lock_guard<std::mutex> guard (recorder.lock);
    ASSERT_EQ (recorder.notes.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (recorder.notes[(size_t) i], 10 + i);
    EXPECT_EQ (recorder.threads.size(), 1u);
    // Exactly one thread delivered, and it was not the test's own thread.
    EXPECT_EQ (recorder.threads.count (std::this_thread::get_id()), 0u);
    EXPECT_TRUE (recorder.sourceWasNull);
}

TEST (InMemoryMidiPorts, StopWaitsForACallbackInProgress)
{
    InMemoryMidiPorts ports;
    auto pair = ports.addDevicePair ("Synth");
    auto recorder = std::make_unique<Recorder>();
    recorder->slow = true;
    auto input = ports.openInput (pair.input.identifier, *recorder);
    input->start();

    ports.deliver (pair.input.identifier, note (5));
    // The test spins until the callback has begun, so the reset below meets it in the middle of
    // its 20 ms sleep.
    while (! recorder->started)
        std::this_thread::yield();

    // Once the port is gone the callback object may go too: no call can be under way.
    input.reset();
    // If this holds, destroying the port waited for the running callback to return.
    EXPECT_TRUE (recorder->finished);
    // The recorder is heap-allocated so that it can be freed before `ports`, right after the port
    // is gone.
    recorder.reset();
    EXPECT_TRUE (ports.waitUntilDelivered());
}

TEST (InMemoryMidiPorts, OutputRecordsAndReportsEverySentMessage)
{
    InMemoryMidiPorts ports;
    auto pair = ports.addDevicePair ("Synth");
    std::vector<int> heard;
    // The listener captures `heard` by reference and hears each message as it is sent.
    ports.setSendListener (pair.output.identifier, [&] (const juce::MidiMessage& m) { heard.push_back (m.getNoteNumber()); });

    auto output = ports.openOutput (pair.output.identifier);
    ASSERT_NE (output, nullptr);
    EXPECT_TRUE (ports.isOutputOpen (pair.output.identifier));
    output->sendMessageNow (note (7));
    output->sendMessageNow (note (8));

    EXPECT_EQ (ports.getSent (pair.output.identifier).size(), 2u);
    EXPECT_EQ (heard, (std::vector<int> { 7, 8 }));
    ports.clearSent (pair.output.identifier);
    EXPECT_TRUE (ports.getSent (pair.output.identifier).empty());

    output.reset();
    // Destroying the output is what closes it.
    EXPECT_FALSE (ports.isOutputOpen (pair.output.identifier));
}
