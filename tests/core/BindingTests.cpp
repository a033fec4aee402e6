// Callback bindings and the edit-buffer name bindings made on connection.
#include "SynthTestFixture.h"

#include "AppConstants.h"
#include "Models/Logging.h"

using namespace synth_testing;

namespace
{
// An empty subclass, so these tests run under their own suite name with the synth fixture's setup.
class Bindings : public SynthFixture {};
} // namespace

TEST_F (Bindings, CallbackGetsTheCurrentValueAtOnceAndEveryChangeWithoutSending)
{
    connect();
    synth->setParameter (37, 37, false);
    clearSent();

    std::vector<std::uint16_t> seen;
    // The binding pushes the parameter's current value at once, so seen already holds 37 before
    // any change is made.
    auto binding = synth->bindCallback (37, [&] (std::uint16_t v) { seen.push_back (v); });
    EXPECT_EQ (seen, (std::vector<std::uint16_t> { 37 })) << "pushed before the factory returns";

    synth->setParameter (37, 11, false);
    // A value arriving from the instrument as an NRPN reaches the callback the same way a local
    // set does, including values above 127.
    receive (nrpn (0, 37, 300));
    EXPECT_EQ (seen, (std::vector<std::uint16_t> { 37, 11, 300 }));
    EXPECT_TRUE (sent().empty()) << "a binding never sends back what it is told";
}

TEST_F (Bindings, DroppingTheLastPointerUnregisters)
{
    int calls = 0;
    auto binding = synth->bindCallback (5, [&] (std::uint16_t) { ++calls; });
    auto copy = binding;
    binding.reset();
    synth->setParameter (5, 1, false);
    // Two calls: the initial push made when binding, then the set, which still arrives through the
    // copy.
    EXPECT_EQ (calls, 2) << "still held by the copy";

    copy.reset();
    synth->setParameter (5, 2, false);
    synth->notifyParameterListeners (5);
    // Once the last pointer is gone, neither a set nor an explicit notify reaches the callback, so
    // the count stays at 2.
    EXPECT_EQ (calls, 2);
}

TEST_F (Bindings, OutOfSpaceBindingIsDeliveredNothing)
{
    testing_support::CapturingLogger logger;
    int calls = 0;
    // Parameter 500 lies outside the parameter space: the callback never runs, not even for the
    // initial push.
    auto binding = synth->bindCallback (500, [&] (std::uint16_t) { ++calls; });
    synth->notifyParameterListeners (500);
    synth->setParameter (500, 3, false);
    EXPECT_EQ (calls, 0);
    EXPECT_FALSE (logger.lines().isEmpty()) << "the lookup reports the number";
}

TEST_F (Bindings, BindingDestroyedByAnotherBindingsCallbackIsNotCalled)
{
    std::shared_ptr<Binding> victim;
    int victimCalls = 0;
    auto killer = synth->bindCallback (9, [&] (std::uint16_t v) { if (v == 1) victim.reset(); });
    victim = synth->bindCallback (9, [&] (std::uint16_t) { ++victimCalls; });
    // Reset because binding the victim already called it once with the current value.
    victimCalls = 0;

    synth->setParameter (9, 1, false);
    EXPECT_EQ (victim, nullptr);
    EXPECT_EQ (victimCalls, 0);
}

TEST_F (Bindings, NameBindingsBroadcastOncePerNameByteChangeAfterReconnections)
{
    openPorts();
    for (int i = 0; i < 3; ++i)
    {
        synth->setConnectionState (ConnectionState::Connected);
        synth->setConnectionState (ConnectionState::DeviceInquirySent);
    }
    synth->setConnectionState (ConnectionState::Connected);
    // Flushes the broadcasts queued by the connections, so the recorder counts only those caused
    // by the sets below.
    ActionRecorder::flush();

    ActionRecorder recorder (*synth);
    synth->setParameter (223, 'A', false);
    synth->setParameter (238, 'Z', false);
    synth->setParameter (222, 1, false); // not a name byte
    ActionRecorder::flush();

    // Two name-byte changes give two broadcasts, however many times the connection was remade.
    EXPECT_EQ (recorder.count (Vesk12SynthEditBufferPresetNameChanged), 2);
}

TEST_F (Bindings, ConnectingBroadcastsTheNameSixteenTimes)
{
    openPorts();
    ActionRecorder recorder (*synth);
    synth->setConnectionState (ConnectionState::Connected);
    ActionRecorder::flush();
    EXPECT_EQ (recorder.count (Vesk12SynthEditBufferPresetNameChanged), 16);
    EXPECT_EQ (recorder.count (Vesk12SynthConnectionStateChange), 1);
}
