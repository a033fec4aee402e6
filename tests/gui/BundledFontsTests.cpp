// The bundled typefaces: present, answering for the default sans-serif name, measuring
// text the same way on every machine, and drawing each character of a name in a face that
// has it wherever the name is shown.
#include "DrawnTextRecorder.h"
#include "WidgetTestSupport.h"
#include "core/BankTestSupport.h"

#include <Models/LocalPresetBank.h>
#include <Tabs/PresetManager/PresetBankTableViewComponent.h>
#include <UI/BundledFonts.h>
#include <UI/KeyboardController_fallback.h>
#include <UI/MessageBoxes.h>
#include <UI/SectionHeaderLabel.h>
#include <UI/SliderBackgroundLabel.h>
#include <UI/Vesk12Label.h>
#include <UI/Vesk12LookAndFeel.h>

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <algorithm>

TEST (BundledFonts, TypefacesLoadFromTheCompiledFiles)
{
    ASSERT_NE (BundledFonts::getSansSerif(), nullptr);
    ASSERT_NE (BundledFonts::getSansSerifBold(), nullptr);
    ASSERT_NE (BundledFonts::getDisplay(), nullptr);
    EXPECT_EQ (BundledFonts::getSansSerif()->getName(), "DejaVu Sans");
    EXPECT_EQ (BundledFonts::getSansSerifBold()->getName(), "DejaVu Sans");
    EXPECT_EQ (BundledFonts::getSansSerifBold()->getStyle(), "Bold");
    EXPECT_TRUE (BundledFonts::getDisplay()->getName().startsWith ("DSEG14"));
}

TEST (BundledFonts, AnswersForTheDefaultSansSerifNameWithTheRightCut)
{
    EXPECT_EQ (BundledFonts::typefaceForFont (juce::Font (14.0f)), BundledFonts::getSansSerif());
    EXPECT_EQ (BundledFonts::typefaceForFont (juce::Font (14.0f, juce::Font::bold)), BundledFonts::getSansSerifBold());
    EXPECT_EQ (BundledFonts::typefaceForFont (juce::Font ("DejaVu Sans", 14.0f, juce::Font::plain)), BundledFonts::getSansSerif());
    EXPECT_EQ (BundledFonts::typefaceForFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 14.0f, juce::Font::plain)), nullptr);
    EXPECT_EQ (BundledFonts::typefaceForFont (BundledFonts::displayFont (25.0f)), BundledFonts::getDisplay());
}

namespace
{
class BundledLookAndFeel : public juce::LookAndFeel_V3
{
public:
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override
    {
        if (auto typeface = BundledFonts::typefaceForFont (font))
            return typeface;
        return juce::LookAndFeel_V3::getTypefaceForFont (font);
    }
};
} // namespace

TEST (BundledFonts, DefaultFontsMeasureWithTheBundledFacesOnceALookAndFeelAnswersWithThem)
{
    const juce::String text ("Sorvanta12 Warm Pad");
    const float regular = juce::Font (BundledFonts::getSansSerif()).withHeight (20.0f).getStringWidthFloat (text);
    const float bold = juce::Font (BundledFonts::getSansSerifBold()).withHeight (20.0f).getStringWidthFloat (text);
    EXPECT_GT (bold, regular);

    BundledLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    juce::Typeface::clearTypefaceCache();
    EXPECT_FLOAT_EQ (juce::Font (20.0f).getStringWidthFloat (text), regular);
    EXPECT_FLOAT_EQ (juce::Font (20.0f, juce::Font::bold).getStringWidthFloat (text), bold);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();

    juce::LookAndFeel_V3 plain;
    BundledFonts::installAsDefaultSansSerif (plain);
    EXPECT_EQ (plain.getTypefaceForFont (juce::Font (12.0f)), BundledFonts::getSansSerif());
}

namespace bundled_fonts_tests
{
/** The outline the face draws for a character: the face's missing-glyph box when it has none. */
juce::Path outlineOf (const juce::Font& font, juce::juce_wchar c)
{
    juce::Path path;
    font.getTypefacePtr()->getOutlineForGlyph ((int) c, path);
    return path;
}

/** The characters of the text that the font draws as its missing-glyph box. */
juce::String drawnAsBoxes (const juce::Font& font, const juce::String& text)
{
    // A character of the last private use plane: no face has it.
    const auto box = outlineOf (font, (juce::juce_wchar) 0x10FFFD);
    juce::String boxes;
    for (auto c : text)
        if (! juce::CharacterFunctions::isWhitespace (c) && outlineOf (font, c) == box)
            boxes += juce::String::charToString (c);
    return boxes;
}
} // namespace bundled_fonts_tests

