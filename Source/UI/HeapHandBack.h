#pragma once

/** Gives the heap's free pages back to the system. glibc keeps pages freed below the top
    of the heap for the process; after a page change the freed pictures and layouts would
    stay resident for good. Message thread only. */
class HeapHandBack
{
public:
    /** Gives back what is free now. */
    static void now();

    /** Gives back once nothing asked again for a while: what a page change frees comes
        partly after the paint that let its pictures go (layouts, a replaced panel, the
        window's paint buffers), and a burst of changes (the user flicking through tabs)
        is handed back once, at its end. */
    static void onceQuiet();

    static constexpr int quietMs = 1500;

    HeapHandBack() = delete;
};
