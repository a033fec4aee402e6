// The device watcher: how it compares scans, whom it tells, and its scan thread.
#include "ConnectedMidiDeviceWatcher.h"
#include "InMemoryMidiPorts.h"
#include "LinkTimings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace
{
// Scan interval that the fixture's timing override installs, so the watcher's background scans
// repeat quickly; the tests also wait this long once more after scans to let any late notification
// arrive.
constexpr int kShortScanIntervalMs = 20;

// One recorded notification; input tells whether it came through the input or the output callback,
// so one vector keeps both kinds in the order they arrived.
struct Change
{
    bool input;
    juce::StringArray added, removed;

    bool operator== (const Change& other) const
    {
        return input == other.input && added == other.added && removed == other.removed;
    }
};

// Lets gtest print a Change when EXPECT_EQ fails, e.g. "in +[D] -[B]" for D added and B removed.
std::ostream& operator<< (std::ostream& os, const Change& c)
{
    return os << (c.input ? "in" : "out") << " +[" << c.added.joinIntoString (",") << "] -["
              << c.removed.joinIntoString (",") << "]";
}

// Listener that records every notification it gets; only the input callback runs onCall, and only
// after recording, so a test can act while an input change is being delivered.
class Recorder : public ConnectedMidiDeviceWatcher::Listener
{
public:
    void midiInputDevicesChanged (juce::StringArray added, juce::StringArray removed) override
    {
        changes.push_back ({ true, added, removed });
        if (onCall)
            onCall();
    }
    void midiOutputDevicesChanged (juce::StringArray added, juce::StringArray removed) override
    {
        changes.push_back ({ false, added, removed });
    }

    std::vector<Change> changes;
    std::function<void()> onCall;
};

/** Ports that remember which thread listed them. */
class WatchedPorts : public InMemoryMidiPorts
{
public:
    // Notes which thread listed the inputs before counting the scan; a caller that is not a
    // juce::Thread, such as the test's own thread, is noted as "main". The name is guarded by the
    // mutex because the scan thread writes it while the test reads it, whereas scans is atomic.
    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            auto* thread = juce::Thread::getCurrentThread();
            listingThread = thread != nullptr ? thread->getThreadName() : juce::String ("main");
        }
        ++scans;
        return InMemoryMidiPorts::getAvailableInputs();
    }

    juce::String getListingThread() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return listingThread;
    }

    std::atomic<int> scans { 0 };

private:
    mutable std::mutex lock;
    juce::String listingThread;
};

class WatcherTest : public ::testing::Test
{
protected:
    // Shortens the scan interval and keeps the default request timeout for as long as the fixture
    // lives.
    LinkTimings::ScopedOverride timings { kShortScanIntervalMs, LinkTimings::kDefaultRequestTimeoutMs };
    // Shared with the watcher, so the test can add or remove devices while the watcher scans them.
    std::shared_ptr<WatchedPorts> ports = std::make_shared<WatchedPorts>();
};
} // namespace

//==============================================================================
TEST_F (WatcherTest, ComparesEachScanWithTheLastThatDiffered)
{
    // Listeners added without notify hear nothing at once; the third add must not register first
    // twice, or first would record every change twice.
    ConnectedMidiDeviceWatcher watcher (ports);
    Recorder first, second;
    watcher.addListener (&first, false);
    watcher.addListener (&second, false);
    watcher.addListener (&first, false); // no duplicate

    watcher.updateInputDevices ({ "A", "B", "C" });
    watcher.updateInputDevices ({ "A", "B", "C" });        // the same: nobody is told
    watcher.updateInputDevices ({ "D", "C", "A" });        // B gone, D new
    // The same names in another order still count as a change, so each listener gets a call with
    // both lists empty.
    watcher.updateInputDevices ({ "C", "D", "A" });        // only reordered: two empty lists
    watcher.updateOutputDevices ({ "a" });
    watcher.updateOutputDevices ({});
    watcher.updateInputDevices ({ "c", "D", "A" });        // names compare case-sensitively

    const std::vector<Change> expected {
        { true, { "A", "B", "C" }, {} },
        { true, { "D" }, { "B" } },
        { true, {}, {} },
        { false, { "a" }, {} },
        { false, {}, { "a" } },
        { true, { "c" }, { "C" } },
    };
    EXPECT_EQ (first.changes, expected);
    EXPECT_EQ (second.changes, expected);
    EXPECT_EQ (watcher.getInputDevices(), (juce::StringArray { "c", "D", "A" }));
    EXPECT_TRUE (watcher.getOutputDevices().isEmpty());
}

