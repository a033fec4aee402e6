// Text sizing groups measured with the bundled font: the largest common height, the
// threshold below which members may fall back to alternatives (in order), the fitting
// rules at their exact edges, invisible members, and what fitText applies.
#include "WidgetTestSupport.h"

#include "UI/StandardButton.h"
#include "UI/TextSizingGroup.h"
#include "UI/Vesk12Label.h"

#include <gtest/gtest.h>

#include <memory>

using namespace widget_testing;

namespace
{
using LabelGroup = TextSizingGroup<juce::Label>;
using ButtonGroup = TextSizingGroup<VeskButton>;

class TextSizing : public ::testing::Test
{
protected:
    ScopedVeskLookAndFeel lookAndFeel; // the bundled font measures the texts

    Vesk12Label& label (int width, int height)
    {
        labels.push_back (std::make_unique<Vesk12Label>());
        labels.back()->setBounds (0, 0, width, height);
        labels.back()->setVisible (true);
        return *labels.back();
    }

    std::vector<std::unique_ptr<Vesk12Label>> labels;
};

std::vector<std::size_t> chosen (const LabelGroup& group)
{
    std::vector<std::size_t> indices;
    for (const auto& e : group.getEntries())
        indices.push_back (e.chosen);
    return indices;
}

int width (const juce::String& text, int height) { return juce::Font (static_cast<float> (height)).getStringWidth (text); }
} // namespace

TEST_F (TextSizing, TheAllowanceShrinksFromTheThresholdToTheMinimum)
{
    struct Case { int h, min, thr, n, allowance; };
    for (const auto c : { Case { 40, 0, 16, 3, 0 }, Case { 16, 0, 16, 3, 0 }, Case { 15, 0, 16, 3, 2 }, Case { 6, 0, 16, 3, 1 },
                          Case { 5, 0, 16, 3, 0 }, Case { 0, 0, 16, 3, 0 }, Case { 10, 0, 0, 3, 0 },
                          Case { 10, 4, 16, 12, 6 }, Case { 0, 4, 16, 12, -4 },
                          // truncated toward zero: just below the minimum the allowance is still 0
                          Case { 3, 4, 16, 3, 0 } })
    {
        SCOPED_TRACE (juce::String (c.h) + " in " + juce::String (c.min) + ".." + juce::String (c.thr));
        EXPECT_EQ (LabelGroup::allowanceFor (c.h, c.min, c.thr, c.n), c.allowance);
    }
}

TEST_F (TextSizing, FitsOnOneLineOnlyWhenNarrowerThanTheAreaOrOneWordPerLine)
{
    const juce::Font font (20.0f);
    const auto pair = LabelGroup::makeCandidate ("Attack Decay");
    const int whole = font.getStringWidth ("Attack Decay");
    const int widestWord = font.getStringWidth ("Attack");

    EXPECT_TRUE (LabelGroup::fits (pair, { 0, 0, whole + 1, 21 }, font));
    EXPECT_FALSE (LabelGroup::fits (pair, { 0, 0, whole, 21 }, font)) << "as wide as the area: not on one line";
    EXPECT_FALSE (LabelGroup::fits (pair, { 0, 0, whole + 1, 20 }, font)) << "the line must be lower than the area";

    // One word per line: height for both words and every word narrower than the area.
    EXPECT_TRUE (LabelGroup::fits (pair, { 0, 0, widestWord + 1, 40 }, font));
    EXPECT_FALSE (LabelGroup::fits (pair, { 0, 0, widestWord + 1, 39 }, font));
    EXPECT_FALSE (LabelGroup::fits (pair, { 0, 0, widestWord, 40 }, font));

    // A quoted text is one word; a zero line height fits anything.
    EXPECT_EQ (LabelGroup::makeCandidate ("\"Attack Decay\" Sustain").words.size(), 2);
    EXPECT_TRUE (LabelGroup::fits (pair, { 0, 0, 0, 0 }, juce::Font (0.0f)));
}

TEST_F (TextSizing, AGroupWithNoVisibleMemberTakesTheMaximumAtOnce)
{
    LabelGroup group;
    auto& hidden = label (10, 10);
    hidden.setVisible (false);
    group.add (&hidden, "Far too long for ten pixels");
    EXPECT_EQ (group.findCommonFont (0, 16, 40).getHeight(), 40.0f);

    LabelGroup empty;
    EXPECT_EQ (empty.findCommonFont (0, 16, 40).getHeight(), 40.0f);
}

