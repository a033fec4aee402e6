// The send step, the pending queue, the connection states and the input takeover.
#include "SynthTestFixture.h"

#include "AppConstants.h"

#include <atomic>
#include <thread>

using namespace synth_testing;

namespace
{
// Adds nothing to SynthFixture, so each test here runs on the fixture's model and in-memory ports.
class Link : public SynthFixture {};

// These three channel messages are told apart in the sent list: a note-on and a note-off for note
// 60 on channel 1, and a Program Change to 5 on channel 2 (status C1).
const Bytes noteOn { 0x90, 60, 100 };
const Bytes noteOff { 0x80, 60, 0 };
const Bytes programChange { 0xC1, 5 };

/** Records what reaches a takeover target, on the MIDI input thread. */
class TargetRecorder : public juce::MidiInputCallback
{
public:
    // Stores each message's bytes under the lock and clears onMidiThread if any delivery runs on
    // the message thread, so the flag stays true only while every call came from elsewhere.
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        received.push_back (bytesOf (message));
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            onMidiThread = false;
    }

    // Returns a copy taken under the lock, so the test thread can compare it while deliveries may
    // still arrive.
    std::vector<Bytes> messages() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return received;
    }

    // Starts true and can only turn false; it is atomic because the input thread writes it and the
    // test thread reads it.
    std::atomic<bool> onMidiThread { true };

private:
    // Mutable so that the const messages() can lock it.
    mutable std::mutex lock;
    std::vector<Bytes> received;
};
} // namespace

TEST_F (Link, FreshModelIsDisconnectedAndHasSentNothing)
{
    EXPECT_EQ (synth->getConnectionState(), ConnectionState::Disconnected);
    EXPECT_FALSE (synth->isConnected());
    EXPECT_FALSE (synth->isMidiInputOpen());
    EXPECT_FALSE (synth->isMidiOutputOpen());
    EXPECT_EQ (synth->getInputDeviceName(), "None");
    EXPECT_EQ (synth->getOutputDeviceName(), "None");
    EXPECT_EQ (synth->midiInterfaceTypeString(), "Disconnected");
    // These are the edge numbers of the parameter regions, and each reads 0 before any traffic.
    for (int number : { 0, 241, 300, 354, 356, 888, 889, 891, 955 })
        EXPECT_EQ (synth->getParameter (number), 0) << number;

    openPorts();
    EXPECT_EQ (synth->getInputDeviceName(), "Sorvanta12");
    EXPECT_EQ (synth->getOutputDeviceName(), "Sorvanta12");
    EXPECT_TRUE (ports->isInputStarted (device.input.identifier));
    EXPECT_TRUE (sent().empty()) << "opening ports sends nothing by itself";
}

TEST_F (Link, SendStepFollowsTheStateAndTheQueueingFlag)
{
    openPorts();

    // State 0: dropped, and never sent later either.
    synth->send (messageOf (noteOn), true);
    // Both sends are dropped in Disconnected, whatever the flag: none is queued, and none appears
    // when Connected flushes the queue later.
    synth->send (messageOf (noteOn), false);
    EXPECT_EQ (synth->getNumPendingMessages(), 0);

    // States 1 and 2: queued when allowed, sent at once when not (the handshake's own messages).
    synth->setConnectionState (ConnectionState::DeviceInquirySent);
    // The queueable noteOff waits, the unqueueable programChange leaves at once, and the noteOn
    // sent in AppNotifySent also waits, giving 2 pending and one message sent.
    synth->send (messageOf (noteOff), true);
    synth->send (messageOf (programChange), false);
    synth->setConnectionState (ConnectionState::AppNotifySent);
    synth->send (messageOf (noteOn), true);
    EXPECT_EQ (sent(), (std::vector<Bytes> { programChange }));
    EXPECT_EQ (synth->getNumPendingMessages(), 2);

    // State 3: the waiting messages leave in order, then new ones go at once.
    clearSent();
    // Entering Connected empties the queue in arrival order before the next send goes out, so
    // noteOff and noteOn precede the new programChange; channelMessagesOf keeps the check to
    // channel messages.
    synth->setConnectionState (ConnectionState::Connected);
    synth->send (messageOf (programChange), true);
    EXPECT_EQ (channelMessagesOf (sent()), (std::vector<Bytes> { noteOff, noteOn, programChange }));
    EXPECT_EQ (synth->getNumPendingMessages(), 0);
}

TEST_F (Link, DisconnectionDiscardsTheWaitingMessages)
{
    openPorts();
    synth->setConnectionState (ConnectionState::DeviceInquirySent);
    synth->send (messageOf (noteOn), true);
    synth->send (messageOf (noteOff), true);
    EXPECT_EQ (synth->getNumPendingMessages(), 2);

    // Passing through Disconnected empties the queue, so the later Connected has neither note left
    // to send.
    synth->setConnectionState (ConnectionState::Disconnected);
    synth->setConnectionState (ConnectionState::DeviceInquirySent);
    synth->setConnectionState (ConnectionState::Connected);
    for (const auto& message : sent())
    {
        EXPECT_NE (message, noteOn);
        EXPECT_NE (message, noteOff);
    }
    EXPECT_EQ (synth->getNumPendingMessages(), 0);
}