TEST (BundledFonts, ALabelsTextIsDrawnInAFaceThatHasEveryOneOfItsCharacters)
{
    using namespace bundled_fonts_tests;
    Vesk12LookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    juce::Typeface::clearTypefaceCache();
    {
        Vesk12Label label;
        label.setBounds (0, 0, 400, 30);
        label.setFont (juce::Font (16.0f));

        for (auto* name : { "Synth Bank A", "Café Ωmega Спокойный", "日本語バンク", "🎹 Keys", "한국어 Pad" })
        {
            const auto text = juce::String::fromUTF8 (name);
            SCOPED_TRACE (text.toStdString());
            label.setText (text, juce::dontSendNotification);
            const auto drawn = widget_testing::drawnTextOf (label);
            EXPECT_TRUE (drawnAsBoxes (drawn.font, text).isEmpty()) << "drawn as boxes: " << drawnAsBoxes (drawn.font, text);
            // Every text keeps its font: the face behind it draws what the bundled one lacks.
            EXPECT_EQ (drawn.font, label.getFont());
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}

//==============================================================================
// Names that mix scripts, on every surface that shows them: each character is drawn with a
// glyph of its own (never a face's missing-glyph box), and the Latin letters in the bundled
// face, as the rest of the application draws them.
namespace bundled_fonts_tests
{
const char* const mixedNames[] = { "Pads ✨ 夜のパッド", "🎹 Keys", "日本語バンク", "한국어 Pad" };

/** The glyphs the component and its children draw, each with the font it is drawn in. */
std::vector<std::pair<juce::Font, int>> glyphsDrawnBy (juce::Component& component)
{
    widget_testing::DrawnTextRecorder recorder ({}, component.getLocalBounds().toFloat());
    {
        juce::Graphics g (recorder);
        component.paintEntireComponent (g, true);
    }
    std::vector<std::pair<juce::Font, int>> glyphs;
    for (const auto& text : recorder.getTexts())
        for (auto glyph : text.glyphs)
            glyphs.emplace_back (text.font, glyph);
    return glyphs;
}

/** The bundled face read from its file again: the outlines its letters have. */
juce::Typeface::Ptr bundledFile (bool bold)
{
    return bold ? juce::Typeface::createSystemTypefaceFor (BinaryData::dejavu_sans_bold_ttf, (size_t) BinaryData::dejavu_sans_bold_ttfSize)
                : juce::Typeface::createSystemTypefaceFor (BinaryData::dejavu_sans_ttf, (size_t) BinaryData::dejavu_sans_ttfSize);
}

/** What is wrong with the way the component draws the name: characters it does not draw,
    draws as a missing-glyph box, or (Latin letters) draws in another face than the bundled
    one. Empty when the name reads as it should. */
juce::String faultsDrawing (const juce::String& name, juce::Component& component)
{
    const auto glyphs = glyphsDrawnBy (component);
    juce::String faults;
    for (auto c : name)
    {
        if (juce::CharacterFunctions::isWhitespace (c))
            continue;
        const auto character = juce::String::charToString (c);
        const auto drawn = std::find_if (glyphs.begin(), glyphs.end(), [c] (const auto& g) { return g.second == (int) c; });
        if (drawn == glyphs.end())
        {
            faults << character << " not drawn; ";
            continue;
        }

        const auto outline = outlineOf (drawn->first, c);
        if (outline.isEmpty() || outline == outlineOf (drawn->first, (juce::juce_wchar) 0x10FFFD))
            faults << character << " drawn as a box; ";
        else if (c < 0x80)
        {
            juce::Path bundled;
            bundledFile (drawn->first.isBold())->getOutlineForGlyph ((int) c, bundled);
            if (outline != bundled)
                faults << character << " not in the bundled face; ";
        }
    }
    return faults;
}
} // namespace bundled_fonts_tests

TEST (BundledFonts, NamesThatMixScriptsReadInTheBankListAndItsNameEditor)
{
    using namespace bundled_fonts_tests;
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    bank_testing::ScopedHome home;
    for (auto* name : mixedNames)
        ASSERT_TRUE (bank_testing::writeBankFile (home.bankFolder().getChildFile (juce::String::fromUTF8 (name) + ".syx"),
                                                  bank_testing::markedPrograms (1)));
    LocalPresetBank::forgetListing();

    widget_testing::DesktopWindow window ({ 100, 100, 420, 300 });
    PresetBankTableViewComponent list;
    window.addAndMakeVisible (list);
    list.setBounds (window.getLocalBounds());
    const auto files = LocalPresetBank::listBanks();
    list.setBanks (std::vector<std::shared_ptr<PresetBank>> (files.begin(), files.end()));
    ASSERT_EQ (list.getBanks().size(), std::size (mixedNames));

    for (std::uint64_t n = 0; n < list.getBanks().size(); ++n)
    {
        auto& row = dynamic_cast<PresetBankTableViewComponent::Row&> (*list.getTable().getRow (0, n));
        const auto name = row.getCell().getText();
        SCOPED_TRACE (name.toStdString());
        EXPECT_EQ (faultsDrawing (name, row), juce::String());

        // The name editor, with the name in it and with the name typed afresh.
        row.showEditor();
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return row.getCell().getCurrentTextEditor() != nullptr; }));
        auto& editor = *row.getCell().getCurrentTextEditor();
        EXPECT_EQ (faultsDrawing (name, editor), juce::String());
        editor.clear();
        for (auto c : name)
            editor.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c));
        EXPECT_EQ (editor.getText(), name);
        EXPECT_EQ (faultsDrawing (name, editor), juce::String());
        row.hideEditor (true);
    }
    KeyboardController_fallback::getInstance().beginEditing (nullptr, nullptr);
}

