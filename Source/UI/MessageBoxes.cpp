#include "UI/MessageBoxes.h"

#include "UI/BundledFonts.h"
#include "UI/KeyboardController_fallback.h"
#include "UI/MessageBoxBackdrop.h"

#include <utility>
#include <vector>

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

/** A notice that waits until the user stops typing into an in-place editor, then opens.
    It never opens over one: it would take the keyboard, and what was typed next (Return
    among it) would go to the box instead, the edit left open and never made. Editors
    close on Return, Escape or a click elsewhere, so nothing waits long. */
class WaitingNotices : public juce::DeletedAtShutdown,
                       private juce::Timer
{
public:
    ~WaitingNotices() override { clearSingletonInstance(); }

    void add (const juce::String& title, const juce::String& message, juce::Component* concerning)
    {
        waiting.push_back ({ title, message, concerning });
        startTimer (checkIntervalMs);
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (WaitingNotices)

private:
    struct Notice
    {
        juce::String title, message;
        juce::Component::SafePointer<juce::Component> concerning;
    };

    void timerCallback() override
    {
        if (MessageBoxes::isSomeoneTyping())
            return;
        stopTimer();
        // In the order they were told.
        for (auto& notice : std::exchange (waiting, {}))
            MessageBoxes::tell (notice.title, notice.message, notice.concerning.getComponent());
    }

    static constexpr int checkIntervalMs = 50;
    std::vector<Notice> waiting;
};

JUCE_IMPLEMENT_SINGLETON (WaitingNotices)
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

bool MessageBoxes::isSomeoneTyping()
{
    // An editor opened for a label by the application (names, values)...
    if (const auto* label = KeyboardController_fallback::getInstance().getCurrentLabel(); label != nullptr && label->isBeingEdited())
        return true;

    // ...or by a click on an editable label, with the keyboard focus.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* editor = dynamic_cast<juce::TextEditor*> (focused);
    auto* label = editor != nullptr ? dynamic_cast<juce::Label*> (editor->getParentComponent()) : nullptr;
    return label != nullptr && label->getCurrentTextEditor() == editor;
}

void MessageBoxes::tell (const juce::String& title, const juce::String& message, juce::Component* concerning)
{
    if (isSomeoneTyping())
    {
        message_boxes::WaitingNotices::getInstance()->add (title, message, concerning);
        return;
    }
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
