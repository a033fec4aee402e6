#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** Names (of banks, presets, files) as the application shows them: the one place that
    decides how a name stands inside a sentence, whether a name draws nothing, and what is
    shown for one that does not. A name can hold anything a user or another program typed:
    direction controls, marks, separators. */
namespace names_in_text
{
/** Characters that only steer how their neighbours are drawn and have no ink of their own
    (joiners, variation selectors, direction controls and marks, the tags of a flag, a soft
    hyphen, fillers): Unicode's default-ignorable code points. The one list of them: the
    renderer draws them as nothing, and a name made of them draws nothing. */
bool isDefaultIgnorable (juce::juce_wchar c);

/** Stands for "nothing is drawn" where a character is shown as another. */
constexpr juce::juce_wchar shownAsNothing = 0;

/** What a character of a name stands on screen as, wherever the name is shown: in a list,
    a label, a question or as a file's name. The one decision of it; the typefaces draw
    what it says (and U+FFFD for a picture no face has). A C1 control is nearly always a
    byte a Windows program wrote and was read as Latin-1 (0x92, its apostrophe; 0x85, its
    ellipsis), so it stands as its Windows-1252 character (U+FFFD for the five bytes that
    have none); another control stands as its control picture, unless JUCE lays it out as
    a blank (tab, line and paragraph ends), which it stays; an invisible format character
    (isDefaultIgnorable) stands as nothing (shownAsNothing); every other character as
    itself. */
juce::juce_wchar shownAs (juce::juce_wchar c);

/** The text as it stands on screen: each character as shownAs says, those shown as
    nothing left out. Two texts shown alike read alike. */
juce::String asShown (const juce::String& text);

/** The explicit direction controls: LRE, RLE, LRO, RLO open an embedding or override that
    PDF closes; LRI, RLI, FSI open an isolate that PDI closes. */
constexpr juce::juce_wchar popDirectionalFormatting = 0x202c;
constexpr juce::juce_wchar firstStrongIsolate = 0x2068;
constexpr juce::juce_wchar popDirectionalIsolate = 0x2069;
constexpr bool opensEmbedding (juce::juce_wchar c) { return c == 0x202a || c == 0x202b || c == 0x202d || c == 0x202e; }
constexpr bool opensIsolate (juce::juce_wchar c) { return c >= 0x2066 && c <= firstStrongIsolate; }
constexpr bool isDirectionControl (juce::juce_wchar c)
{
    return opensEmbedding (c) || opensIsolate (c) || c == popDirectionalFormatting || c == popDirectionalIsolate;
}

/** Whether the name leaves no ink: made only of blanks, separators, invisible format
    characters (direction controls and marks, joiners, variation selectors, tags) and
    combining marks with nothing to sit on, format characters that mark out a layout (the
    interlinear annotation anchors, the hieroglyph format controls). The empty name too. Other control characters
    are shown, so they count as drawing. */
bool drawsNothing (const juce::String& name);

/** What a list, label or button shows for the name: the name itself, or, for a non-empty
    name that draws nothing, the name in double quotes with each character other than a
    blank written as its code point ("<U+0301>"), so that the row is seen and two such
    names are told apart. A name of blanks alone keeps its blanks between the quotes. */
juce::String shown (const juce::String& name);

/** The name as it stands inside a sentence the application writes: in single quotes,
    kept apart from the words around it by a first-strong isolate, with whatever the name
    leaves open (embeddings, overrides, isolates) closed inside it, a stray closing
    control and each paragraph separator (a blank then) taken out of its reach, so that no
    character of the name changes the order of the sentence's own words. A name that draws
    nothing is written with its code points, as shown () does, between the quotes. A name
    of the scripts before Hebrew, which holds nothing that reorders, stands as it is. */
juce::String quoted (const juce::String& name);
std::string quoted (const std::string& nameUtf8);

/** The path (or a file's name) kept apart from the words around it as quoted () keeps a
    name, without the quotes: read left to right from part to part, each part between the
    separators kept apart on its own, so that no control in a folder's name reaches the
    parts after it. */
juce::String isolated (const juce::String& path);

/** The name as a one-line editor holds it for the user to change: each character that is
    shown as another a user can type stands as that one (a C1 control as its Windows-1252
    character), and a line or paragraph end, shown as a blank, as a blank. Every other
    character stays as it is (the editor's font shows it as a row does). */
juce::String editable (const juce::String& name);

/** Whether the last letter in the text with a direction of its own is written right to
    left: where the reading of the text stops, as a mark added at its end would stand. */
bool endsRightToLeft (const juce::String& text);
} // namespace names_in_text
