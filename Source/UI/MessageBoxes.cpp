#include "UI/MessageBoxes.h"

#include "UI/BundledFonts.h"
#include "UI/MessageBoxBackdrop.h"

#include <utility>

namespace message_boxes
{
/** The text with each line in the order it stands on screen: the box lays its text out
    word by word, and a word alone cannot tell where a run written right to left ends. */
juce::String shownInReadingOrder (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (text);
    bool changed = false;
    for (auto& line : lines)
    {
        auto shown = BundledFonts::inReadingOrder (line);
        changed = changed || shown != line;
        line = shown;
    }
    return changed ? lines.joinIntoString ("\n") : text;
}

juce::Component::SafePointer<juce::Component>& mainWindow()
{
    static juce::Component::SafePointer<juce::Component> window;
    return window;
}
} // namespace message_boxes

void MessageBoxes::setMainWindow (juce::Component* window)
{
    message_boxes::mainWindow() = window;
}

juce::Component* MessageBoxes::placeOver (juce::Component* concerning)
{
    if (concerning != nullptr && concerning->isShowing())
        return concerning->getTopLevelComponent();

    auto* window = message_boxes::mainWindow().getComponent();
    return window != nullptr && window->isShowing() ? window : nullptr;
}

void MessageBoxes::tell (const juce::String& title, const juce::String& message, juce::Component* concerning)
{
    make (title, message, { juce::translate ("OK") }, concerning).release()->enterModalState (true, nullptr, true);
}

void MessageBoxes::ask (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                        const juce::String& cancelText, juce::Component* concerning, std::function<void (bool)> onAnswer)
{
    make (title, message, { confirmText, cancelText }, concerning)
        .release()
        ->enterModalState (true,
                           juce::ModalCallbackFunction::create ([onAnswer = std::move (onAnswer)] (int result) {
                               // 1 is the confirming button; the other and Escape give 0.
                               if (onAnswer)
                                   onAnswer (result == 1);
                           }),
                           true);
}

std::unique_ptr<juce::AlertWindow> MessageBoxes::make (const juce::String& title, const juce::String& message,
                                                       const juce::StringArray& buttons, juce::Component* concerning)
{
    jassert (buttons.size() <= 2);
    auto* over = placeOver (concerning);
    auto& lookAndFeel = over != nullptr ? over->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
    std::unique_ptr<juce::AlertWindow> box (lookAndFeel.createAlertWindow (
        message_boxes::shownInReadingOrder (title), message_boxes::shownInReadingOrder (message), buttons[0], buttons[1], {},
        juce::MessageBoxIconType::NoIcon, buttons.size(), over));

    // A progress window goes when its work is done, not on Escape or a close request.
    if (buttons.isEmpty())
        box->setEscapeKeyCancels (false);

    if (over != nullptr)
        MessageBoxBackdrop::placeInside (*box, *over);
    return box;
}
