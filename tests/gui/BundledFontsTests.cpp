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

        for (auto* name : { "Synth Bank A", "Café Ωmega Спокойный", "日本語バンク", "🎹 Keys" })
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
const char* const mixedNames[] = { "Pads ✨ 夜のパッド", "🎹 Keys", "日本語バンク" };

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