TEST_F (WatcherTest, AddingWithNotifyTellsEveryListenerWhatIsPresent)
{
    ConnectedMidiDeviceWatcher watcher (ports);
    Recorder first, second;
    // Adding with notify tells the current lists at once, which are empty here; first's record is
    // cleared afterwards so that only what the second notify-add causes is compared.
    watcher.addListener (&first, true); // nothing scanned yet: empty lists
    watcher.updateInputDevices ({ "In" });
    watcher.updateOutputDevices ({ "Out 1", "Out 2" });
    first.changes.clear();

    // Adding with notify tells every registered listener, not only the new one, and gives every
    // present device as added, inputs first and then outputs.
    watcher.addListener (&second, true);
    const std::vector<Change> expected { { true, { "In" }, {} }, { false, { "Out 1", "Out 2" }, {} } };
    EXPECT_EQ (first.changes, expected);
    EXPECT_EQ (second.changes, expected);
}

TEST_F (WatcherTest, RemovedListenersHearNothingMore)
{
    ConnectedMidiDeviceWatcher watcher (ports);
    Recorder first, second, third;
    watcher.addListener (&first, false);
    watcher.addListener (&second, false);
    watcher.addListener (&third, false);

    // The first removes the second during its call: the second is skipped at once.
    first.onCall = [&] { watcher.removeListener (&second); };
    // first's onCall removes second while the change is being delivered; second is then skipped,
    // while third, after it, is still told.
    watcher.updateInputDevices ({ "A" });
    EXPECT_EQ (first.changes.size(), 1u);
    EXPECT_TRUE (second.changes.empty());
    EXPECT_EQ (third.changes.size(), 1u);

    watcher.removeListener (&first);
    // Removing a listener that is already gone changes nothing.
    watcher.removeListener (&first);
    watcher.updateInputDevices ({});
    EXPECT_EQ (first.changes.size(), 1u);
    EXPECT_EQ (third.changes.size(), 2u);
}

TEST_F (WatcherTest, ScansOnItsOwnThreadAndReportsDevicesComingAndGoing)
{
    ConnectedMidiDeviceWatcher watcher (ports);
    Recorder recorder;
    watcher.addListener (&recorder, false);
    // addDevicePair adds an input and an output with the same name; the watcher finds them by its
    // own scans, without any update call from the test.
    const auto device = ports->addDevicePair ("Synth");

    ASSERT_TRUE (testing_support::pumpUntil ([&] { return recorder.changes.size() == 2; }));
    EXPECT_EQ (recorder.changes[0], (Change { true, { "Synth" }, {} }));
    EXPECT_EQ (recorder.changes[1], (Change { false, { "Synth" }, {} }));
    // The listing was done on the watcher's scan thread, which is named "DeviceCheckThread", and
    // not on the test's thread.
    EXPECT_EQ (ports->getListingThread(), "DeviceCheckThread");

    ports->removeOutput (device.output.identifier);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return recorder.changes.size() == 3; }));
    EXPECT_EQ (recorder.changes[2], (Change { false, {}, { "Synth" } }));

    // Later scans that find the same devices tell nobody.
    const int scansSoFar = ports->scans;
    // Waits for three more scans, then one more interval, so that any notification they caused has
    // had time to be delivered before the count is checked.
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return ports->scans >= scansSoFar + 3; }));
    testing_support::pumpFor (kShortScanIntervalMs);
    EXPECT_EQ (recorder.changes.size(), 3u);
}

TEST_F (WatcherTest, AScanPostedForAWatcherThatIsGoneIsDropped)
{
    Recorder recorder;
    ports->addDevicePair ("Synth");
    {
        // Scoped so that the watcher is destroyed while its scan's result is still waiting in the
        // message queue.
        ConnectedMidiDeviceWatcher watcher (ports);
        watcher.addListener (&recorder, false);
        watcher.scanNow();

        // Wait for the scan without running the message loop, so its result stays posted.
        const auto deadline = juce::Time::getMillisecondCounter() + 30000;
        // Yields instead of pumping, because pumping would deliver the posted result and the test
        // would prove nothing; the 30-second deadline keeps a stuck scan from hanging the test.
        while (ports->scans == 0 && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::yield();
        ASSERT_GT (ports->scans.load(), 0);
    } // waits for the scan thread, which posts before it ends

    // Pumping now delivers the posted result, which must reach no listener because its watcher is
    // gone.
    testing_support::pumpFor (5 * kShortScanIntervalMs);
    EXPECT_TRUE (recorder.changes.empty());
}
