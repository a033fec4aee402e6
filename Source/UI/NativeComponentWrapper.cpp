#include "UI/NativeComponentWrapper.h"

/** The private component: shows the content over its whole area. Message thread only. */
class NativeComponentWrapper::Pimpl : public juce::Component
{
public:
    explicit Pimpl (NativeComponentWrapper& wrapperToTell) : wrapper (wrapperToTell) {}

    ~Pimpl() override
    {
        if (content != nullptr)
            removeChildComponent (content.get());
    }

    void setContent (std::shared_ptr<juce::Component> newContent)
    {
        if (content != nullptr)
            removeChildComponent (content.get());

        content = std::move (newContent);

        if (content != nullptr)
        {
            addAndMakeVisible (content.get());
            resized();
        }
    }

    std::shared_ptr<juce::Component> getContent() const { return content; }

    void resized() override
    {
        if (content != nullptr)
            content->setBounds (getLocalBounds());
    }

    // A press outside a modal wrapper is how its user dismisses it (a popup list), not a
    // mistake to beep at: the wrapper's user decides.
    void inputAttemptWhenModal() override { wrapper.inputAttemptWhenModal(); }

private:
    NativeComponentWrapper& wrapper; // owns this component, so outlives it
    std::shared_ptr<juce::Component> content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pimpl)
};

NativeComponentWrapper::NativeComponentWrapper() : pimpl (std::make_shared<Pimpl> (*this)) {}

NativeComponentWrapper::~NativeComponentWrapper() = default;

juce::Component* NativeComponentWrapper::getComponent() const
{
    return pimpl.get();
}

void NativeComponentWrapper::setContent (std::shared_ptr<juce::Component> content)
{
    pimpl->setContent (std::move (content));
}

std::shared_ptr<juce::Component> NativeComponentWrapper::getContent() const
{
    return pimpl->getContent();
}
