#include "Models/NamesInText.h"

#include <algorithm>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
    #include <fribidi.h>
#endif

namespace names_in_text
{
namespace
{
/** Spaces: they take room but leave no ink, and are kept as they are when shown. */
bool isBlank (juce::juce_wchar c)
{
    return c == 0x20 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x202f || c == 0x205f || c == 0x3000;
}

/** Characters that end a paragraph for the bidirectional algorithm: inside a sentence they
    would end every isolate and embedding there, the sentence's own among them. */
bool endsParagraph (juce::juce_wchar c)
{
    return c == 0x0a || c == 0x0d || (c >= 0x1c && c <= 0x1e) || c == 0x85 || c == 0x2029;
}

bool isControl (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

/** Tabs and line or paragraph separators: the controls that stand as the blanks they are
    (shownAs), and the line and paragraph separators. */
bool isSeparator (juce::juce_wchar c)
{
    return (isControl (c) && shownAs (c) == c) || c == 0x2028 || c == 0x2029;
}

/** Format characters outside the default-ignorable ones that only mark out a layout for
    software that knows it: the interlinear annotation anchors (the bundled face has them as
    empty glyphs) and the hieroglyph format controls. */
bool marksOutLayout (juce::juce_wchar c)
{
    return (c >= 0xfff9 && c <= 0xfffb) || (c >= 0x13430 && c <= 0x1343f);
}

/** A combining mark: ink only on a letter before it. */
bool isCombiningMark (juce::juce_wchar c)
{
#if JUCE_LINUX || JUCE_BSD
    return c >= 0x300 && fribidi_get_bidi_type (static_cast<FriBidiChar> (c)) == FRIBIDI_TYPE_NSM;
#else
    return (c >= 0x300 && c <= 0x36f) || (c >= 0x483 && c <= 0x489) || (c >= 0x591 && c <= 0x5bd) || (c >= 0x610 && c <= 0x61a)
        || (c >= 0x64b && c <= 0x65f) || (c >= 0x1ab0 && c <= 0x1aff) || (c >= 0x1dc0 && c <= 0x1dff)
        || (c >= 0x20d0 && c <= 0x20ff) || (c >= 0xfe20 && c <= 0xfe2f);
#endif
}

bool leavesNoInk (juce::juce_wchar c)
{
    // The braille blank is a glyph the faces draw without ink.
    return isBlank (c) || isSeparator (c) || isDefaultIgnorable (c) || c == 0x2800 || marksOutLayout (c) || isCombiningMark (c);
}

enum class Direction
{
    none,
    leftToRight,
    rightToLeft
};

Direction strongDirectionOf (juce::juce_wchar c)
{
#if JUCE_LINUX || JUCE_BSD
    // The marks (LRM, RLM, ALM) count: they are written to say where a text's reading goes.
    const auto type = fribidi_get_bidi_type (static_cast<FriBidiChar> (c));
    if (type == FRIBIDI_TYPE_LTR)
        return Direction::leftToRight;
    if (type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL)
        return Direction::rightToLeft;
    return Direction::none;
#else
    if ((c >= 0x590 && c <= 0x8ff) || (c >= 0xfb1d && c <= 0xfdff) || (c >= 0xfe70 && c <= 0xfefc) || (c >= 0x10800 && c <= 0x10fff)
        || (c >= 0x1e800 && c <= 0x1efff) || c == 0x200f || c == 0x61c)
        return Direction::rightToLeft;
    return juce::CharacterFunctions::isLetter (c) ? Direction::leftToRight : Direction::none;
#endif
}

juce::String codePoint (juce::juce_wchar c)
{
    return "<U+" + juce::String::toHexString (static_cast<int> (c)).toUpperCase().paddedLeft ('0', 4) + ">";
}

/** The name's characters, blanks as they are and every other one as its code point. */
juce::String inCodePoints (const juce::String& name)
{
    juce::String out;
    for (auto c : name)
    {
        if (isBlank (c))
            out << juce::String::charToString (c);
        else
            out << codePoint (c);
    }
    return out;
}

/** The text with every embedding, override and isolate it opens closed at its end, each
    closing control that closes nothing of its own left out (a stray isolate's end would
    close the isolate around it) and each paragraph separator a blank. */
juce::String contained (const juce::String& text)
{
    std::vector<bool> open; // true for an isolate, false for an embedding or override
    juce::String out;
    out.preallocateBytes (text.getNumBytesAsUTF8() + 16);
    for (auto c : text)
    {
        if (opensEmbedding (c) || opensIsolate (c))
        {
            open.push_back (opensIsolate (c));
            out << juce::String::charToString (c);
        }
        else if (c == popDirectionalFormatting)
        {
            // Closes the innermost embedding, never an isolate.
            if (! open.empty() && ! open.back())
            {
                open.pop_back();
                out << juce::String::charToString (c);
            }
        }
        else if (c == popDirectionalIsolate)
        {
            // Closes the innermost isolate and every embedding inside it.
            if (std::find (open.begin(), open.end(), true) != open.end())
            {
                while (! open.back())
                    open.pop_back();
                open.pop_back();
                out << juce::String::charToString (c);
            }
        }
        else if (endsParagraph (c))
        {
            // It stands as what it is shown as everywhere else (0x85 as its ellipsis), or,
            // where that is a line end, as a blank.
            const auto shown = shownAs (c);
            out << juce::String::charToString (shown != c ? shown : static_cast<juce::juce_wchar> (' '));
        }
        else
        {
            out << juce::String::charToString (c);
        }
    }
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        out << juce::String::charToString (*it ? popDirectionalIsolate : popDirectionalFormatting);
    return out;
}
} // namespace

bool isDefaultIgnorable (juce::juce_wchar c)
{
    return c == 0xad || c == 0x34f || c == 0x61c || c == 0x115f || c == 0x1160 || c == 0x17b4 || c == 0x17b5
        || (c >= 0x180b && c <= 0x180f) || (c >= 0x200b && c <= 0x200f) || (c >= 0x202a && c <= 0x202e)
        || (c >= 0x2060 && c <= 0x206f) || c == 0x3164 || (c >= 0xfe00 && c <= 0xfe0f) || c == 0xfeff || c == 0xffa0
        || (c >= 0xfff0 && c <= 0xfff8) || (c >= 0x1bca0 && c <= 0x1bca3) || (c >= 0x1d173 && c <= 0x1d17a)
        || (c >= 0xe0000 && c <= 0xe0fff);
}

juce::juce_wchar shownAs (juce::juce_wchar c)
{
    if (c >= 0x20 && c < 0x7f)
        return c;
    if (isControl (c) && juce::CharacterFunctions::isWhitespace (c))
        return c;
    if (c >= 0x80 && c <= 0x9f)
    {
        static constexpr juce::juce_wchar windows1252[32] = {
            0x20ac, 0xfffd, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0xfffd, 0x017d, 0xfffd,
            0xfffd, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0xfffd, 0x017e, 0x0178,
        };
        return windows1252[c - 0x80];
    }
    if (isControl (c))
        return c == 0x7f ? 0x2421 : 0x2400 + c;
    if (isDefaultIgnorable (c))
        return shownAsNothing;
    return c;
}

juce::String asShown (const juce::String& text)
{
    juce::String out;
    out.preallocateBytes (text.getNumBytesAsUTF8() + 8);
    for (auto c : text)
        if (const auto shown = shownAs (c); shown != shownAsNothing)
            out << juce::String::charToString (shown);
    return out;
}

bool drawsNothing (const juce::String& name)
{
    for (auto c : name)
        if (! leavesNoInk (c))
            return false;
    return true;
}

juce::String shown (const juce::String& name)
{
    if (name.isEmpty() || ! drawsNothing (name))
        return name;
    return "\"" + inCodePoints (name) + "\"";
}

namespace
{
/** Text of the scripts before Hebrew holds nothing that reorders. */
bool reorders (const juce::String& text)
{
    for (auto c : text)
        if (c >= 0x590 || endsParagraph (c))
            return true;
    return false;
}

/** The text as one isolate of its own, or as it is when nothing in it reorders. */
juce::String isolatedWhole (const juce::String& text)
{
    if (! reorders (text))
        return text;
    return juce::String::charToString (firstStrongIsolate) + contained (text) + juce::String::charToString (popDirectionalIsolate);
}
} // namespace

juce::String isolated (const juce::String& path)
{
    if (! reorders (path))
        return path;

    // Each part on its own: an override opened in a folder's name ends with that name.
    constexpr juce::juce_wchar leftToRightIsolate = 0x2066;
    const auto separator = juce::File::getSeparatorChar();
    juce::String out = juce::String::charToString (leftToRightIsolate);
    juce::String part;
    for (auto c : path)
    {
        if (c == separator)
        {
            out << isolatedWhole (part) << juce::String::charToString (c);
            part.clear();
        }
        else
        {
            part << juce::String::charToString (c);
        }
    }
    return out + isolatedWhole (part) + juce::String::charToString (popDirectionalIsolate);
}

juce::String quoted (const juce::String& name)
{
    return "'" + isolatedWhole (name.isNotEmpty() && drawsNothing (name) ? inCodePoints (name) : name) + "'";
}

juce::String editable (const juce::String& name)
{
    juce::String out;
    out.preallocateBytes (name.getNumBytesAsUTF8() + 8);
    for (auto c : name)
    {
        const auto shown = shownAs (c);
        // A one-line editor would break its line there, or drop the character unseen.
        if ((endsParagraph (c) || c == 0x0b || c == 0x0c || c == 0x2028) && shown == c)
            out << ' ';
        else if (c >= 0x80 && c <= 0x9f && shown != 0xfffd)
            out << juce::String::charToString (shown);
        else
            out << juce::String::charToString (c);
    }
    return out;
}

std::string quoted (const std::string& nameUtf8)
{
    return quoted (juce::String::fromUTF8 (nameUtf8.data(), static_cast<int> (nameUtf8.size()))).toStdString();
}

bool endsRightToLeft (const juce::String& text)
{
    for (auto p = text.getCharPointer().findTerminatingNull(); p != text.getCharPointer();)
    {
        --p;
        const auto direction = strongDirectionOf (*p);
        if (direction != Direction::none)
            return direction == Direction::rightToLeft;
    }
    return false;
}
} // namespace names_in_text
