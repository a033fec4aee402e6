/*
 * Keeps one process-wide list of transfers under way, in the order they began, and tells listeners
 * when its front entry or its emptiness changes. begin adds an entry and returns a Registration
 * holding a new id. setProgress and end find that entry by its id, and the Registration's
 * destructor ends it as well. quitQuestion and progress read only the front entry.
 */
#include "Models/WritesUnderWay.h"

#include <utility>
#include <vector>

namespace writes_under_way
{
struct Entry
{
    int id;
    juce::String quitQuestion;
    // Set only through setProgress, which keeps it within 0 to 1.
    double progress = -1.0; // not told yet
};

struct Registry
{
    std::vector<Entry> entries; // in the order they began
    // Each begin takes the next value, so no two registrations share an id.
    int nextId = 1;
    juce::ListenerList<WritesUnderWay::Listener> listeners;
};

Registry& registry()
{
    // A function-local static, built on first use.
    static Registry instance;
    return instance;
}
} // namespace writes_under_way

using writes_under_way::registry;

WritesUnderWay::Registration::~Registration()
{
    // Dropping the last shared_ptr ends the transfer if end() was never called.
    end();
}

void WritesUnderWay::Registration::end()
{
    if (std::exchange (ended, true))
        return;
    auto& entries = registry().entries;
    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if (it->id == id)
        {
            // Taken before erase, which invalidates the iterator.
            const bool wasEarliest = it == entries.begin();
            entries.erase (it);
            // An entry that was not the earliest ends silently unless it was the last one, because
            // what listeners read has not changed.
            if (entries.empty())
                registry().listeners.call ([] (Listener& l) { l.writesUnderWayEnded(); });
            else if (wasEarliest)
                registry().listeners.call ([] (Listener& l) { l.writesUnderWayProgressed(); });
            break;
        }
    }
}

void WritesUnderWay::Registration::setProgress (double fraction)
{
    if (ended)
        return;
    auto& entries = registry().entries;
    for (auto& entry : entries)
    {
        if (entry.id == id)
        {
            entry.progress = juce::jlimit (0.0, 1.0, fraction);
            // Only the earliest entry's progress is ever read, so only its change is announced.
            if (&entry == &entries.front())
                registry().listeners.call ([] (Listener& l) { l.writesUnderWayProgressed(); });
            break;
        }
    }
}

std::shared_ptr<WritesUnderWay::Registration> WritesUnderWay::begin (const juce::String& quitQuestion)
{
    auto& r = registry();
    const int id = r.nextId++;
    r.entries.push_back ({ id, quitQuestion });
    // Built with new because the constructor is private to Registration, which std::make_shared
    // could not reach.
    return std::shared_ptr<Registration> (new Registration (id));
}

void WritesUnderWay::addListener (Listener* listener)
{
    registry().listeners.add (listener);
}

void WritesUnderWay::removeListener (Listener* listener)
{
    registry().listeners.remove (listener);
}

juce::String WritesUnderWay::quitQuestion()
{
    const auto& entries = registry().entries;
    return entries.empty() ? juce::String() : entries.front().quitQuestion;
}

double WritesUnderWay::progress()
{
    const auto& entries = registry().entries;
    return entries.empty() ? -1.0 : entries.front().progress;
}
