#include "UI/MessageBoxes.h"

#include "Models/NamesInText.h"
#include "UI/BundledFonts.h"
#include "UI/KeyboardController_fallback.h"
#include "UI/MessageBoxBackdrop.h"
#include "UI/Vesk12LookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace message_boxes
{
/** Joins the words of a line the box must not break. */
constexpr juce::juce_wchar noBreakSpace = 0xa0;

/** The lines of the text wrapped at the width, in stored order: each line of the text
    wrapped on its own (its lines one group), a blank line kept. */
std::vector<juce::StringArray> wrappedParagraphs (const juce::String& text, const juce::Font& font, int width)
{
    juce::StringArray paragraphs;
    paragraphs.addLines (text);
    std::vector<juce::StringArray> wrappedText;
    for (const auto& paragraph : paragraphs)
    {
        juce::StringArray words;
        words.addTokens (paragraph, " ", {});
        juce::StringArray lines;
        for (const auto& line : Vesk12LookAndFeel::wrapTextIntoLines (words, width, font))
            lines.add (line.text);
        if (lines.isEmpty())
            lines.add ({});
        wrappedText.push_back (lines);
    }
    return wrappedText;
}

std::size_t numberOfLines (const std::vector<juce::StringArray>& paragraphs)
{
    std::size_t lines = 0;
    for (const auto& paragraph : paragraphs)
        lines += static_cast<std::size_t> (paragraph.size());
    return lines;
}

/** The line without the controls that steer direction (a name's isolate among them). */
juce::String withoutDirectionControls (const juce::String& line)
{
    juce::String out;
    for (auto c : line)
        if (! names_in_text::isDirectionControl (c))
            out << juce::String::charToString (c);
    return out;
}

/** The text as the box shows it: wrapped in stored order at about the width the box gives
    it, as evenly as the lines allow, then each line in the order it stands on screen
    (reordering is a line's business: a name that runs onto the next line keeps its
    words' order on each). The blanks within a line do not break, so the box keeps the
    lines as they are. */
juce::String shownInReadingOrder (const juce::String& text, const juce::Font& font, int width)
{
    // Text that reads the same on screen is the box's to wrap (the isolates around names
    // that change nothing left out).
    juce::StringArray stored;
    stored.addLines (text);
    juce::StringArray bare;
    for (const auto& line : stored)
        bare.add (withoutDirectionControls (line));
    bool same = true;
    for (int i = 0; i < stored.size() && same; ++i)
        same = BundledFonts::inReadingOrder (stored[i]) == bare[i];
    if (same)
        return withoutDirectionControls (text);

    auto paragraphs = wrappedParagraphs (text, font, width);
    // The narrowest width that takes no more lines, as the box evens out its own lines.
    for (int narrower = width / 2, wider = width; narrower < wider;)
    {
        const int mid = (narrower + wider) / 2;
        if (numberOfLines (wrappedParagraphs (text, font, mid)) <= numberOfLines (paragraphs))
            wider = mid;
        else
            narrower = mid + 1;
        if (narrower == wider)
            paragraphs = wrappedParagraphs (text, font, wider);
    }

    // Each paragraph's lines ordered together: a name isolated from the words around it
    // stays isolated when it runs onto the next line.
    juce::StringArray lines;
    for (const auto& paragraph : paragraphs)
        for (const auto& line : BundledFonts::inReadingOrder (paragraph))
            lines.add (line.replaceCharacter (' ', noBreakSpace));
    return lines.joinIntoString ("\n");
}

/** The width JUCE's box gives its text for the title and message, before it evens out
    the lines: from the text's width on one line, at most 70 % of the screen. */
int textWidthOfBox (const juce::String& title, const juce::String& message, juce::LookAndFeel& lookAndFeel)
{
    const auto font = lookAndFeel.getAlertWindowMessageFont();
    const auto widest = juce::jmax (juce::roundToInt (BundledFonts::widthInReadingOrder (font, message)),
                                    juce::roundToInt (BundledFonts::widthInReadingOrder (font, title)));
    const auto sw = static_cast<int> (std::sqrt (font.getHeight() * static_cast<float> (widest)));
    int screen = 1920;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        screen = display->userArea.getWidth();
    return juce::jmin (300 + sw * 2, static_cast<int> (static_cast<float> (screen) * 0.7f));
}

juce::Component::SafePointer<juce::Component>& mainWindow()
{
    static juce::Component::SafePointer<juce::Component> window;
    return window;
}

int noticesOpened = 0;

/** Whether a notice opening now would come between the user and what they are doing: typing
    into an in-place editor, or holding a button down (dragging the blend pad's puck, say),
    whose release the box would take, leaving the drag where the box found it. */
bool mustNoticesWait()
{
    return MessageBoxes::isSomeoneTyping() || juce::Desktop::getInstance().getNumDraggingMouseSources() > 0;
}

/** A notice as it is told: what it says, what it is about. */
struct Notice
{
    juce::String title, message;
    juce::Component::SafePointer<juce::Component> concerning;
    const void* subject = nullptr; // news of one subject joins its notice; none for the others
};

/** Joins the later news into the notice, as a paragraph of its own led by its title when
    that differs from the notice's; nothing when the notice says it already. */
bool join (Notice& notice, const juce::String& title, const juce::String& message)
{
    const auto said = message.trim();
    if (said.isEmpty() || notice.message.contains (said))
        return false;
    auto paragraph = said;
    if (title.isNotEmpty() && title != notice.title)
        paragraph = title + (juce::String (".:!?").containsChar (title.getLastCharacter()) ? " " : ". ") + said;
    notice.message = notice.message.trimEnd() + "\n\n" + paragraph;
    return true;
}

/** The message as the box shows it, at the width the box gives its text. */
juce::String shownMessage (const juce::String& title, const juce::String& message, juce::LookAndFeel& lookAndFeel)
{
    return shownInReadingOrder (message, lookAndFeel.getAlertWindowMessageFont(), textWidthOfBox (title, message, lookAndFeel));
}

/** The open notices that are about a subject, so that later news of it joins them. */
struct OpenNotice
{
    Notice notice;
    juce::Component::SafePointer<juce::AlertWindow> box;
};
std::vector<OpenNotice>& openNotices()
{
    static std::vector<OpenNotice> open; // message thread
    return open;
}

/** The open notice about the subject, or null: one closed is forgotten. */
OpenNotice* openNoticeAbout (const void* subject)
{
    auto& open = openNotices();
    open.erase (std::remove_if (open.begin(), open.end(), [] (const OpenNotice& o) { return o.box == nullptr || ! o.box->isCurrentlyModal(); }),
                open.end());
    for (auto& o : open)
        if (o.notice.subject == subject)
            return &o;
    return nullptr;
}

/** Opens a notice's box: in front of every box opened before it. */
void openNotice (const Notice& notice)
{
    ++noticesOpened;
    auto* box = MessageBoxes::make (notice.title, notice.message, { juce::translate ("OK") }, notice.concerning.getComponent()).release();
    box->enterModalState (true, nullptr, true);
    if (notice.subject != nullptr)
        openNotices().push_back ({ notice, box });
}

/** The notices told while the user types into an in-place editor: they open once the
    editor has closed. None opens over an open editor: it would take the keyboard, and
    what was typed next (Return among it) would go to the box instead, the edit left open
    and never made. Editors close on Return, Escape or a click elsewhere, so nothing waits
    long. One told while others wait joins them: the notices open in the order they were
    told, the last told in front, even when the editor's own closing tells one (a refused
    rename), so an older one never covers what happened since. */
class WaitingNotices : public juce::DeletedAtShutdown,
                       private juce::Timer
{
public:
    ~WaitingNotices() override { clearSingletonInstance(); }

    void add (const Notice& notice)
    {
        // News of a subject whose notice waits joins it, where it stands in the line.
        for (auto& w : waiting)
            if (notice.subject != nullptr && w.subject == notice.subject)
            {
                join (w, notice.title, notice.message);
                return;
            }
        waiting.push_back (notice);
        startTimer (checkIntervalMs);
    }

    bool isEmpty() const noexcept { return waiting.empty(); }

    /** Opens every waiting notice, in the order they were told, unless someone types. */
    int openUnlessSomeoneTypes()
    {
        if (waiting.empty() || mustNoticesWait())
            return 0;
        stopTimer();
        const auto notices = std::exchange (waiting, {});
        for (const auto& notice : notices)
            openNotice (notice);
        return (int) notices.size();
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (WaitingNotices)

private:
    void timerCallback() override { openUnlessSomeoneTypes(); }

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
    return KeyboardController_fallback::labelBeingTyped() != nullptr;
}

void MessageBoxes::tell (const juce::String& title, const juce::String& message, juce::Component* concerning)
{
    tellAbout (nullptr, title, message, concerning);
}

void MessageBoxes::tellAbout (const void* subject, const juce::String& title, const juce::String& message, juce::Component* concerning)
{
    using namespace message_boxes;
    const Notice notice { title, message, concerning, subject };

    // A box already open about it says the news too: a stack of boxes would each need
    // their own OK, and say little more than the first.
    if (auto* open = subject != nullptr ? openNoticeAbout (subject) : nullptr)
    {
        if (join (open->notice, title, message))
            open->box->setMessage (shownMessage (open->notice.title, open->notice.message, open->box->getLookAndFeel()));
        return;
    }

    auto* waiting = WaitingNotices::getInstanceWithoutCreating();
    if (mustNoticesWait() || (waiting != nullptr && ! waiting->isEmpty()))
    {
        // Behind the ones that wait, never in front of them.
        WaitingNotices::getInstance()->add (notice);
        WaitingNotices::getInstance()->openUnlessSomeoneTypes();
        return;
    }
    openNotice (notice);
}

int MessageBoxes::openWaitingNotices()
{
    auto* waiting = message_boxes::WaitingNotices::getInstanceWithoutCreating();
    return waiting != nullptr ? waiting->openUnlessSomeoneTypes() : 0;
}

int MessageBoxes::noticesOpened() noexcept
{
    return message_boxes::noticesOpened;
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
    const auto width = message_boxes::textWidthOfBox (title, message, lookAndFeel);
    std::unique_ptr<juce::AlertWindow> box (lookAndFeel.createAlertWindow (
        message_boxes::shownInReadingOrder (title, lookAndFeel.getAlertWindowTitleFont(), width),
        message_boxes::shownInReadingOrder (message, lookAndFeel.getAlertWindowMessageFont(), width), buttons[0], buttons[1], {},
        juce::MessageBoxIconType::NoIcon, buttons.size(), over));

    // A progress window goes when its work is done, not on Escape or a close request.
    if (buttons.isEmpty())
        box->setEscapeKeyCancels (false);

    if (over != nullptr)
        MessageBoxBackdrop::placeInside (*box, *over);
    return box;
}
