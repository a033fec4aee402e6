#pragma once

// JSON documents made to break a reader, each as large as a cloud reply may be, for every
// reader of JSON from outside: the cloud's replies, the cloud-settings file and the
// user-defaults file.

#include "Models/CloudInterface/CloudExchange.h"

#include <juce_core/juce_core.h>

#include <limits>
#include <vector>

namespace hostile_json
{
struct Document
{
    const char* name;
    juce::String text;
    bool readable; // JSON a reader may take (none of them finds what it looks for in it)
};

/** The head, then the piece as often as it fits within the reply cap, then the tail. */
inline juce::String toTheCap (const juce::String& head, const juce::String& piece, const juce::String& tail = {})
{
    const auto room = (int) CloudExchange::kMaxReplyBytes - head.length() - tail.length();
    return head + juce::String::repeatedString (piece, room / piece.length()) + tail;
}

/** An object of distinct member names, filling the reply cap (or of `most` members, when
    fewer fit). */
inline juce::String distinctKeysToTheCap (int most = std::numeric_limits<int>::max())
{
    juce::MemoryOutputStream text;
    text << "{";
    for (int i = 0; i < most && text.getDataSize() + 24 < CloudExchange::kMaxReplyBytes; ++i)
        text << (i > 0 ? "," : "") << "\"k" << i << "\":0";
    text << "}";
    return text.toString();
}

/** A release whose "bytes" is 2^64 + 29,000: wrapped, it would read as 29,000. */
inline juce::String releaseWithAWrappingSize()
{
    return R"({"brand": "quorvalen", "family": "sorvanta", "model": "sorvanta12", "version": "1.2.3",
               "updatedAt": "2026-03-02", "createdAt": "2026-03-01", "binary": "https://files.example.org/fw.syx",
               "md5": "0123456789abcdef0123456789abcdef", "bytes": 18446744073709580616, "notes": "Notes"})";
}

inline std::vector<Document> documents()
{
    return {
        // JUCE's reader takes the byte after a minus sign as a digit, whatever it is: a
        // bracket counter and that reader then disagree about where levels open and close.
        { "[-], to the cap", toTheCap ("", "[-],"), false },
        { "[-\", then [ to the cap", toTheCap ("[-\",", "["), false },
        { "[ to the cap", toTheCap ("", "["), false },
        { "{\"a\": to the cap", toTheCap ("", "{\"a\": "), false },
        { "distinct keys to the cap", distinctKeysToTheCap(), false },
        { "a size that wraps", releaseWithAWrappingSize(), false },
        { "an integer of a million digits", toTheCap ("[", "9", "]"), false },
        { "a number beyond a double", "[1e400]", false },
        { "zeros to the cap", toTheCap ("[0", ",0", "]"), true },
        { "empty texts to the cap", toTheCap ("[\"\"", ",\"\"", "]"), true },
    };
}
} // namespace hostile_json
