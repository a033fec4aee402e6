/*
 * Waits for a string future through Continuation and, on the message thread, writes prefix plus
 * the UTF-8 decoded string into the label if the label still exists.
 */
#include "UI/LabelTextWhenReady.h"

#include "Models/Continuation.h"

void setLabelTextWhenReady (juce::Label& label, std::future<std::string> text,
                            juce::NotificationType notification, const juce::String& prefix)
{
    juce::Component::SafePointer<juce::Label> target (&label);

    Continuation::then<std::string> (
        std::move (text),
        [target, notification, prefix] (std::string value) {
            if (auto* l = target.getComponent())
                l->setText (prefix + juce::String::fromUTF8 (value.data(), static_cast<int> (value.size())), notification);
        },
        [] {},
        Continuation::deliverOnMessageThread);
}