TEST_F (TextSizing, TheLargestHeightAtWhichEveryFirstTextFits)
{
    // "Cutoff Frequency" in 200 x 60: one line while narrower than 200, else a word per
    // line while two lines fit in 60 (line height up to 30) and "Frequency" is narrower.
    LabelGroup group;
    auto& cutoff = label (200, 60);
    auto& reso = label (200, 60);
    group.add (&cutoff, "Cutoff Frequency");
    group.add (&reso, "Resonance");

    const auto font = group.findCommonFont (0, 16, 40);
    EXPECT_EQ (font.getHeight(), 30.0f);
    EXPECT_GE (width ("Cutoff Frequency", 31), 200) << "not on one line at 31";
    EXPECT_LT (width ("Frequency", 30), 200);
    EXPECT_EQ (chosen (group), (std::vector<std::size_t> { 0, 0 }));

    // Wider labels take the text on one line at a bigger height.
    cutoff.setSize (400, 60);
    reso.setSize (400, 60);
    EXPECT_EQ (group.findCommonFont (0, 16, 40).getHeight(), 40.0f);

    // Only the visible members count.
    cutoff.setSize (100, 60);
    const auto narrow = group.findCommonFont (0, 16, 40).getHeight();
    EXPECT_EQ (narrow, 22.0f);
    EXPECT_LT (width ("Frequency", 22), 100);
    EXPECT_GE (width ("Frequency", 23), 100);
    cutoff.setVisible (false);
    EXPECT_EQ (group.findCommonFont (0, 16, 40).getHeight(), 40.0f);
}

TEST_F (TextSizing, BelowTheThresholdMembersFallBackToAlternativesInOrder)
{
    // Two members, the first with a long and a short text, the second with one text
    // (N = 3), in areas of one line: at 16 and above both must show their first text.
    LabelGroup group;
    auto& first = label (120, 24);
    auto& second = label (120, 24);
    group.add (&first, juce::StringArray { "Frequency Modulation", "FM" });
    group.add (&second, "Resonance");

    ASSERT_GE (width ("Frequency Modulation", 15), 120);
    EXPECT_EQ (group.findCommonFont (0, 16, 40).getHeight(), 15.0f);
    EXPECT_EQ (chosen (group), (std::vector<std::size_t> { 1, 0 }));

    // Alternatives are tried in order: the middle one wins while it fits.
    LabelGroup three;
    auto& envelope = label (100, 20);
    three.add (&envelope, juce::StringArray { "Envelope Amount", "Env Amount", "Env" });
    ASSERT_GE (width ("Envelope Amount", 16), 100);
    ASSERT_LT (width ("Env Amount", 15), 100);
    EXPECT_EQ (three.findCommonFont (0, 16, 40).getHeight(), 15.0f);
    EXPECT_EQ (chosen (three), (std::vector<std::size_t> { 1 }));

    envelope.setSize (50, 20);
    ASSERT_GE (width ("Env Amount", 15), 50);
    EXPECT_EQ (three.findCommonFont (0, 16, 40).getHeight(), 15.0f);
    EXPECT_EQ (chosen (three), (std::vector<std::size_t> { 2 }));

    // The allowance shrinks with the height. With a threshold of 40 it is h * 3 / 40: 1
    // from 14 to 26 and 0 below. In 50 x 20 (line height at most 19) only "Env" fits from
    // 14 to 19, one index too far; below 14 only the first text may be shown, and it fits
    // one word per line from 10 down (two lines of 10 in 20, "Envelope" narrower than 50).
    ASSERT_LT (width ("Envelope", 10), 50);
    EXPECT_EQ (three.findCommonFont (0, 40, 40).getHeight(), 10.0f);
    EXPECT_EQ (chosen (three), (std::vector<std::size_t> { 0 }));
}

TEST_F (TextSizing, WithoutAThresholdOnlyTheFirstTextsCountAndTheHeightMayFallToZero)
{
    LabelGroup group;
    auto& tiny = label (4, 4);
    group.add (&tiny, juce::StringArray { "Frequency", "F" });
    const auto font = group.findCommonFont (0, 0, 40);
    EXPECT_EQ (static_cast<int> (font.getHeight()), 0);
    EXPECT_EQ (chosen (group), (std::vector<std::size_t> { 0 }));
}