TEST (BundledFonts, NamesThatMixScriptsReadInEveryMessageBoxQuestionAndProgressWindow)
{
    using namespace bundled_fonts_tests;
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    widget_testing::DesktopWindow window ({ 100, 100, 800, 500 });
    struct Case
    {
        const char* kind;
        juce::StringArray buttons;
    };
    for (const auto& c : { Case { "message", { "OK" } }, Case { "question", { "Replace", "Cancel" } }, Case { "progress", {} } })
        for (auto* name : mixedNames)
        {
            const auto text = juce::String::fromUTF8 (name);
            SCOPED_TRACE (juce::String (c.kind) + ": " + text);
            auto box = MessageBoxes::make ("Copy '" + text + "'", "Replace all 128 presets of 'Bank A' with those of '" + text + "'?",
                                           c.buttons, &window);
            ASSERT_EQ (box->getParentComponent(), &window);
            EXPECT_EQ (faultsDrawing ("Copy " + text + " Replace all 128 presets of Bank A with those of", *box), juce::String());
            for (auto* child : box->getChildren())
            {
                if (auto* button = dynamic_cast<juce::Button*> (child))
                {
                    EXPECT_EQ (faultsDrawing (button->getButtonText(), *button), juce::String());
                }
            }
        }
}

//==============================================================================
// Names written right to left, as a reader sees them: the glyphs from left to right on
// screen, Hebrew letters turned around, Arabic letters in the forms that join them, a
// number after a Hebrew word in a left-to-right line standing to its left as it belongs to
// the run, and a run of two words turned around as a whole.
namespace bundled_fonts_tests
{
struct ReadingOrderCase
{
    const char* name;
    std::vector<int> leftToRight;   // blanks and zero-width marks left out
};

const ReadingOrderCase readingOrderCases[] = {
    { "עברית", { 0x05EA, 0x05D9, 0x05E8, 0x05D1, 0x05E2 } },
    { "العربية", { 0xFE94, 0xFEF4, 0xFE91, 0xFEAE, 0xFECC, 0xFEDF, 0xFE8D } },
    { "Pads עברית 2", { 'P', 'a', 'd', 's', '2', 0x05EA, 0x05D9, 0x05E8, 0x05D1, 0x05E2 } },
    { "שלום עולם", { 0x05DD, 0x05DC, 0x05D5, 0x05E2, 0x05DD, 0x05D5, 0x05DC, 0x05E9 } },
    // Lam and alef drawn as their ligature.
    // A number after Arabic letters belongs to their run and stands to their left.
    { "سلام (1)", { '(', '1', ')', 0xFEE1, 0xFEFC, 0xFEB3 } },
};

bool takesNoRoom (int glyph)
{
    return juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) glyph) || (glyph >= 0x200B && glyph <= 0x200F)
        || (glyph >= 0x202A && glyph <= 0x202E) || glyph == 0xFEFF;
}

/** Each line of glyphs the component draws, ordered by where they land from left to right. */
std::vector<std::vector<int>> linesOnScreen (juce::Component& component)
{
    widget_testing::DrawnTextRecorder recorder ({}, component.getLocalBounds().toFloat());
    {
        juce::Graphics g (recorder);
        component.paintEntireComponent (g, true);
    }
    // Lines of one baseline in different fonts (a bold title run) stay apart; a name is one font.
    std::vector<std::vector<int>> lines;
    for (const auto& text : recorder.getTexts())
    {
        std::vector<std::pair<float, int>> placed;
        for (std::size_t i = 0; i < text.glyphs.size(); ++i)
            if (! takesNoRoom (text.glyphs[i]))
                placed.emplace_back (text.origins[i], text.glyphs[i]);
        std::stable_sort (placed.begin(), placed.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<int> line;
        for (const auto& p : placed)
            line.push_back (p.second);
        lines.push_back (line);
    }
    return lines;
}

juce::String asText (const std::vector<int>& glyphs)
{
    juce::String text;
    for (auto g : glyphs)
        text += juce::String::charToString ((juce::juce_wchar) g);
    return text;
}

/** Empty when some line the component draws holds the glyphs in that order; else the lines. */
juce::String missesReadingOrder (juce::Component& component, const std::vector<int>& leftToRight)
{
    juce::String seen;
    for (const auto& line : linesOnScreen (component))
    {
        if (std::search (line.begin(), line.end(), leftToRight.begin(), leftToRight.end()) != line.end())
            return {};
        seen << "[" << asText (line) << "] ";
    }
    return "wanted [" + asText (leftToRight) + "], drawn " + seen;
}
} // namespace bundled_fonts_tests

