#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Every message box, question and progress window of the application, made as the
    look-and-feel makes message boxes and drawn inside the application's window, centred
    on it: in the window that shows the component the box is about, else in the main
    window (a box with no window on the screen stands alone, where JUCE puts it). Left to
    itself, JUCE makes each box a window of its own, centred on whatever window is active
    or on the screen, and the window manager may stack it under the window it blocks.
    Message thread only. */
class MessageBoxes
{
public:
    /** The window a box stands over when the component it is about is not on the screen,
        or none is named. The main window names itself while it exists (null to forget it). */
    static void setMainWindow (juce::Component* window);

    /** What a box about `concerning` is centred on: the window showing it, else the main
        window; null when neither is on the screen (JUCE then picks the place). */
    static juce::Component* placeOver (juce::Component* concerning);

    /** A message with one button, "OK"; nothing waits for it. While the user types into an
        in-place editor (isSomeoneTyping) it waits, and opens once the editor has closed:
        a box would take the keys typed next, and the edit with them. So it does while a
        mouse button is held down: a box would take the release of a drag. Notices open in the
        order they were told: one told while others wait opens after them, in front. */
    static void tell (const juce::String& title, const juce::String& message, juce::Component* concerning = nullptr);

    /** tell, for news of one subject (a bank file, say), told in one box at a time: while a
        notice about the same subject is open or waits, the message joins it as a paragraph
        of its own (after its title when the titles differ; never a paragraph it holds
        already) rather than opening a box of its own. A subject is only compared, never used. */
    static void tellAbout (const void* subject, const juce::String& title, const juce::String& message,
                           juce::Component* concerning = nullptr);

    /** Opens now the notices that waited for an in-place editor, in the order they were
        told, unless one is still open; how many opened. */
    static int openWaitingNotices();

    /** How many notices have opened so far: whoever acts for the user can tell whether
        what it did told something. */
    static int noticesOpened() noexcept;

    /** Whether an in-place editor of a label is open: one opened for the user to type a name
        or value into, or an editable label's own editor that has the keyboard focus. */
    static bool isSomeoneTyping();

    /** A question with a confirming button (also Return) and a cancelling one (also
        Escape). onAnswer is called with true for the confirming button, false otherwise. */
    static void ask (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                     const juce::String& cancelText, juce::Component* concerning, std::function<void (bool)> onAnswer);

    /** A box for the caller to keep, so that it can close it again: a question whose first
        button gives 1 and second 0 (Escape), or, without buttons, a progress window, which
        neither Escape nor a close request takes away. It is not shown yet: the caller
        enters its modal state. */
    static std::unique_ptr<juce::AlertWindow> make (const juce::String& title, const juce::String& message,
                                                    const juce::StringArray& buttons, juce::Component* concerning);

private:
    MessageBoxes() = delete;
};