TEST_F (TextSizing, FitTextGivesEveryMemberItsTextAndTheFontAndFindCommonFontSetsNothing)
{
    LabelGroup group;
    auto& first = label (120, 24);
    auto& second = label (120, 24);
    auto& hidden = label (120, 24);
    hidden.setVisible (false);
    group.add (&first, juce::StringArray { "Frequency Modulation", "FM" });
    group.add (&second, "Resonance");
    group.add (&hidden, juce::StringArray { "Hidden", "H" });

    first.setFont (juce::Font (9.0f));
    const auto found = group.findCommonFont (0, 16, 40);
    EXPECT_EQ (found.getHeight(), 15.0f);
    EXPECT_EQ (chosen (group), (std::vector<std::size_t> { 1, 0, 0 }));
    EXPECT_EQ (first.getText(), "");
    EXPECT_EQ (first.getFont().getHeight(), 9.0f);

    group.fitText (0, 16, 40);
    EXPECT_EQ (first.getText(), "FM");
    EXPECT_EQ (second.getText(), "Resonance");
    EXPECT_EQ (hidden.getText(), "Hidden") << "an invisible member keeps its last choice";
    for (auto* l : { &first, &second, &hidden })
        EXPECT_EQ (l->getFont().getHeight(), 15.0f);

    // Made wide enough, the first text comes back at a bigger height.
    first.setSize (400, 24);
    group.fitText (0, 16, 40);
    EXPECT_EQ (first.getText(), "Frequency Modulation");
    EXPECT_EQ (first.getFont().getHeight(), 23.0f) << "the line height must stay below 24";
}

TEST_F (TextSizing, ALegibleFitLeavesTheTextsOutBelowTheLegibleHeightAndShowsThemWhenThereIsRoom)
{
    LabelGroup group;
    auto& narrow = label (30, 24);
    auto& wide = label (200, 24);
    group.add (&narrow, "Transparent");
    group.add (&wide, "Ballsy");

    struct Case
    {
        int narrowWidth;
        bool shown;
    };
    // "Transparent" needs about 50 pixels at 8: at 30 it would come out near 4.
    for (const auto& c : { Case { 30, false }, Case { 200, true }, Case { 30, false } })
    {
        narrow.setSize (c.narrowWidth, 24);
        EXPECT_EQ (group.fitLegibleText (0, 0, 20, legibleTextHeight), c.shown) << c.narrowWidth;
        EXPECT_EQ (narrow.getText(), c.shown ? "Transparent" : "") << c.narrowWidth;
        EXPECT_EQ (wide.getText(), c.shown ? "Ballsy" : "") << "the group shows all its texts or none";
        if (c.shown)
        {
            EXPECT_GE (narrow.getFont().getHeight(), legibleTextHeight);
        }
    }
}

// A legible fit keeps the preferred text wherever it stands at the legible height or above,
// over a larger font with a shorter form; the shorter forms stand at the legible height
// alone. So, as the label widens, the text only lengthens and its font only grows.
TEST_F (TextSizing, ALegibleFitPrefersTheWholeTextInALegibleFontOverALargerShorterOne)
{
    const juce::StringArray forms { "AFT > P.MOD", "AF>P.MD", "A > P" };
    const int legible = (int) legibleTextHeight;
    auto& caption = label (width ("AFT > P.MOD", legible) + 1, 40); // one line of up to 39
    ASSERT_LT (width ("A > P", 15), caption.getWidth()) << "the shortest form fits larger";

    LabelGroup group;
    group.add (&caption, forms);
    ASSERT_TRUE (group.fitLegibleText (0, 16, 40, legibleTextHeight));
    EXPECT_EQ (caption.getText(), "AFT > P.MOD");

    float lastHeight = 0.0f;
    int lastLength = 0;
    const int widest = 3 * caption.getWidth();
    for (int w = width ("A > P", legible) + 1; w < widest; w += 3)
    {
        caption.setSize (w, 40);
        ASSERT_TRUE (group.fitLegibleText (0, 16, 40, legibleTextHeight)) << w;
        EXPECT_GE (caption.getText().length(), lastLength) << w << " " << caption.getText();
        EXPECT_GE (caption.getFont().getHeight(), lastHeight) << w << " " << caption.getText();
        if (caption.getText() != forms[0])
        {
            EXPECT_EQ (caption.getFont().getHeight(), legibleTextHeight) << w << " " << caption.getText();
        }
        lastHeight = caption.getFont().getHeight();
        lastLength = caption.getText().length();
    }
}

// Members offered in as many forms show the same one once a group is made alike by form
// count; a member of another count keeps its own choice.
TEST_F (TextSizing, MembersOfAsManyFormsShowTheSameFormOnceMadeAlike)
{
    const juce::Font font (legibleTextHeight);
    auto& aftertouch = label (font.getStringWidth ("AFT > LFO") + 2, 20);
    auto& modWheel = label (font.getStringWidth ("MD>LFO") + 2, 20);
    auto& pitch = label (200, 20);
    LabelGroup group;
    group.add (&aftertouch, juce::StringArray { "AFT > LFO", "AF>LFO", "A > L" });
    group.add (&pitch, juce::StringArray { "PITCH", "P." });
    group.add (&modWheel, juce::StringArray { "MOD > LFO", "MD>LFO", "M > L" });

    group.fitLegibleText (0, 16, (int) legibleTextHeight, legibleTextHeight);
    ASSERT_EQ (aftertouch.getText(), "AFT > LFO") << "apart, each takes its own";
    ASSERT_EQ (modWheel.getText(), "MD>LFO");

    group.showAlikeByFormCount();
    group.fitLegibleText (0, 16, (int) legibleTextHeight, legibleTextHeight);
    EXPECT_EQ (aftertouch.getText(), "AF>LFO");
    EXPECT_EQ (modWheel.getText(), "MD>LFO");
    EXPECT_EQ (pitch.getText(), "PITCH");
}