TEST_F (Link, StateChangesBroadcastOnlyRealChanges)
{
    ActionRecorder recorder (*synth);
    // Disconnected on a fresh model and the repeated DeviceInquirySent are no change, so only the
    // two real transitions are counted after the flush.
    synth->setConnectionState (ConnectionState::Disconnected);
    synth->setConnectionState (ConnectionState::DeviceInquirySent);
    synth->setConnectionState (ConnectionState::DeviceInquirySent);
    synth->setConnectionState (ConnectionState::Disconnected);
    ActionRecorder::flush();
    EXPECT_EQ (recorder.count (Vesk12SynthConnectionStateChange), 2);
}

TEST_F (Link, WithoutAnOutputMessagesGoNowhere)
{
    ASSERT_TRUE (synth->openMidiInput (device.input.identifier));
    synth->setConnectionState (ConnectionState::Connected);
    // In Connected with only the input open, the send reaches nothing and getMidiOutput stays
    // null.
    synth->send (messageOf (noteOn), false);
    EXPECT_TRUE (sent().empty());
    EXPECT_EQ (synth->getMidiOutput(), nullptr);
}

TEST_F (Link, TakeoverDivertsInputAndHoldsEveryOutgoingMessage)
{
    connect();
    TargetRecorder target;
    {
        // The takeover lasts as long as a registered handle does; after the block ends,
        // isMidiInputTakenOver is false again.
        auto handle = synth->takeOverMidiInput();
        EXPECT_TRUE (synth->isMidiInputTakenOver());

        // Moving re-registers the live handle; the target is set on the new owner.
        auto moved = std::move (handle);
        EXPECT_FALSE (handle.isRegistered());
        EXPECT_TRUE (moved.isRegistered());
        moved.setTarget (&target);

        // While input is taken over, even a send that may not queue is held, although the model is
        // connected.
        synth->send (messageOf (noteOn), false);
        EXPECT_TRUE (sent().empty());
        EXPECT_EQ (synth->getNumPendingMessages(), 1);

        // An NRPN arrives as four controllers; the target gets all four, and none is applied to
        // parameter 300.
        receive (nrpn (0, 300, 5));
        EXPECT_EQ (target.messages(), nrpn (0, 300, 5));
        EXPECT_TRUE (target.onMidiThread);
        EXPECT_EQ (synth->getParameter (300), 0) << "nothing reached the model";

        // The firmware updater's own path past the send step.
        synth->getMidiOutput()->sendMessageNow (messageOf (noteOff));
        // sendMessageNow on the output itself shows in sent() even while the send step holds
        // everything.
        EXPECT_EQ (sent(), (std::vector<Bytes> { noteOff }));
    }

    EXPECT_FALSE (synth->isMidiInputTakenOver());
    receive (nrpn (0, 300, 5));
    EXPECT_EQ (synth->getParameter (300), 5);
    // The target saw only the four controllers from the takeover; the later NRPN went to the
    // model.
    EXPECT_EQ (target.messages().size(), 4u);

    // The message held during the takeover waits for the next connection.
    EXPECT_EQ (synth->getNumPendingMessages(), 1);
    // The held noteOn outlives the takeover and leaves only once Connected is entered again.
    synth->setConnectionState (ConnectionState::AppNotifySent);
    clearSent();
    synth->setConnectionState (ConnectionState::Connected);
    EXPECT_EQ (channelMessagesOf (sent()), (std::vector<Bytes> { noteOn }));
}

TEST_F (Link, HandleOutlivingTheModelIsHarmless)
{
    auto handle = synth->takeOverMidiInput();
    synth.reset();
    EXPECT_FALSE (handle.isRegistered());
}

TEST_F (Link, SendStepIsSafeFromWorkerAndMidiThreads)
{
    connect();
    // 3 workers times 2000 queueable sends make 6000 note-ons, which must each arrive exactly
    // once.
    constexpr int kWorkers = 3;
    constexpr int kSendsPerWorker = 2000;
    std::atomic<bool> go { false };
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back ([&, w] {
            while (! go.load()) std::this_thread::yield();
            for (int i = 0; i < kSendsPerWorker; ++i)
                synth->send (juce::MidiMessage (0x90 | w, i & 0x7F, 1), true);
        });

    // Meanwhile the message thread flips the link and the MIDI thread delivers.
    go = true;
    for (int round = 0; round < 200; ++round)
    {
        ports->deliver (device.input.identifier, messageOf (noteOn));
        // Rounds 0, 3, 6 and so on drop to AppNotifySent and the others go to Connected, so the
        // queueing and the flushing keep alternating under the workers.
        synth->setConnectionState (round % 3 == 0 ? ConnectionState::AppNotifySent : ConnectionState::Connected);
        // In rounds 0, 50, 100 and 150, input is taken over until the block ends.
        if (round % 50 == 0)
        {
            auto handle = synth->takeOverMidiInput();
            synth->processIncomingMessages();
        }
        synth->processIncomingMessages();
    }
    for (auto& t : workers)
        t.join();

    // After the joins, one more pass into Connected sends whatever the last rounds still held.
    synth->setConnectionState (ConnectionState::AppNotifySent);
    synth->setConnectionState (ConnectionState::Connected);
    EXPECT_EQ (synth->getNumPendingMessages(), 0);
    EXPECT_EQ ((int) channelMessagesOf (sent()).size(), kWorkers * kSendsPerWorker) << "nothing lost, nothing doubled";
}
