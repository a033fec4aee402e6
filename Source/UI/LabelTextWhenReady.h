#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <future>
#include <string>

/** Sets the label's text to prefix + the future's string once the future delivers, on the
    message thread, with the given notification. A failed future leaves the label as it
    is. The label is held by a safe pointer: one destroyed before the delivery is left
    alone. Call from the message thread. */
void setLabelTextWhenReady (juce::Label& label, std::future<std::string> text,
                            juce::NotificationType notification, const juce::String& prefix);
