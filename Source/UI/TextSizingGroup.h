#pragma once

#include "UI/VeskButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

/** The lowest font height at which a text is drawn for the user to read, in every window:
    the bundled face draws its capitals and digits 0.63 of the font's height high, so they
    then stand 7 pixels high. A text that cannot have it is left out rather than drawn lower. */
inline constexpr float legibleTextHeight = 11.0f;

/** How a text sizing group reaches one kind of member: where its text is laid out, and how
    its text and font are set. Specialised per member type; the drop-down boxes bring
    their own specialisation. */
template <typename T>
struct TextSizingMember;

template <>
struct TextSizingMember<juce::Label>
{
    static juce::Rectangle<int> textArea (const juce::Label& label)
    {
        return label.getBorderSize().subtractedFrom (label.getLocalBounds());
    }
    static void setText (juce::Label& label, const juce::String& text) { label.setText (text, juce::dontSendNotification); }
    static void setFont (juce::Label& label, const juce::Font& font) { label.setFont (font); }
};

template <>
struct TextSizingMember<VeskButton>
{
    static juce::Rectangle<int> textArea (const VeskButton& button) { return button.getTextArea(); }
    static void setText (VeskButton& button, const juce::String& text) { button.setButtonText (text); }
    static void setFont (VeskButton& button, const juce::Font& font) { button.setFont (font); }
};

/** Texts that belong together (the tabs of a tab bar, the captions of a section) shown in
    one font size: the largest at which every visible member fits its area. Each member
    comes with alternative texts, the preferred first; below the threshold height the
    group may give members later (shorter) alternatives, the more the smaller the font.
    Pages call fitText from resized(), after laying the members out.

    The group does not own its members; copies share them. Message thread only. */
template <typename T>
class TextSizingGroup
{
public:
    struct Candidate
    {
        juce::String text;
        juce::StringArray words;   // split once, when the candidate is made
    };

    struct Entry
    {
        T* member = nullptr;
        std::size_t chosen = 0;    // index of the candidate the member shows
        std::vector<Candidate> candidates;
        bool alikeWithPrevious = false; // shows the same form as the entry before it
    };

    TextSizingGroup() = default;
    TextSizingGroup (const TextSizingGroup&) = default;
    TextSizingGroup& operator= (const TextSizingGroup&) = default;
    virtual ~TextSizingGroup() = default;

    /** Adds the member with one text. */
    void add (T* member, const juce::String& text) { add (member, juce::StringArray (text)); }

    /** Adds the member with its texts, the preferred first; the list must not be empty. A
        member added twice has two entries. */
    void add (T* member, const juce::StringArray& texts)
    {
        jassert (member != nullptr && ! texts.isEmpty());
        if (member == nullptr || texts.isEmpty())
            return;

        Entry entry;
        entry.member = member;
        for (const auto& text : texts)
            entry.candidates.push_back (makeCandidate (text));
        entries.push_back (std::move (entry));
    }

    /** Adds members whose texts are forms of one pattern ("AFT > LFO" beside "MOD > LFO"),
        the preferred first, as many forms for each: they always show the same form, the
        first at which every visible one of them fits, so that they read alike. */
    void addAlike (const std::vector<std::pair<T*, juce::StringArray>>& members)
    {
        bool first = true;
        for (const auto& [member, texts] : members)
        {
            const auto before = entries.size();
            add (member, texts);
            if (entries.size() > before)
            {
                entries.back().alikeWithPrevious = ! first;
                first = false;
            }
        }
    }

