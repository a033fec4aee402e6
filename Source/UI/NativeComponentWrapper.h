#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Owns a private component that shows one content component filling it. The user adds
    the private component to a parent, positions it and may put it into a modal state;
    releasing the wrapper releases it (the content only when nobody else shares it).

    Message thread only. */
class NativeComponentWrapper
{
public:
    NativeComponentWrapper();
    virtual ~NativeComponentWrapper();

    /** The private component. */
    juce::Component* getComponent() const;

    /** Replaces the content: the previous one leaves the private component, the new one
        (if any) is added visible and given the private component's bounds. */
    void setContent (std::shared_ptr<juce::Component> content);
    std::shared_ptr<juce::Component> getContent() const;

    /** Called while the private component is modal and input is attempted elsewhere (a
        press on a component it blocks, say). If this ends the modal state, the input goes
        on to where it was aimed; by default nothing happens and the input is dropped. */
    virtual void inputAttemptWhenModal() {}

private:
    class Pimpl;
    std::shared_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE (NativeComponentWrapper)
};
