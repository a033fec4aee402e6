#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

class PresetBank;

/** Tells in a progress window what the work under way waits for, once it has waited for
    the same thing more than a second (a change of a program asked before a bank copy, the
    instrument's answer): the banks are asked a few times a second
    (PresetBank::whatItWaitsFor), the first one that waits is told under the window's own
    message, and the message alone is shown again once the wait is over. Message thread;
    lives no longer than the window. */
class ProgressWaitTeller : private juce::Timer
{
public:
    ProgressWaitTeller (juce::AlertWindow& window, const juce::String& message, std::vector<std::shared_ptr<PresetBank>> banks);
    ~ProgressWaitTeller() override;

    /** The window's own message from now on (the work's next step); a wait told stays under it. */
    void setMessage (const juce::String& message);

    /** How long the same wait lasts before it is told. */
    static constexpr double kTellAfterMs = 1000.0;

private:
    void timerCallback() override;
    std::string waitNow() const;
    void show();

    juce::Component::SafePointer<juce::AlertWindow> window;
    std::vector<std::weak_ptr<PresetBank>> banks;
    juce::String ownMessage;
    std::string waitingFor;
    double waitingSince = 0.0;
    bool telling = false;
    juce::String shown;
};