    /** Makes the members offered in as many forms (two or more) show the same form, as
        addAlike does: such forms are of one kind (whole words, or abbreviations), and a
        mix of kinds reads as different kinds of control. Entries of one form count move
        together, keeping their order. */
    void showAlikeByFormCount()
    {
        std::stable_sort (entries.begin(), entries.end(),
                          [] (const Entry& a, const Entry& b) { return a.candidates.size() < b.candidates.size(); });
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i].alikeWithPrevious = i > 0 && entries[i].candidates.size() >= 2
                                           && entries[i].candidates.size() == entries[i - 1].candidates.size();
    }

    /** Appends copies of every entry of the other group, in order. */
    void addAll (const TextSizingGroup& other)
    {
        entries.insert (entries.end(), other.entries.begin(), other.entries.end());
    }

    void clear() { entries.clear(); }

    /** Finds the common font, then gives every member (visible or not) its chosen text and
        that font. A member that took no part in the search keeps its last choice.
        Callers keep 0 <= minimumHeight <= maximumHeight and a threshold of 0 or above
        the minimum; with a minimum of 0 some height always succeeds. */
    void fitText (int minimumHeight, int thresholdHeight, int maximumHeight)
    {
        const auto font = findCommonFont (minimumHeight, thresholdHeight, maximumHeight);
        for (auto& entry : entries)
        {
            TextSizingMember<T>::setText (*entry.member, entry.candidates[entry.chosen].text);
            TextSizingMember<T>::setFont (*entry.member, font);
        }
    }

    /** fitText, except that a common font lower than the legible height leaves every
        member's text out (an empty text) rather than draw it too small to read, and that
        the preferred texts, wherever they fit in a legible font, win over a larger font with
        later alternatives: those stand at the legible height at most. So a group that grows
        never trades a readable text for a larger, shorter one, and never shrinks as its
        texts lengthen. The members keep their candidates, so a later fit at a larger size
        shows them again. Returns whether the texts are shown. */
    bool fitLegibleText (int minimumHeight, int thresholdHeight, int maximumHeight, float legibleHeight)
    {
        const auto font = findCommonFont (minimumHeight, thresholdHeight, maximumHeight, legibleHeight);
        const bool legible = font.getHeight() >= legibleHeight;
        for (auto& entry : entries)
        {
            TextSizingMember<T>::setText (*entry.member, legible ? entry.candidates[entry.chosen].text : juce::String());
            TextSizingMember<T>::setFont (*entry.member, font);
        }
        return legible;
    }

    /** The search alone: the plain font of the largest height, from maximumHeight down,
        at which every visible member has a fitting text and the chosen alternatives stay
        within the height's allowance; above alternativesAtMost, none. Updates the chosen
        indices, sets nothing. Without a success it returns a font of height 0 (which JUCE
        keeps at 0.1). */
    juce::Font findCommonFont (int minimumHeight, int thresholdHeight, int maximumHeight,
                               float alternativesAtMost = std::numeric_limits<float>::max())
    {
        int candidateCount = 0;
        for (const auto& entry : entries)
            candidateCount += static_cast<int> (entry.candidates.size());

        for (int h = maximumHeight; h >= 0; --h)
        {
            const juce::Font font (static_cast<float> (h));
            const int allowance = static_cast<float> (h) > alternativesAtMost
                                      ? 0
                                      : allowanceFor (h, minimumHeight, thresholdHeight, candidateCount);

            int sum = 0;
            bool succeeded = true;
            for (std::size_t first = 0; first < entries.size() && succeeded;)
            {
                auto end = first + 1;
                while (end < entries.size() && entries[end].alikeWithPrevious)
                    ++end;

                int shown = 0;
                std::size_t form = 0;
                const bool found = chooseAlike (first, end, font, shown, form);
                sum += static_cast<int> (form) * shown;
                succeeded = found && sum <= allowance;
                first = end;
            }

            if (succeeded)
                return font;
        }

        return juce::Font (0.0f);
    }

    /** The members in entry order. */
    std::vector<T*> getComponents() const
    {
        std::vector<T*> members;
        members.reserve (entries.size());
        for (const auto& entry : entries)
            members.push_back (entry.member);
        return members;
    }

    const std::vector<Entry>& getEntries() const noexcept { return entries; }

    /** How far, in sum of chosen indices, the group may fall back to alternatives at
        height h: none at or above the threshold, then a share shrinking linearly to none
        at the minimum, negative (nothing succeeds) below it. */
    static int allowanceFor (int h, int minimumHeight, int thresholdHeight, int candidateCount)
    {
        if (h >= thresholdHeight)
            return 0;

        const int span = thresholdHeight - minimumHeight;
        if (span <= 0)
            return -1; // outside the callers' limits: no height below the threshold succeeds

        return (h - minimumHeight) * candidateCount / span;
    }

    /** Whether the candidate fits the area in the font: on one line, or one word per line.
        Comparisons are strict: a text exactly as wide as the area does not fit. */
    static bool fits (const Candidate& candidate, juce::Rectangle<int> area, const juce::Font& font)
    {
        const int lineHeight = static_cast<int> (font.getHeight());
        if (lineHeight == 0)
            return true;

        if (lineHeight >= area.getHeight())
            return false;

        if (font.getStringWidth (candidate.text) < area.getWidth())
            return true;

        int widestWord = 0;
        for (const auto& word : candidate.words)
            widestWord = juce::jmax (widestWord, font.getStringWidth (word));

        return candidate.words.size() <= area.getHeight() / lineHeight && widestWord < area.getWidth();
    }

    static Candidate makeCandidate (const juce::String& text)
    {
        Candidate candidate { text, {} };
        candidate.words.addTokens (text, " \n\r\t", "\"");
        return candidate;
    }

