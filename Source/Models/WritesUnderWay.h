#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The transfers into the instrument that quitting now would leave half written (a bank
    copy into its flash, a flash bank's save or program write, a firmware transfer): each
    is registered while it runs, with the question the application asks before it quits.
    Message thread only. */
class WritesUnderWay
{
public:
    /** A transfer under way, until end() or until it goes. */
    class Registration
    {
    public:
        ~Registration();
        /** The transfer is over; again does nothing. */
        void end();
        /** How far the transfer has got, from 0 to 1; after end() it does nothing. */
        void setProgress (double fraction);

    private:
        friend class WritesUnderWay;
        explicit Registration (int identifier) : id (identifier) {}
        int id;
        bool ended = false;
        JUCE_DECLARE_NON_COPYABLE (Registration)
    };

    /** Registers a transfer; the question is asked when the user quits while it is under way. */
    static std::shared_ptr<Registration> begin (const juce::String& quitQuestion);

    /** The question of the earliest transfer still under way; empty when there is none. */
    static juce::String quitQuestion();

    /** How far the earliest transfer still under way has got, from 0 to 1; below 0 when
        it has not said, or when there is none. */
    static double progress();

    /** Told when the last transfer under way has ended, on the message thread, from
        within that transfer's end(): a listener that acts on it should post the work. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void writesUnderWayEnded() = 0;
        /** The earliest transfer under way told how far it has got, or it ended and
            another one is the earliest now. */
        virtual void writesUnderWayProgressed() {}
    };

    static void addListener (Listener* listener);
    static void removeListener (Listener* listener);

private:
    WritesUnderWay() = delete;
};
