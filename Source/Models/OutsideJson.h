#pragma once

#include "OptionalResult.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>
#include <vector>

// The one reader of JSON that comes from outside: replies of the cloud service (or of any
// host a redirect leads to), the cloud-settings file and the user-defaults file. Any thread.
//
// It parses without recursion and stops the moment a document goes past one of the limits
// below, so what it refuses costs no more than reading it up to that point: a hostile
// text can neither run a thread out of stack nor keep it busy.

/** The deepest nesting of arrays and objects a document may have. Real ones nest two or
    three levels. */
constexpr int kMaxJsonNesting = 32;

/** The most object members (of all its objects together) a document may have. Real ones
    have a few dozen. Each member costs a search of its object and a place in JUCE's shared
    pool of identifier names, both of which grow with every member: unbounded, the cost
    would grow with the square of the members. */
constexpr int kMaxJsonMembers = 4096;

/** The largest JSON file readJsonFile reads; the cloud's replies have the same cap. */
constexpr std::size_t kMaxJsonFileBytes = 1 << 20;

/** The bytes read as one JSON value (strict JSON, a UTF-8 byte-order mark allowed), or why
    they were refused: not JSON, nested deeper than kMaxJsonNesting, more members than
    kMaxJsonMembers, an empty property name (JUCE's objects cannot hold one), or a number
    that a juce::var cannot hold exactly (an integer outside the 64-bit range, a number
    beyond the range of a double). Bytes that are not valid UTF-8 are read as Latin-1, and
    only those before a zero byte count.

    Integers become int when they fit, else int64; other numbers double. An object keeps
    its members in their order; a name given twice keeps its first place and its last value. */
OptionalResult<juce::var> readJson (const void* bytes, std::size_t size);

/** readJson of the text's UTF-8 bytes. */
OptionalResult<juce::var> readJson (const juce::String& text);

/** readJson of the file's bytes; a file that cannot be opened, is no regular file (a FIFO
    is never waited for), or is larger than kMaxJsonFileBytes, is refused, having read no
    more than one byte past that. */
OptionalResult<juce::var> readJsonFile (const juce::File& file);

/** One member of a JSON object: its name as decoded (it may be empty or hold zero
    characters), and its value's JSON text as written. */
struct JsonMember
{
    std::string name;
    std::string valueText;
    std::string nameAsWritten; // the name's bytes in the document, quotes included
};

/** The members of the JSON object the bytes hold, in their order, for a store that writes
    back what it cannot hold as it was read. The same strict JSON, byte handling and limits
    of nesting and members as readJson, but any name and any number are taken: a value is
    kept as its text. Refused: not JSON, no object at the top, or past a limit. */
OptionalResult<std::vector<JsonMember>> readJsonObjectMembers (const void* bytes, std::size_t size);
