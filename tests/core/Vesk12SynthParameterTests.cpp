// The parameter image, NRPN transfer in both directions and the listener registry,
// driven through the real synth model and in-memory ports.
#include "SynthTestFixture.h"

#include "Models/Logging.h"

using namespace synth_testing;
using testing_support::CapturingLogger;

namespace
{
// Adds nothing to SynthFixture and only names this group of tests.
class Parameters : public SynthFixture {};
} // namespace

TEST_F (Parameters, AddressSpaceHasExactlyItsRanges)
{
    CapturingLogger logger;
    // These are valid numbers at the region edges; each number in the list below lies one step
    // outside one of them.
    for (int number : { 0, 241, 300, 354, 356, 888, 889, 891, 955 })
        EXPECT_NE (synth->addressOfParameter (number), nullptr) << number;
    EXPECT_TRUE (logger.lines().isEmpty());

    // Each out-of-range lookup returns null and logs exactly one line that ends with the number.
    for (int number : { -1, 242, 299, 355, 357, 887, 890, 956, 100000 })
    {
        logger.clear();
        EXPECT_EQ (synth->addressOfParameter (number), nullptr) << number;
        ASSERT_EQ (logger.lines().size(), 1);
        EXPECT_TRUE (logger.lines()[0].endsWith ("Trying to access NRPN out of scope - " + juce::String (number)));
    }

    // Where the regions sit in the image.
    synth->setParameter (302, 5, false);
    synth->setParameter (955, 7, false);
    EXPECT_EQ (synth->getParameter (302), 5);
    EXPECT_EQ (synth->getParameter (955), 7);
    // Measured from number 0, 302 sits at byte 244 and 955 at byte 361, which shows where each
    // region begins in the image.
    EXPECT_EQ (synth->addressOfParameter (302), synth->addressOfParameter (0) + 244);
    EXPECT_EQ (synth->addressOfParameter (955), synth->addressOfParameter (0) + 361);
}

TEST_F (Parameters, SetParameterSendsTheFourControllersOnTheReceiveChannel)
{
    connect();

    // rxValue goes into 304 before each case; the four controllers are 99 for the number's high 7
    // bits, 98 for its low 7, 6 for the value's high 7 and 38 for its low 7, so 302 = 2·128 + 46
    // gives 63 02 then 62 2E, and 200 = 1·128 + 72 gives 06 01 then 26 48.
    struct Case { int rxValue; int number; int value; std::vector<Bytes> expected; };
    // Receive channel parameter 304 (MIDI interface): 0 = not set (channel 1), n = channel n.
    const std::vector<Case> cases {
        { 0, 302, 5, { { 0xB0, 0x63, 0x02 }, { 0xB0, 0x62, 0x2E }, { 0xB0, 0x06, 0x00 }, { 0xB0, 0x26, 0x05 } } },
        { 0, 20, 200, { { 0xB0, 99, 0 }, { 0xB0, 98, 20 }, { 0xB0, 6, 1 }, { 0xB0, 38, 72 } } },
        { 10, 955, 127, { { 0xB9, 99, 7 }, { 0xB9, 98, 59 }, { 0xB9, 6, 0 }, { 0xB9, 38, 127 } } },
        { 16, 1, 1, { { 0xBF, 99, 0 }, { 0xBF, 98, 1 }, { 0xBF, 6, 0 }, { 0xBF, 38, 1 } } },
        // A stored channel above 16 is no channel: channel 1, never a status beyond BF.
        { 17, 1, 1, { { 0xB0, 99, 0 }, { 0xB0, 98, 1 }, { 0xB0, 6, 0 }, { 0xB0, 38, 1 } } },
        { 255, 1, 1, { { 0xB0, 99, 0 }, { 0xB0, 98, 1 }, { 0xB0, 6, 0 }, { 0xB0, 38, 1 } } },
    };

    for (const auto& c : cases)
    {
        // Written without sending, so only the later call puts anything on the output; clearSent
        // then removes the earlier traffic.
        synth->setParameter (304, (std::uint16_t) c.rxValue, false);
        clearSent();
        // The channel follows whatever 304 holds at this moment, so each case's status byte comes
        // from its own rxValue.
        synth->setParameter (c.number, (std::uint16_t) c.value, true);
        EXPECT_EQ (sent(), c.expected) << "rx " << c.rxValue << " number " << c.number;
        // The value goes out in full but is stored as its low byte.
        EXPECT_EQ (synth->getParameter (c.number), c.value & 0xFF);
    }
}

