#pragma once

#include <utility>
#include <vector>

/** What the opening window needs that depends on nothing of the window: the bundled faces,
    the tables of compiled-in pictures, and the pictures the overview takes whole when it is
    built. start() reads them on a thread of their own while the message thread waits for
    the window system (the window's first native calls wait on the display server and on
    the desktop's settings for some tens of milliseconds). The message thread never waits
    for the whole of it: what it asks for first and the thread has not made yet it makes
    itself, and it waits only for a face or picture that thread is making at that moment
    (BundledFonts and SharedPictures share theirs between threads). The thread touches the
    faces only while making them, so text measured afterwards is the message thread's
    alone. The pictures go to SharedPictures as the widgets would decode them: the same
    pixels, only sooner. */
class OpeningAhead
{
public:
    /** Message thread. */
    static void start();
    /** Waits for the thread (before the program's singletons go); at once when start() was
        not called or the work is done. Message thread. */
    static void finish();

    /** The pictures decoded ahead: those the overview and the status bar decode whole when
        built (tests hold the opening window to this list). */
    static std::vector<std::pair<const void*, int>> picturesTakenWhole();

    OpeningAhead() = delete;
};
