/*
 * Hands free heap pages back to the system through glibc's malloc_trim, either at once or after a
 * quiet period. The quiet period is timed by one lazily made timer. On other C libraries both
 * calls do nothing.
 */
#include "HeapHandBack.h"

#include <juce_events/juce_events.h>

#if defined(__GLIBC__)
 #include <malloc.h>
#endif

namespace heap_hand_back
{
/** Goes with JUCE's other singletons at shutdown, while its timer thread still runs. */
class QuietTimer : public juce::Timer,
                   public juce::DeletedAtShutdown
{
public:
    ~QuietTimer() override
    {
        stopTimer();
        instance() = nullptr;
    }

    static QuietTimer& get()
    {
        if (instance() == nullptr)
            instance() = new QuietTimer();
        return *instance();
    }

private:
    static QuietTimer*& instance()
    {
        static QuietTimer* made = nullptr;
        return made;
    }

    void timerCallback() override
    {
        // Stopping first makes each quiet period end in a single trim.
        stopTimer();
        HeapHandBack::now();
    }
};
} // namespace heap_hand_back

void HeapHandBack::now()
{
#if defined(__GLIBC__)
    malloc_trim (0);
#endif
}

void HeapHandBack::onceQuiet()
{
    // Restarting the timer on every call pushes the trim later, so a burst of calls ends in one
    // trim.
    heap_hand_back::QuietTimer::get().startTimer (quietMs);
}