TEST (BundledFonts, NamesWrittenRightToLeftStandInReadingOrderInTheBankListAndItsQuestions)
{
    using namespace bundled_fonts_tests;
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    bank_testing::ScopedHome home;
    for (const auto& c : readingOrderCases)
        ASSERT_TRUE (bank_testing::writeBankFile (home.bankFolder().getChildFile (juce::String::fromUTF8 (c.name) + ".syx"),
                                                  bank_testing::markedPrograms (1)));
    LocalPresetBank::forgetListing();

    widget_testing::DesktopWindow window ({ 100, 100, 430, 300 });
    PresetBankTableViewComponent list;
    window.addAndMakeVisible (list);
    list.setBounds (window.getLocalBounds());
    const auto files = LocalPresetBank::listBanks();
    list.setBanks (std::vector<std::shared_ptr<PresetBank>> (files.begin(), files.end()));
    ASSERT_EQ (list.getBanks().size(), std::size (readingOrderCases));

    for (const auto& c : readingOrderCases)
    {
        const auto name = juce::String::fromUTF8 (c.name);
        SCOPED_TRACE (name.toStdString());

        bool inList = false;
        for (std::uint64_t n = 0; n < list.getBanks().size(); ++n)
        {
            auto& row = dynamic_cast<PresetBankTableViewComponent::Row&> (*list.getTable().getRow (0, n));
            if (row.getCell().getText() != name)
                continue;
            inList = true;
            EXPECT_EQ (missesReadingOrder (row, c.leftToRight), juce::String()) << "bank list row";
            // The stored name keeps its order.
            EXPECT_EQ (juce::String::fromUTF8 (list.getBanks()[n]->getName().c_str()), name);
        }
        EXPECT_TRUE (inList);

        // The list's header, and the kind of label that shows the current name and a
        // preset list's names.
        SectionHeaderLabel header;
        header.setBounds (0, 0, 317, 29);
        header.setTextShortenedToFit (name);
        EXPECT_EQ (missesReadingOrder (header, c.leftToRight), juce::String()) << "list header";
        SliderBackgroundLabel current;
        current.setFont (juce::Font (15.0f));
        current.setBounds (0, 0, 233, 23);
        current.setText (name, juce::dontSendNotification);
        EXPECT_EQ (missesReadingOrder (current, c.leftToRight), juce::String()) << "name label";

        const auto copy = MessageBoxes::make ("Copy '" + name + "'", "Replace all 128 presets of 'Bank A' with those of '" + name + "'?",
                                              { "Replace", "Cancel" }, &window);
        EXPECT_EQ (missesReadingOrder (*copy, c.leftToRight), juce::String()) << "copy question";
        const auto remove = MessageBoxes::make ("Delete bank", "Delete '" + name + "'?", { "Delete", "Cancel" }, &window);
        EXPECT_EQ (missesReadingOrder (*remove, c.leftToRight), juce::String()) << "delete question";
    }
}

TEST (BundledFonts, AWordWrittenRightToLeftMeasuresAsItIsDrawnAndKeepsItsLengthInGlyphs)
{
    using namespace bundled_fonts_tests;
    const juce::Font font (BundledFonts::getSansSerif());
    for (const auto& c : readingOrderCases)
    {
        const auto name = juce::String::fromUTF8 (c.name);
        SCOPED_TRACE (name.toStdString());
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        font.withHeight (17.0f).getGlyphPositions (name, glyphs, offsets);
        // JUCE pairs the n-th glyph with the n-th character and skips blanks by character.
        ASSERT_EQ (glyphs.size(), name.length());
        for (int i = 0; i < name.length(); ++i)
            EXPECT_EQ (takesNoRoom (glyphs[i]) && glyphs[i] != 0xFEFF, juce::CharacterFunctions::isWhitespace (name[i])) << i;
        EXPECT_FLOAT_EQ (font.withHeight (17.0f).getStringWidthFloat (name), offsets.getLast());
        // What the look-and-feel hands JUCE to draw measures the same.
        EXPECT_NEAR (font.withHeight (17.0f).getStringWidthFloat (BundledFonts::inReadingOrder (name)), offsets.getLast(), 0.5f);
    }
}
