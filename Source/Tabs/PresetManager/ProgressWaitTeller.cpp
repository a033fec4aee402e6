/*
 * Polls the banks every quarter second through weak pointers, so a bank that has gone away is
 * skipped. The first wait found is timed from the moment it appeared, and once it has lasted past
 * kTellAfterMs it is shown under the window's own message. The window is held by a SafePointer,
 * and show() writes to it only when the text changes.
 */
#include "Tabs/PresetManager/ProgressWaitTeller.h"

#include "Models/PresetBank.h"

namespace
{
constexpr int kLookEveryMs = 250;
}

ProgressWaitTeller::ProgressWaitTeller (juce::AlertWindow& windowToTell, const juce::String& message,
                                        std::vector<std::shared_ptr<PresetBank>> banksToAsk)
    : window (&windowToTell), ownMessage (message), shown (message)
{
    // Null banks are dropped here, so waitNow only has to check whether a bank has expired.
    for (auto& bank : banksToAsk)
        if (bank != nullptr)
            banks.push_back (bank);
    startTimer (kLookEveryMs);
}

ProgressWaitTeller::~ProgressWaitTeller()
{
    stopTimer();
}

void ProgressWaitTeller::setMessage (const juce::String& message)
{
    ownMessage = message;
    show();
}

std::string ProgressWaitTeller::waitNow() const
{
    for (const auto& weak : banks)
        if (const auto bank = weak.lock())
            if (auto wait = bank->whatItWaitsFor(); ! wait.empty())
                return wait;
    return {};
}

void ProgressWaitTeller::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    const auto wait = waitNow();
    // Any change restarts the clock, whether to another wait or to none. A wait first seen at 1000
    // ms is told from the tick at 2250 ms, because 2000 − 1000 is not more than 1000.
    if (wait != waitingFor)
    {
        waitingFor = wait;
        waitingSince = now;
    }
    // A short wait (the pause between two programs of a save) is not worth a word.
    telling = ! wait.empty() && now - waitingSince > kTellAfterMs;
    show();
}

void ProgressWaitTeller::show()
{
    const auto text = telling ? ownMessage + "\n" + juce::String::fromUTF8 (waitingFor.c_str()) : ownMessage;
    // Comparing with the last text written keeps the window from being reset on every tick.
    if (window == nullptr || text == shown)
        return;
    shown = text;
    window->setMessage (text);
}