TEST_F (Parameters, ListenersGetTheGivenValueWithOrWithoutSending)
{
    connect();
    RecordingListener listener (20);
    synth->addParameterListener (&listener);

    synth->setParameter (20, 200, false);
    // The listener gets 300 in full, while the image keeps 300 & 0xFF = 44.
    synth->setParameter (20, 300, true);
    EXPECT_EQ (listener.values, (std::vector<std::uint16_t> { 200, 300 }));
    EXPECT_EQ (synth->getParameter (20), 300 & 0xFF);
    // The four controllers come from the second call alone.
    EXPECT_EQ (sent().size(), 4u) << "only the sending call reaches the output";

    synth->removeParameterListener (&listener);
}

TEST_F (Parameters, OutOfScopeNumberWritesTwoLinesAndNotifiesNobody)
{
    connect();
    RecordingListener listener (242);
    synth->addParameterListener (&listener);
    CapturingLogger logger;

    // 242 lies just past the first region, so the call logs the scope line and then the
    // invalid-value line, sends nothing and tells no listener, not even one registered for 242.
    synth->setParameter (242, 7, true);

    EXPECT_TRUE (listener.values.empty());
    EXPECT_TRUE (sent().empty());
    ASSERT_EQ (logger.lines().size(), 2);
    EXPECT_TRUE (logger.lines()[0].endsWith ("Trying to access NRPN out of scope - 242"));
    EXPECT_TRUE (logger.lines()[1].endsWith ("Invalid value 0x7 received for NRPN 242"));
    EXPECT_EQ (synth->getParameter (242), 0) << "a number outside the space reads as 0";

    synth->removeParameterListener (&listener);
}

TEST_F (Parameters, IncomingNrpnIsTakenOnTheTransmitChannelAndOnChannel16Only)
{
    connect();
    // Receive channel 3, transmit channel 5 (0-based 2 and 4).
    synth->setParameter (304, 3, false);
    synth->setParameter (305, 5, false);
    RecordingListener listener (300);
    synth->addParameterListener (&listener);

    // Channel 5, 0-based 4, is the transmit channel, so this NRPN is applied.
    receive (nrpn (4, 300, 5));
    EXPECT_EQ (synth->getParameter (300), 5);

    receive (nrpn (15, 300, 9));
    EXPECT_EQ (synth->getParameter (300), 9);

    // These are the receive channel (2), channel 1 (0) and channel 15 (14); all are ignored, so 77
    // never lands.
    for (int ignoredChannel : { 2, 0, 14 })
        receive (nrpn (ignoredChannel, 300, 77));
    EXPECT_EQ (synth->getParameter (300), 9);

    EXPECT_EQ (listener.values, (std::vector<std::uint16_t> { 5, 9 }));
    EXPECT_TRUE (sent().empty()) << "nothing is echoed to the instrument";

    // A stored transmit channel above 16 is not set: the receive channel is heard instead.
    synth->setParameter (305, 40, false);
    receive (nrpn (2, 300, 11));
    EXPECT_EQ (synth->getParameter (300), 11);

    synth->removeParameterListener (&listener);
}

TEST_F (Parameters, OnlyController38CompletesAChange)
{
    connect();
    RecordingListener listener (300);
    synth->addParameterListener (&listener);

    // B0 63 02, B0 62 2C, B0 06 00 (the transmit channel defaults to the receive channel, 0).
    auto messages = nrpn (0, 300, 5);
    // These three controllers set the number and the value's high part but apply nothing.
    receive ({ messages[0], messages[1], messages[2] });
    EXPECT_TRUE (listener.values.empty());
    EXPECT_EQ (synth->getParameter (300), 0);

    receive ({ messages[3] });
    EXPECT_EQ (synth->getParameter (300), 5);

    // A lone controller 38 applies its value to the same number, with the retained high part.
    receive ({ { 0xB0, 38, 6 } });
    EXPECT_EQ (synth->getParameter (300), 6);

    // Controller 6 clears the low part it does not carry.
    receive ({ { 0xB0, 6, 1 }, { 0xB0, 38, 3 } });
    // Controller 6 with 1 and then 38 with 3 give 1·128 + 3 = 131, after the earlier 5 and 6.
    EXPECT_EQ (listener.values, (std::vector<std::uint16_t> { 5, 6, 131 }));

    synth->removeParameterListener (&listener);
}

TEST_F (Parameters, VoiceActivityMaskStoresItsLowByteAndDeliversAllBits)
{
    connect();
    RecordingListener listener (356);
    synth->addParameterListener (&listener);

    // (0x1F << 7) | 0x7F = 31·128 + 127 = 4095, with twelve bits set; the image keeps 0xFF and the
    // listener gets 4095.
    receive (nrpn (0, 356, (0x1F << 7) | 0x7F));

    EXPECT_EQ (synth->getParameter (356), 0xFF);
    EXPECT_EQ (listener.values, (std::vector<std::uint16_t> { 4095 }));
    synth->removeParameterListener (&listener);
}

