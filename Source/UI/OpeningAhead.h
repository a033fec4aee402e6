#pragma once

#include <utility>
#include <vector>

/** What the opening window needs that depends on nothing of the window: the bundled faces,
    the tables of compiled-in pictures, and the pictures the overview takes whole when it is
    built. start() does it on a thread of its own while the message thread waits for the
    window system (the window's first native calls wait on the display server and on the
    desktop's settings for some tens of milliseconds); finish() waits for that thread, and
    is called before the window's content is built, so its text is measured with faces no
    other thread still touches. The pictures go to the shared pictures (SharedPictures), as
    the widgets would decode them; the same pixels, only sooner. Message thread only. */
class OpeningAhead
{
public:
    static void start();
    /** Returns at once when start() was not called or the work is done. */
    static void finish();

    /** The pictures decoded ahead: those the overview and the status bar decode whole when
        built (tests hold the opening window to this list). */
    static std::vector<std::pair<const void*, int>> picturesTakenWhole();

    OpeningAhead() = delete;
};