// Members added alike show the same form: the first at which every visible one fits. On
// their own the narrower label would keep a longer form than the wider text beside it.
TEST_F (TextSizing, MembersAddedAlikeShowTheSameForm)
{
    const juce::Font font (11.0f);
    const int narrowWidth = font.getStringWidth ("AF>P.MD") + 2;
    ASSERT_GE (font.getStringWidth ("MD>P.MD"), narrowWidth) << "the second's middle form is wider";

    for (const bool alike : { false, true })
    {
        SCOPED_TRACE (alike ? "alike" : "apart");
        auto& aftertouch = label (narrowWidth, 20); // one line
        auto& modWheel = label (narrowWidth, 20);
        LabelGroup group;
        const juce::StringArray aftertouchForms { "AFT > P.MOD", "AF>P.MD", "A > P" };
        const juce::StringArray modWheelForms { "MOD > P.MOD", "MD>P.MD", "M > P" };
        if (alike)
            group.addAlike ({ { &aftertouch, aftertouchForms }, { &modWheel, modWheelForms } });
        else
        {
            group.add (&aftertouch, aftertouchForms);
            group.add (&modWheel, modWheelForms);
        }

        group.fitText (0, 16, 11);
        EXPECT_EQ (modWheel.getText(), "M > P");
        EXPECT_EQ (aftertouch.getText(), alike ? "A > P" : "AF>P.MD");

        // A hidden member does not hold the others back.
        modWheel.setVisible (false);
        group.fitText (0, 16, 11);
        EXPECT_EQ (aftertouch.getText(), "AF>P.MD");
    }
}

TEST_F (TextSizing, ButtonsAreSizedInTheirTextArea)
{
    // The tab bar's case: tabs of 100 x 30 (text area 92 x 22) with shorter alternatives
    // (N = 6). From 16 up only first texts are allowed and "Preset Manager" fits neither
    // on one line nor one word per line (22 / 16 = 1 line); at 15 the allowance is
    // 15 * 6 / 16 = 5, so it may show "Presets" while "Arpeggiator" still fits.
    std::vector<std::unique_ptr<StandardButton>> tabs;
    ButtonGroup group;
    const juce::StringArray texts[] = { { "Overview" }, { "Preset Manager", "Presets" }, { "Effects" }, { "Arpeggiator", "Arp" } };
    for (const auto& t : texts)
    {
        tabs.push_back (std::make_unique<StandardButton>());
        tabs.back()->setBounds (0, 0, 100, 30);
        tabs.back()->setVisible (true);
        group.add (tabs.back().get(), t);
    }

    ASSERT_GE (width ("Preset Manager", 16), 92);
    ASSERT_LT (width ("Arpeggiator", 15), 92);
    group.fitText (0, 16, 40);
    const float height = tabs[0]->getFont().getHeight();
    EXPECT_EQ (height, 15.0f);
    EXPECT_EQ (tabs[0]->getButtonText(), "Overview");
    EXPECT_EQ (tabs[1]->getButtonText(), "Presets");
    EXPECT_EQ (tabs[3]->getButtonText(), "Arpeggiator");
    for (auto& tab : tabs)
        EXPECT_EQ (tab->getFont().getHeight(), height);

    EXPECT_EQ (group.getComponents(), (std::vector<VeskButton*> { tabs[0].get(), tabs[1].get(), tabs[2].get(), tabs[3].get() }));
}

TEST_F (TextSizing, GroupsCopyAndCombineTheirEntriesButShareTheMembers)
{
    LabelGroup captions;
    auto& a = label (100, 20);
    auto& b = label (100, 20);
    captions.add (&a, "Attack");

    LabelGroup more;
    more.add (&b, juce::StringArray { "Release", "Rel" });
    more.add (&a, "Again");

    LabelGroup all (captions);
    all.addAll (more);
    EXPECT_EQ (all.getComponents(), (std::vector<juce::Label*> { &a, &b, &a }));
    EXPECT_EQ (captions.getComponents().size(), 1u);
    EXPECT_EQ (all.getEntries()[1].candidates.size(), 2u);

    all.fitText (0, 16, 40);
    EXPECT_EQ (a.getText(), "Again") << "the later entry of the same member wins";

    all.clear();
    EXPECT_TRUE (all.getComponents().empty());
    EXPECT_EQ (more.getComponents().size(), 2u);
}