private:
    /** Chooses for the visible members of entries [first, end), which show the same form:
        the first form that fits every one of them; without one, the last, and fails.
        Counts the visible members in shown and gives the form chosen. */
    bool chooseAlike (std::size_t first, std::size_t end, const juce::Font& font, int& shown, std::size_t& chosenForm)
    {
        chosenForm = 0;
        if (end - first == 1)
        {
            auto& entry = entries[first];
            shown = entry.member->isVisible() ? 1 : 0;
            if (shown == 0)
                return true;
            const bool found = choose (entry, TextSizingMember<T>::textArea (*entry.member), font);
            chosenForm = entry.chosen;
            return found;
        }

        std::size_t forms = std::numeric_limits<std::size_t>::max();
        shown = 0;
        for (auto i = first; i < end; ++i)
            if (entries[i].member->isVisible())
            {
                forms = juce::jmin (forms, entries[i].candidates.size());
                ++shown;
            }
        if (shown == 0)
            return true;

        for (std::size_t form = 0; form < forms; ++form)
        {
            bool everyOneFits = true;
            for (auto i = first; i < end && everyOneFits; ++i)
                if (entries[i].member->isVisible())
                    everyOneFits = fits (entries[i].candidates[form], TextSizingMember<T>::textArea (*entries[i].member), font);

            if (everyOneFits)
            {
                setChosen (first, end, form);
                chosenForm = form;
                return true;
            }
        }

        setChosen (first, end, forms - 1);
        chosenForm = forms - 1;
        return false;
    }

    void setChosen (std::size_t first, std::size_t end, std::size_t form)
    {
        for (auto i = first; i < end; ++i)
            if (entries[i].member->isVisible())
                entries[i].chosen = juce::jmin (form, entries[i].candidates.size() - 1);
    }

    /** Chooses the first fitting candidate; without one, the last, and fails. */
    static bool choose (Entry& entry, juce::Rectangle<int> area, const juce::Font& font)
    {
        for (std::size_t i = 0; i < entry.candidates.size(); ++i)
        {
            if (fits (entry.candidates[i], area, font))
            {
                entry.chosen = i;
                return true;
            }
        }

        entry.chosen = entry.candidates.empty() ? 0 : entry.candidates.size() - 1;
        return false;
    }

    std::vector<Entry> entries;
};

extern template class TextSizingGroup<juce::Label>;
extern template class TextSizingGroup<VeskButton>;
