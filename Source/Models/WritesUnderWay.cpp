#include "Models/WritesUnderWay.h"

#include <utility>
#include <vector>

namespace
{
struct Registry
{
    std::vector<std::pair<int, juce::String>> entries; // in the order they began
    int nextId = 1;
    juce::ListenerList<WritesUnderWay::Listener> listeners;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}
} // namespace

WritesUnderWay::Registration::~Registration()
{
    end();
}

void WritesUnderWay::Registration::end()
{
    if (std::exchange (ended, true))
        return;
    auto& entries = registry().entries;
    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if (it->first == id)
        {
            entries.erase (it);
            if (entries.empty())
                registry().listeners.call ([] (Listener& l) { l.writesUnderWayEnded(); });
            break;
        }
    }
}

std::shared_ptr<WritesUnderWay::Registration> WritesUnderWay::begin (const juce::String& quitQuestion)
{
    auto& r = registry();
    const int id = r.nextId++;
    r.entries.emplace_back (id, quitQuestion);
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
    return entries.empty() ? juce::String() : entries.front().second;
}
