#include "UI/MessageBoxBackdrop.h"

namespace message_box_backdrop
{
// Dims the page enough to say that it waits, and leaves it readable.
const juce::Colour dimming = juce::Colours::black.withAlpha (0.35f);
} // namespace message_box_backdrop

void MessageBoxBackdrop::placeInside (juce::AlertWindow& box, juce::Component& window)
{
    jassert (! box.isVisible());
    new MessageBoxBackdrop (box, window);
}

MessageBoxBackdrop* MessageBoxBackdrop::of (const juce::Component& box)
{
    auto* parent = box.getParentComponent();
    if (parent == nullptr)
        return nullptr;
    for (auto* child : parent->getChildren())
        if (auto* backdrop = dynamic_cast<MessageBoxBackdrop*> (child); backdrop != nullptr && backdrop->box == &box)
            return backdrop;
    return nullptr;
}

MessageBoxBackdrop::MessageBoxBackdrop (juce::AlertWindow& boxToHold, juce::Component& windowToCover)
    : box (&boxToHold), window (&windowToCover)
{
    setInterceptsMouseClicks (true, false);  // the page below waits for the box
    setWantsKeyboardFocus (false);

    // The box was made as a window of its own; from now on it is drawn by the window.
    boxToHold.removeFromDesktop();
    windowToCover.addChildComponent (this);
    windowToCover.addChildComponent (boxToHold);
    boxToHold.addComponentListener (this);
    windowToCover.addComponentListener (this);
    layOut();
}

MessageBoxBackdrop::~MessageBoxBackdrop()
{
    if (box != nullptr)
        box->removeComponentListener (this);
    if (window != nullptr)
        window->removeComponentListener (this);
}

void MessageBoxBackdrop::paint (juce::Graphics& g)
{
    g.fillAll (message_box_backdrop::dimming);
}

void MessageBoxBackdrop::layOut()
{
    if (window == nullptr)
        return;
    setBounds (window->getLocalBounds());
    if (box != nullptr)
        box->setCentrePosition (window->getLocalBounds().getCentre());
}

void MessageBoxBackdrop::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // The window's resize lays out again; the box's own size change (a longer message) keeps
    // it centred, and a box the user dragged stays where it was put.
    if (&component == window.getComponent() && wasResized)
        layOut();
    else if (&component == box.getComponent() && wasResized && window != nullptr)
        box->setCentrePosition (window->getLocalBounds().getCentre());
}

void MessageBoxBackdrop::componentVisibilityChanged (juce::Component& component)
{
    if (&component == box.getComponent())
        setVisible (box->isVisible());
}

void MessageBoxBackdrop::componentBroughtToFront (juce::Component& component)
{
    // Stays right behind its box: a box opened later covers both.
    if (&component == box.getComponent() && getParentComponent() == box->getParentComponent())
        toBehind (box);
}

void MessageBoxBackdrop::componentBeingDeleted (juce::Component& component)
{
    if (&component == window.getComponent())
    {
        window->removeComponentListener (this);
        window = nullptr;
        return;
    }

    // The box goes, and so does its backdrop (taking itself out of the window).
    component.removeComponentListener (this);
    box = nullptr;
    delete this;
}