TEST_F (Parameters, IncomingOutOfScopeNrpnChangesNothing)
{
    connect();
    CapturingLogger logger;
    // Two lines are logged, the second naming the number and the value; neither region neighbour,
    // 241 or 300, picks up the 9.
    receive (nrpn (0, 242, 9));
    ASSERT_EQ (logger.lines().size(), 2);
    EXPECT_TRUE (logger.lines()[1].endsWith ("Receiving out of scope NRPN - param:242, value:9"));
    EXPECT_EQ (synth->getParameter (241), 0);
    EXPECT_EQ (synth->getParameter (300), 0);
}

TEST_F (Parameters, ListenerAddedTwiceIsCalledTwiceAndRemovedByOneCall)
{
    RecordingListener listener (7);
    // Registration keeps duplicates: two adds mean two calls for each change, yet a single remove
    // takes both out.
    synth->addParameterListener (&listener);
    synth->addParameterListener (&listener);

    synth->setParameter (7, 1, false);
    EXPECT_EQ (listener.values.size(), 2u);

    synth->removeParameterListener (&listener);
    synth->setParameter (7, 2, false);
    EXPECT_EQ (listener.values.size(), 2u);
}

TEST_F (Parameters, WalksSkipListenersRemovedDuringTheWalk)
{
    connect();
    auto first = std::make_unique<RecordingListener> (300);
    auto second = std::make_unique<RecordingListener> (300);
    auto third = std::make_unique<RecordingListener> (300);
    synth->addParameterListener (first.get());
    synth->addParameterListener (second.get());
    synth->addParameterListener (third.get());

    // The first listener destroys the second (as a page dropping its bindings would)
    // and registers a new one; the walk must not call the dead one.
    RecordingListener added (300);
    // Runs in the middle of the walk on the first change only; later changes find second null and
    // do nothing.
    first->onChange = [&] (std::uint16_t) {
        if (second != nullptr)
        {
            synth->removeParameterListener (second.get());
            second.reset();
            synth->addParameterListener (&added);
        }
    };

    synth->setParameter (300, 1, false);             // the user interface's path
    // The walk skips the removed second but still reaches third.
    EXPECT_EQ (third->values, (std::vector<std::uint16_t> { 1 }));
    EXPECT_TRUE (added.values.empty()) << "a listener added during the walk waits for the next change";

    receive (nrpn (0, 300, 2));                       // the instrument's path
    synth->updateGlobalMenuItems (GlobalSettings {}); // the block path
    // Each of the three paths notifies once more, so third reaches 3 calls and added 2; the block
    // of zeros still tells 300.
    EXPECT_EQ (third->values.size(), 3u);
    EXPECT_EQ (added.values.size(), 2u);

    // second was already removed and destroyed inside the callback.
    for (auto* l : { static_cast<ParameterListener*> (first.get()), static_cast<ParameterListener*> (third.get()),
                     static_cast<ParameterListener*> (&added) })
        synth->removeParameterListener (l);
}

TEST_F (Parameters, GlobalAndPatternBlocksNotifyEveryNumberOfTheirRegion)
{
    std::vector<std::unique_ptr<RecordingListener>> listeners;
    // 300, 327 and 354 fall in the global block, 891 and 955 in the pattern block, and 299 and 890
    // lie outside both.
    for (int number : { 300, 327, 354, 891, 955, 299, 890 })
    {
        listeners.push_back (std::make_unique<RecordingListener> (number));
        synth->addParameterListener (listeners.back().get());
    }

    GlobalSettings globals {};
    // Global index i is number 300 + i, so index 27 is number 327.
    globals[27] = 99;
    synth->updateGlobalMenuItems (globals);
    // Each update tells every listener of its region, so 300, 327 and 354 hear twice.
    synth->updateGlobalMenuItems (globals); // unchanged: told all the same

    EditPattern pattern {};
    // Pattern index i is number 891 + i, so 64 is 955.
    pattern[64] = 128;
    synth->updateEditPattern (pattern);

    EXPECT_EQ (listeners[0]->values, (std::vector<std::uint16_t> { 0, 0 }));
    EXPECT_EQ (listeners[1]->values, (std::vector<std::uint16_t> { 99, 99 }));
    EXPECT_EQ (listeners[2]->values, (std::vector<std::uint16_t> { 0, 0 }));
    EXPECT_EQ (listeners[3]->values, (std::vector<std::uint16_t> { 0 }));
    EXPECT_EQ (listeners[4]->values, (std::vector<std::uint16_t> { 128 }));
    // 299 and 890 belong to neither block and are never told.
    EXPECT_TRUE (listeners[5]->values.empty());
    EXPECT_TRUE (listeners[6]->values.empty());

    for (auto& l : listeners)
        synth->removeParameterListener (l.get());
}
