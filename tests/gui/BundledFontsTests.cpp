// The bundled typefaces: present, answering for the default sans-serif name, measuring
// text the same way on every machine, and drawing each character of a name in a face that
// has it wherever the name is shown.
#include "DrawnTextRecorder.h"
#include "WidgetTestSupport.h"
#include "core/BankTestSupport.h"
#include "support/RandomNames.h"

#include <Models/LocalPresetBank.h>
#include <Tabs/PresetManager/PresetBankTableViewComponent.h>
#include <Tabs/PresetManager/PresetTableViewComponent.h>
#include <UI/BundledFonts.h>
#include <UI/KeyboardController_fallback.h>
#include <UI/MessageBoxes.h>
#include <UI/SectionHeaderLabel.h>
#include <UI/SliderBackgroundLabel.h>
#include <UI/Vesk12Label.h>
#include <UI/Vesk12LookAndFeel.h>

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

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

// The bundled faces are read with FreeType directly (JUCE's typeface from memory lists
// every installed font first): they must measure and draw text exactly as JUCE's own
// typeface of the same bytes does, or every fitted text on every page moves.
TEST (BundledFonts, TheBundledFacesMeasureAndDrawAsJucesOwnTypefaceOfTheSameBytes)
{
    struct Face
    {
        juce::Typeface::Ptr ours;
        const char* data;
        int size;
    };
    const Face faces[] {
        { BundledFonts::getSansSerif(), BinaryData::dejavu_sans_ttf, BinaryData::dejavu_sans_ttfSize },
        { BundledFonts::getSansSerifBold(), BinaryData::dejavu_sans_bold_ttf, BinaryData::dejavu_sans_bold_ttfSize },
        { BundledFonts::getDisplay(), BinaryData::dseg14_classic_ttf, BinaryData::dseg14_classic_ttfSize },
    };
    const juce::String texts[] { "Preset Manager", "AVAST To Wa LT", "Program A001 ~!@#", "0123.45-:", "RATE" };
    for (const auto& f : faces)
    {
        const auto juces = juce::Typeface::createSystemTypefaceFor (f.data, (size_t) f.size);
        ASSERT_NE (juces, nullptr);
        SCOPED_TRACE (f.ours->getName() + " " + f.ours->getStyle());
        EXPECT_EQ (f.ours->getName(), juces->getName());
        EXPECT_FLOAT_EQ (f.ours->getAscent(), juces->getAscent());
        EXPECT_FLOAT_EQ (f.ours->getDescent(), juces->getDescent());
        for (const auto& text : texts)
        {
            EXPECT_FLOAT_EQ (f.ours->getStringWidth (text), juces->getStringWidth (text)) << text;
            juce::Path a, b;
            f.ours->getOutlineForGlyph ((int) text[0], a);
            juces->getOutlineForGlyph ((int) text[0], b);
            EXPECT_EQ (a.getBounds(), b.getBounds()) << text;
        }
    }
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
// screen, Hebrew letters turned around, Arabic letters in the glyphs HarfBuzz joins them
// with, a number after a Hebrew word in a left-to-right line standing to its left as it
// belongs to the run, a run of two words turned around as a whole, and the direction
// controls a name carries doing what they mean, once.
namespace bundled_fonts_tests
{
/** A shaped glyph of a face, told apart from a glyph numbered by its character. */
constexpr int shapedGlyph = 0x1000000;

/** The glyph ids HarfBuzz gives for the text (in stored order) in the face, from left to
    right, each as shapedGlyph + id. */
std::vector<int> harfBuzzGlyphs (hb_blob_t* blob, const juce::String& text)
{
    auto* face = hb_face_create (blob, 0);
    auto* font = hb_font_create (face);
    auto* buffer = hb_buffer_create();
    hb_buffer_add_utf8 (buffer, text.toRawUTF8(), -1, 0, -1);
    hb_buffer_guess_segment_properties (buffer);
    hb_shape (font, buffer, nullptr, 0);
    unsigned count = 0;
    const auto* infos = hb_buffer_get_glyph_infos (buffer, &count);
    std::vector<int> glyphs;
    for (unsigned i = 0; i < count; ++i)
        glyphs.push_back (shapedGlyph + (int) infos[i].codepoint);
    hb_buffer_destroy (buffer);
    hb_font_destroy (font);
    hb_face_destroy (face);
    return glyphs;
}

/** HarfBuzz's glyphs for the text in the bundled face. */
std::vector<int> shapedInBundledFace (const juce::String& text, bool bold)
{
    auto* blob = bold ? hb_blob_create (BinaryData::dejavu_sans_bold_ttf, (unsigned) BinaryData::dejavu_sans_bold_ttfSize,
                                        HB_MEMORY_MODE_READONLY, nullptr, nullptr)
                      : hb_blob_create (BinaryData::dejavu_sans_ttf, (unsigned) BinaryData::dejavu_sans_ttfSize,
                                        HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    auto glyphs = harfBuzzGlyphs (blob, text);
    hb_blob_destroy (blob);
    return glyphs;
}

/** HarfBuzz's glyphs for the text in the installed face that draws its first character
    (the regular cut), read from the file fontconfig names for that family. */
std::vector<int> shapedInInstalledFace (const juce::String& text)
{
    const auto family = BundledFonts::fallbackFamilyFor (text[0]);
    auto* pattern = FcPatternCreate();
    FcPatternAddString (pattern, FC_FAMILY, (const FcChar8*) family.toRawUTF8());
    FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute (pattern);
    FcResult result = FcResultNoMatch;
    std::vector<int> glyphs;
    if (auto* match = FcFontMatch (nullptr, pattern, &result))
    {
        FcChar8* file = nullptr;
        if (FcPatternGetString (match, FC_FILE, 0, &file) == FcResultMatch)
        {
            auto* blob = hb_blob_create_from_file ((const char*) file);
            glyphs = harfBuzzGlyphs (blob, text);
            hb_blob_destroy (blob);
        }
        FcPatternDestroy (match);
    }
    FcPatternDestroy (pattern);
    return glyphs;
}

std::vector<int> codePoints (const juce::String& text)
{
    std::vector<int> glyphs;
    for (auto c : text)
        glyphs.push_back ((int) c);
    return glyphs;
}

std::vector<int> operator+ (std::vector<int> a, const std::vector<int>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

struct ReadingOrderCase
{
    const char* name;
    /** The glyphs from left to right (blanks and zero-width marks left out), in the
        regular or bold cut. */
    std::function<std::vector<int> (bool bold)> leftToRight;
};

juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

const std::vector<ReadingOrderCase>& readingOrderCases()
{
    static const std::vector<ReadingOrderCase> cases {
        { "עברית", [] (bool) { return codePoints (utf8 ("תירבע")); } },
        { "العربية", [] (bool bold) { return shapedInBundledFace (utf8 ("العربية"), bold); } },
        { "Pads עברית 2", [] (bool) { return codePoints (utf8 ("Pads2תירבע")); } },
        { "שלום עולם", [] (bool) { return codePoints (utf8 ("םלועםולש")); } },
        // A number after Arabic letters belongs to their run and stands to their left.
        { "سلام (1)", [] (bool bold) { return codePoints ("(1)") + shapedInBundledFace (utf8 ("سلام"), bold); } },
        // Controls the name carries do what they mean, and nothing turns a word twice: an
        // isolate (as chat programs put around names), an embedding closed by its pop, an
        // isolate around Arabic, an override.
        { "\xE2\x81\xA8שלום\xE2\x81\xA9 Pad", [] (bool) { return codePoints (utf8 ("םולשPad")); } },
        { "\xE2\x80\xAAשלום\xE2\x80\xAC", [] (bool) { return codePoints (utf8 ("םולש")); } },
        { "\xE2\x81\xA8السلام\xE2\x81\xA9", [] (bool bold) { return shapedInBundledFace (utf8 ("السلام"), bold); } },
        { "\xE2\x80\xAEoTaV", [] (bool) { return codePoints ("VaTo"); } },
    };
    return cases;
}

bool takesNoRoom (int glyph)
{
    return juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) glyph) || (glyph >= 0x200B && glyph <= 0x200F)
        || (glyph >= 0x202A && glyph <= 0x202E) || (glyph >= 0x2066 && glyph <= 0x2069) || glyph == 0xFEFF || glyph == 0xA0;
}

struct LineOnScreen
{
    bool bold = false;
    std::vector<int> glyphs;   // shaped glyphs as shapedGlyph + id
};

/** Each line of glyphs the component draws, ordered by where they land from left to right. */
std::vector<LineOnScreen> linesOnScreen (juce::Component& component)
{
    widget_testing::DrawnTextRecorder recorder ({}, component.getLocalBounds().toFloat());
    {
        juce::Graphics g (recorder);
        component.paintEntireComponent (g, true);
    }
    // Lines of one baseline in different fonts (a bold title run) stay apart; a name is one font.
    std::vector<LineOnScreen> lines;
    for (const auto& text : recorder.getTexts())
    {
        std::vector<std::pair<float, std::vector<int>>> placed;
        for (std::size_t i = 0; i < text.glyphs.size(); ++i)
        {
            if (takesNoRoom (text.glyphs[i]))
                continue;
            auto ids = BundledFonts::shapedGlyphIds (*text.font.getTypefacePtr(), text.glyphs[i]);
            for (auto& id : ids)
                id += shapedGlyph;
            placed.emplace_back (text.origins[i], ids.empty() ? std::vector<int> { text.glyphs[i] } : ids);
        }
        std::stable_sort (placed.begin(), placed.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
        LineOnScreen line { text.font.isBold(), {} };
        for (const auto& p : placed)
            line.glyphs.insert (line.glyphs.end(), p.second.begin(), p.second.end());
        lines.push_back (line);
    }
    return lines;
}

juce::String asText (const std::vector<int>& glyphs)
{
    juce::String text;
    for (auto g : glyphs)
        text += g >= shapedGlyph ? "#" + juce::String (g - shapedGlyph) + " " : juce::String::charToString ((juce::juce_wchar) g);
    return text;
}

/** Empty when some line the component draws holds the glyphs in that order; else the lines. */
juce::String missesReadingOrder (juce::Component& component, const std::function<std::vector<int> (bool)>& leftToRight)
{
    juce::String seen;
    for (const auto& line : linesOnScreen (component))
    {
        const auto wanted = leftToRight (line.bold);
        if (std::search (line.glyphs.begin(), line.glyphs.end(), wanted.begin(), wanted.end()) != line.glyphs.end())
            return {};
        seen << "[" << asText (line.glyphs) << "] ";
    }
    return "wanted [" + asText (leftToRight (false)) + "], drawn " + seen;
}
} // namespace bundled_fonts_tests

TEST (BundledFonts, NamesWrittenRightToLeftStandInReadingOrderInTheBankListAndItsQuestions)
{
    using namespace bundled_fonts_tests;
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    bank_testing::ScopedHome home;
    for (const auto& c : readingOrderCases())
        ASSERT_TRUE (bank_testing::writeBankFile (home.bankFolder().getChildFile (juce::String::fromUTF8 (c.name) + ".syx"),
                                                  bank_testing::markedPrograms (1)));
    LocalPresetBank::forgetListing();

    widget_testing::DesktopWindow window ({ 100, 100, 430, 300 });
    PresetBankTableViewComponent list;
    window.addAndMakeVisible (list);
    list.setBounds (window.getLocalBounds());
    const auto files = LocalPresetBank::listBanks();
    list.setBanks (std::vector<std::shared_ptr<PresetBank>> (files.begin(), files.end()));
    ASSERT_EQ (list.getBanks().size(), readingOrderCases().size());

    for (const auto& c : readingOrderCases())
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
        // preset list's names (wide enough for the name: nothing of it is cut).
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

TEST (BundledFonts, ALineMeasuresAsItIsDrawnAndKeepsItsLengthInGlyphs)
{
    using namespace bundled_fonts_tests;
    const auto font = juce::Font (BundledFonts::getSansSerif()).withHeight (17.0f);
    for (const auto& c : readingOrderCases())
    {
        const auto name = juce::String::fromUTF8 (c.name);
        SCOPED_TRACE (name.toStdString());
        const auto shown = BundledFonts::inReadingOrder (name);
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        font.getGlyphPositions (shown, glyphs, offsets);
        // JUCE pairs the n-th glyph with the n-th character and skips blanks by character.
        ASSERT_EQ (glyphs.size(), shown.length());
        for (int i = 0; i < shown.length(); ++i)
            EXPECT_EQ (juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) glyphs[i]), juce::CharacterFunctions::isWhitespace (shown[i])) << i;
        EXPECT_FLOAT_EQ (font.getStringWidthFloat (shown), offsets.getLast());
        EXPECT_FLOAT_EQ (BundledFonts::widthInReadingOrder (font, name), offsets.getLast());
    }
}

//==============================================================================
// Names of scripts whose letters join or stack are drawn with the glyphs HarfBuzz gives
// for them, in its order; names of other scripts keep one glyph per character, as before.
TEST (BundledFonts, NamesAreDrawnWithTheGlyphsHarfBuzzShapesThemWith)
{
    using namespace bundled_fonts_tests;
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    struct Case
    {
        const char* name;
        std::function<std::vector<int> (bool)> leftToRight;
    };
    const Case cases[] = {
        // A conjunct (क्ष, त्र) and a vowel sign drawn before the consonant it follows (ि).
        { "क्षत्रिय", [] (bool) { return shapedInInstalledFace (utf8 ("क्षत्रिय")); } },
        { "สวัสดี", [] (bool) { return shapedInInstalledFace (utf8 ("สวัสดี")); } },
        { "سلام", [] (bool bold) { return shapedInBundledFace (utf8 ("سلام"), bold); } },
        // A non-joiner keeps its letters apart where it stands (no lam-alef ligature; ی
        // and ش unjoined), and a joiner joins its own two.
        { "می\u200cشود", [] (bool bold) { return shapedInBundledFace (utf8 ("می\u200cشود"), bold); } },
        { "ل\u200cا", [] (bool bold) { return shapedInBundledFace (utf8 ("ل\u200cا"), bold); } },
        { "ل\u200dد", [] (bool bold) { return shapedInBundledFace (utf8 ("ل\u200dد"), bold); } },
        // Arabic straight after Hebrew letters is shaped as Arabic (joined), not as the
        // script of the word's first letter.
        { "\u05d0\u05d1\u05d2\u0639\u0631\u0628\u064a",
          [] (bool bold) { return shapedInBundledFace (utf8 ("\u0639\u0631\u0628\u064a"), bold) + codePoints (utf8 ("\u05d2\u05d1\u05d0")); } },
        // A left-to-right override lays alef and lam out left to right: shaped that way,
        // they stay apart (no lam-alef ligature).
        { "\u202dال\u202c", [] (bool bold) { return shapedInBundledFace (utf8 ("ا"), bold) + shapedInBundledFace (utf8 ("ل"), bold); } },
        { "Synth Bank A", [] (bool) { return codePoints ("SynthBankA"); } },
        { "Ωmega Спокойный", [] (bool) { return codePoints (utf8 ("ΩmegaСпокойный")); } },
        { "日本語バンク", [] (bool) { return codePoints (utf8 ("日本語バンク")); } },
        { "한국어 Pad", [] (bool) { return codePoints (utf8 ("한국어Pad")); } },
        { "🎹 Keys", [] (bool) { return codePoints (utf8 ("🎹Keys")); } },
    };
    widget_testing::DesktopWindow window ({ 100, 100, 800, 500 });
    for (const auto& c : cases)
    {
        const auto name = utf8 (c.name);
        SCOPED_TRACE (name.toStdString());
        ASSERT_FALSE (c.leftToRight (false).empty());
        for (auto g : c.leftToRight (false))
            EXPECT_NE (g, shapedGlyph) << "HarfBuzz found no glyph";

        SliderBackgroundLabel label;
        label.setFont (juce::Font (15.0f));
        label.setBounds (0, 0, 233, 23);
        label.setText (name, juce::dontSendNotification);
        EXPECT_EQ (missesReadingOrder (label, c.leftToRight), juce::String()) << "label";
        SectionHeaderLabel header;
        header.setBounds (0, 0, 317, 29);
        header.setTextShortenedToFit (name);
        EXPECT_EQ (missesReadingOrder (header, c.leftToRight), juce::String()) << "list header";
        const auto box = MessageBoxes::make ("Delete bank", "Delete '" + name + "'?", { "Delete", "Cancel" }, &window);
        EXPECT_EQ (missesReadingOrder (*box, c.leftToRight), juce::String()) << "question";
    }
}

//==============================================================================
// Characters no face should draw as they stand, in names read from a bank file, are never
// drawn as a missing-glyph box: a C1 control (a byte a Windows program wrote, read as
// Latin-1) shows as the Windows-1252 character it meant, another control as something to
// read, the tags of a flag as nothing. Only what is drawn changes: the file keeps its bytes.
namespace bundled_fonts_tests
{
/** The glyphs the component draws as a face's missing-glyph box, "U+hex" each. */
juce::String boxesDrawnBy (juce::Component& component)
{
    juce::String boxes;
    for (const auto& [font, glyph] : glyphsDrawnBy (component))
    {
        juce::Path outline;
        font.getTypefacePtr()->getOutlineForGlyph (glyph, outline);
        if (outline == outlineOf (font, (juce::juce_wchar) 0x10FFFD))
            boxes << "U+" << juce::String::toHexString (glyph) << " ";
    }
    return boxes;
}
} // namespace bundled_fonts_tests

TEST (BundledFonts, ControlsAndTagsInNamesReadFromABankFileAreNeverDrawnAsBoxes)
{
    using namespace bundled_fonts_tests;
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    bank_testing::ScopedHome home;

    // England's flag: the black flag and the tags "gbeng" with their end.
    const auto flag = utf8 ("\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xA5\xF3\xA0\x81\xAE"
                            "\xF3\xA0\x81\xA7\xF3\xA0\x81\xBF");
    const std::string presetNames[] = { "Rock\x92n Roll", "a\x01" "b\x1b" "c\x7f" "d\x90" "e" };
    auto programs = bank_testing::markedPrograms (1);
    for (std::size_t p = 0; p < 2; ++p)
        setProgramName (presetNames[p], programs[p]);
    const auto file = home.bankFolder().getChildFile (flag + " Anthems.syx");
    ASSERT_TRUE (bank_testing::writeBankFile (file, programs));
    const auto written = bank_testing::contentOf (file);
    LocalPresetBank::forgetListing();
    const auto banks = LocalPresetBank::listBanks();
    ASSERT_EQ (banks.size(), 1u);
    const std::shared_ptr<PresetBank> bank = banks[0];

    widget_testing::DesktopWindow window ({ 100, 100, 800, 500 });
    PresetBankTableViewComponent bankList;
    PresetTableViewComponent presetList;
    window.addAndMakeVisible (bankList);
    window.addAndMakeVisible (presetList);
    bankList.setBounds (0, 0, 300, 400);
    presetList.setBounds (300, 0, 500, 400);
    bankList.setBanks ({ bank });
    presetList.setBank (bank);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return presetList.getRowComponent (1)->getNameLabel().getText().startsWith ("a"); }));

    auto& bankRow = dynamic_cast<PresetBankTableViewComponent::Row&> (*bankList.getTable().getRow (0, 0));
    ASSERT_TRUE (bankRow.getCell().getText().startsWith (flag));
    EXPECT_EQ (boxesDrawnBy (bankRow), juce::String()) << "bank row";
    for (std::uint64_t row : { 0u, 1u })
    {
        auto& name = presetList.getRowComponent (row)->getNameLabel();
        EXPECT_EQ (boxesDrawnBy (name), juce::String()) << "preset row " << row;

        // The kind of label the status bar shows the current name in, and a question.
        SliderBackgroundLabel current;
        current.setFont (juce::Font (15.0f));
        current.setBounds (0, 0, 233, 23);
        current.setText (name.getText(), juce::dontSendNotification);
        EXPECT_EQ (boxesDrawnBy (current), juce::String()) << "name label " << row;
        const auto question = MessageBoxes::make ("Delete preset", "Delete '" + name.getText() + "'?", { "Delete", "Cancel" }, &window);
        EXPECT_EQ (boxesDrawnBy (*question), juce::String()) << "question " << row;
    }

    // What each such character shows as: a character it stands for, nothing, or (-1) ink
    // of its own that is no box.
    struct Shown
    {
        juce::juce_wchar c;
        int as;
    };
    const juce::Font font (16.0f);
    const auto box = outlineOf (font, (juce::juce_wchar) 0x10FFFD);
    for (const auto& s : { Shown { 0x92, 0x2019 }, Shown { 0x80, 0x20ac }, Shown { 0x85, 0x2026 }, Shown { 0x01, -1 }, Shown { 0x1b, -1 },
                           Shown { 0x7f, -1 }, Shown { 0x90, -1 }, Shown { 0x9d, -1 }, Shown { 0xe0067, 0 }, Shown { 0xe007f, 0 },
                           Shown { 0xe0001, 0 } })
    {
        SCOPED_TRACE (juce::String::toHexString ((int) s.c).toStdString());
        const auto outline = outlineOf (font, s.c);
        if (s.as > 0)
            EXPECT_TRUE (outline == outlineOf (font, (juce::juce_wchar) s.as));
        else if (s.as == 0)
            EXPECT_TRUE (outline.isEmpty());
        else
            EXPECT_TRUE (! outline.isEmpty() && outline != box);
        EXPECT_EQ (font.getStringWidthFloat (juce::String::charToString (s.c)) == 0.0f, s.as == 0);
    }

    // Only the drawing changes: the names keep their characters and the file its bytes.
    auto first = bank->getPresetName (0);
    ASSERT_TRUE (bank_testing::settles (first));
    EXPECT_EQ (juce::String::fromUTF8 (first.get().c_str()).trimEnd(), utf8 ("Rock\xc2\x92n Roll"));
    EXPECT_EQ (bank_testing::contentOf (file), written);
}

// A mark no installed face has (U+0656, the Arabic subscript alef) is shown as nothing on
// its letter, in a shaped Arabic run and after a Latin letter alike, never as the
// missing-glyph box; the letters around it keep their glyphs.
TEST (BundledFonts, AMarkNoFaceHasIsNeverDrawnAsABox)
{
    using namespace bundled_fonts_tests;
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    ASSERT_TRUE (BundledFonts::fallbackFamilyFor (0x0656).isEmpty()) << "an installed face has the mark";
    for (const auto& name : { utf8 ("\xd8\xa8\xd9\x96\xd8\xaa"), utf8 ("a\xd9\x96" "b") })
    {
        SCOPED_TRACE (name.toStdString());
        juce::Label label;
        label.setFont (juce::Font (16.0f));
        label.setBounds (0, 0, 200, 24);
        label.setText (name, juce::dontSendNotification);
        int drawn = 0;
        for (const auto& [font, glyph] : glyphsDrawnBy (label))
        {
            const auto ids = BundledFonts::shapedGlyphIds (*font.getTypefacePtr(), glyph);
            for (auto id : ids)
                EXPECT_NE (id, 0) << "the missing glyph in a shaped cluster";
            juce::Path outline;
            font.getTypefacePtr()->getOutlineForGlyph (glyph, outline);
            EXPECT_FALSE (outline == outlineOf (font, (juce::juce_wchar) 0x10FFFD)) << "glyph " << glyph;
            drawn += outline.isEmpty() ? 0 : 1;
        }
        EXPECT_GE (drawn, 2) << "the letters";
    }
}

//==============================================================================
// A name of direction controls nested past what the bidirectional algorithm can bear
// (FriBidi overran its own memory on 62 embeddings and an isolate) is measured and drawn
// without harm wherever it is shown, as the bare text it carries.
TEST (BundledFonts, NamesOfDeeplyNestedDirectionControlsAreDrawnAsTheirBareText)
{
    using namespace bundled_fonts_tests;
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    const auto repeated = [] (juce::juce_wchar c, int n) { return juce::String::repeatedString (juce::String::charToString (c), n); };
    // Within a name's 128 characters and 240 bytes (three bytes each).
    const juce::String names[] = {
        repeated (0x202A, 62) + juce::String::charToString (0x2067) + juce::String::charToString (0x2069),
        repeated (0x202A, 78) + "Pad" + juce::String::charToString (0x2067),
        repeated (0x202B, 79) + "A",
        repeated (0x202D, 79) + "A",
        repeated (0x202E, 79) + "A",
        repeated (0x2066, 79) + "A",
        repeated (0x2067, 79) + "A",
        repeated (0x2068, 79) + "A",
        repeated (0x202C, 79) + "A",
        repeated (0x2069, 79) + "A",
        juce::String::repeatedString (juce::String::charToString (0x202B) + juce::String::charToString (0x2067), 39) + utf8 ("ש"),
    };
    widget_testing::DesktopWindow window ({ 100, 100, 800, 500 });
    for (const auto& name : names)
    {
        SCOPED_TRACE (name.length());
        ASSERT_LE (name.length(), 128);
        ASSERT_LE ((int) name.getNumBytesAsUTF8(), 240);
        const auto shown = BundledFonts::inReadingOrder (name);
        for (auto c : shown)
            EXPECT_FALSE ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) << "a control is left in";

        PresetBankTableViewComponent list;
        window.addAndMakeVisible (list);
        list.setBounds (window.getLocalBounds());
        list.setBanks ({ std::make_shared<LocalPresetBank> (juce::File ("/nowhere").getChildFile (name + ".syx")) });
        const auto bare = codePoints (shown.removeCharacters (" "));
        const auto wanted = [&bare] (bool) { return bare; };
        SliderBackgroundLabel label;
        label.setBounds (0, 0, 233, 23);
        label.setText (name, juce::dontSendNotification);
        // A question shows the name within its own text; an embedding left open in the name
        // goes on to the line's end, as the bidirectional algorithm has it.
        const auto box = MessageBoxes::make ("Delete bank", "Delete '" + name + "'?", { "Delete", "Cancel" }, &window);
        if (bare.empty())
        {
            EXPECT_TRUE (linesOnScreen (label).empty());
            continue;
        }
        auto& row = dynamic_cast<PresetBankTableViewComponent::Row&> (*list.getTable().getRow (0, 0));
        EXPECT_EQ (missesReadingOrder (row, wanted), juce::String()) << "bank list row";
        EXPECT_EQ (missesReadingOrder (label, wanted), juce::String()) << "label";
        EXPECT_EQ (missesReadingOrder (*box, wanted), juce::String()) << "question";
    }
}

//==============================================================================
// A question whose right-to-left name runs onto the next line: the box wraps the stored
// text and puts each line in reading order, so each line reads as the bidirectional
// algorithm orders that line on its own.
namespace bundled_fonts_tests
{
/** The text as FriBidi orders it on a line of its own that reads left to right, blanks left out. */
std::vector<int> fribidiLine (const juce::String& line)
{
    std::vector<FriBidiChar> logical, visual (codePoints (line).size() + 1);
    for (auto c : line)
        logical.push_back ((FriBidiChar) c);
    FriBidiParType direction = FRIBIDI_PAR_LTR;
    fribidi_log2vis (logical.data(), (FriBidiStrIndex) logical.size(), &direction, visual.data(), nullptr, nullptr, nullptr);
    std::vector<int> glyphs;
    for (std::size_t i = 0; i < logical.size(); ++i)
        if (! takesNoRoom ((int) visual[i]))
            glyphs.push_back ((int) visual[i]);
    return glyphs;
}

/** How the drawn lines split the words of the message: the number of words on each line
    that is the FriBidi order of the next words; empty when some words are on no such line. */
std::vector<int> wordsPerLine (const std::vector<LineOnScreen>& lines, const juce::StringArray& words)
{
    std::vector<int> split;
    int next = 0;
    for (const auto& line : lines)
        for (int n = 1; next + n <= words.size(); ++n)
        {
            juce::StringArray range;
            for (int i = next; i < next + n; ++i)
                range.add (words[i]);
            if (fribidiLine (range.joinIntoString (" ")) == line.glyphs)
            {
                split.push_back (n);
                next += n;
                break;
            }
        }
    return next == words.size() ? split : std::vector<int>();
}
} // namespace bundled_fonts_tests

TEST (BundledFonts, AQuestionWrapsARightToLeftNameInStoredOrderAndOrdersEachLine)
{
    using namespace bundled_fonts_tests;
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    widget_testing::DesktopWindow window ({ 100, 100, 1024, 700 });
    const auto name = utf8 ("בנק שלום (2)");
    bool nameSplit = false;
    // Longer and longer questions, so the line break falls at each place in the name.
    for (int extra = 0; extra < 24; ++extra)
    {
        const auto message = "Replace all 128 presets of '" + name + "' with those of 'Synth Bank B" + juce::String::repeatedString (" B", extra) + "'?";
        SCOPED_TRACE (message.toStdString());
        const auto box = MessageBoxes::make ("Copy to Right", message, { "Replace", "Cancel" }, &window);
        auto lines = linesOnScreen (*box);
        const auto split = wordsPerLine (lines, juce::StringArray::fromTokens (message, " ", {}));
        ASSERT_FALSE (split.empty()) << "some line is not in the order of its own words";
        // Where the name's words are parted: after "Replace all 128 presets of" (5 words).
        int words = 0;
        for (auto n : split)
        {
            words += n;
            nameSplit = nameSplit || (words > 5 && words < 8);
        }
    }
    EXPECT_TRUE (nameSplit) << "no question parted the name across lines";
}

//==============================================================================
// Random names (the text path's fuzz names, fewer of them) on the surfaces that show them:
// a label wide enough for the name draws it on one line, whole, as wide as it measures, and
// a question about it opens and paints.
TEST (BundledFonts, RandomNamesAreDrawnWholeInALabelAsWideAsTheyMeasure)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    widget_testing::DesktopWindow window ({ 100, 100, 800, 500 });
    std::mt19937 random (20261217);
    const juce::Font font (15.0f);
    for (int n = 0; n < 150; ++n)
    {
        const auto name = random_names::randomName (random);
        SCOPED_TRACE ("name " + juce::String (n) + ": " + juce::String::toHexString (name.toUTF8().getAddress(), (int) name.getNumBytesAsUTF8()));

        Vesk12Label label;
        label.setFont (font);
        const auto lines = Vesk12LookAndFeel::layOutText (name, font, { 0, 0, 4000, 30 }).lines;
        if (lines.empty())
            continue;
        ASSERT_EQ (lines.size(), 1u);
        const auto shown = BundledFonts::inReadingOrder (lines[0].text);
        label.setBounds (0, 0, lines[0].width + 2 + label.getBorderSize().getLeftAndRight(), 30);
        label.setText (name, juce::dontSendNotification);

        widget_testing::DrawnTextRecorder recorder ({}, label.getLocalBounds().toFloat());
        {
            juce::Graphics g (recorder);
            label.paintEntireComponent (g, true);
        }
        int drawn = 0;
        for (const auto& text : recorder.getTexts())
            drawn += (int) text.glyphs.size();
        // JUCE draws no glyph for a blank, no-break ones included.
        int wanted = 0;
        for (auto c : shown)
            wanted += juce::CharacterFunctions::isWhitespace (c) || c == 0xa0 || c == 0x2007 || c == 0x202f || c == 0x2060 ? 0 : 1;
        EXPECT_EQ (drawn, wanted) << "cut short or drawn twice";
        EXPECT_LE (BundledFonts::widthInReadingOrder (font, lines[0].text), (float) lines[0].width + 1.0f);

        const auto box = MessageBoxes::make ("Delete bank", "Delete '" + name + "'?", { "Delete", "Cancel" }, &window);
        widget_testing::paintToImage (*box);
    }
}

//==============================================================================
// A name editor (JUCE's text editor, which keeps and lays out its text in stored order and
// hands its font one word at a time) shows each word as a label shows it: Hebrew letters
// in FriBidi's order, Arabic letters joined by HarfBuzz, every other script as typed. The
// text it edits stays in stored order, and the caret stays on the text.
namespace bundled_fonts_tests
{
/** The bank list's row for the name, its editor open on the name. */
juce::TextEditor& openNameEditor (PresetBankTableViewComponent& list, const juce::String& name)
{
    list.setBanks ({ std::make_shared<LocalPresetBank> (juce::File ("/nowhere").getChildFile (name + ".syx")) });
    auto& row = dynamic_cast<PresetBankTableViewComponent::Row&> (*list.getTable().getRow (0, 0));
    row.showEditor();
    EXPECT_TRUE (testing_support::pumpUntil ([&] { return row.getCell().getCurrentTextEditor() != nullptr; }));
    return *row.getCell().getCurrentTextEditor();
}

/** The bounds of everything the component draws as text. */
juce::Rectangle<float> inkOfText (juce::Component& component)
{
    widget_testing::DrawnTextRecorder recorder ({}, component.getLocalBounds().toFloat());
    {
        juce::Graphics g (recorder);
        component.paintEntireComponent (g, true);
    }
    juce::Rectangle<float> ink;
    for (const auto& text : recorder.getTexts())
        ink = ink.isEmpty() ? text.ink : ink.getUnion (text.ink);
    return ink;
}
} // namespace bundled_fonts_tests

TEST (BundledFonts, ANameEditorShowsEachWordInReadingOrderAsTheNameIsTyped)
{
    using namespace bundled_fonts_tests;
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    const ReadingOrderCase cases[] = {
        { "שלום", [] (bool) { return fribidiLine (utf8 ("שלום")); } },
        { "שלום Pad", [] (bool) { return fribidiLine (utf8 ("שלום Pad")); } },
        { "Pad שלום", [] (bool) { return fribidiLine (utf8 ("Pad שלום")); } },
        { "العربية", [] (bool bold) { return shapedInBundledFace (utf8 ("العربية"), bold); } },
        { "سلام Keys", [] (bool bold) { return shapedInBundledFace (utf8 ("سلام"), bold) + codePoints ("Keys"); } },
        { "\xE2\x81\xA8שלום\xE2\x81\xA9 Pad", [] (bool) { return codePoints (utf8 ("םולשPad")); } },
        // Scripts written left to right are shown as before.
        { "Synth Bank A", [] (bool) { return codePoints ("SynthBankA"); } },
        { "한국어 Pad", [] (bool) { return codePoints (utf8 ("한국어Pad")); } },
        { "日本語バンク", [] (bool) { return codePoints (utf8 ("日本語バンク")); } },
    };
    widget_testing::DesktopWindow window ({ 100, 100, 430, 300 });
    PresetBankTableViewComponent list;
    window.addAndMakeVisible (list);
    list.setBounds (window.getLocalBounds());

    for (const auto& c : cases)
    {
        const auto name = utf8 (c.name);
        SCOPED_TRACE (name.toStdString());
        auto& editor = openNameEditor (list, name);
        EXPECT_EQ (editor.getText(), name);
        EXPECT_EQ (missesReadingOrder (editor, c.leftToRight), juce::String()) << "name in the editor";

        // Typed afresh: stored as typed, shown in reading order, the caret on the text
        // wherever it stands.
        editor.clear();
        for (auto ch : name)
            editor.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), ch));
        EXPECT_EQ (editor.getText(), name);
        EXPECT_EQ (missesReadingOrder (editor, c.leftToRight), juce::String()) << "name typed";
        // The text's room as laid out, and where its glyphs are drawn: one place.
        const auto room = editor.getTextBounds ({ 0, name.length() }).getBounds().toFloat();
        const auto ink = inkOfText (editor);
        EXPECT_TRUE (room.expanded (room.getHeight() * 0.25f, 0.0f).contains (ink.withHeight (1.0f))) << "drawn off its room";
        for (int k = 0; k <= name.length(); ++k)
        {
            editor.setCaretPosition (k);
            const auto caret = editor.getCaretRectangle().toFloat();
            EXPECT_GE (caret.getX(), room.getX() - 1.0f) << "caret at " << k;
            EXPECT_LE (caret.getX(), room.getRight() + 1.0f) << "caret at " << k;
        }

        // Backspace and typing edit the stored text where the caret stands.
        editor.moveCaretToEnd (false);
        editor.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
        EXPECT_EQ (editor.getText(), name.dropLastCharacters (1));
        editor.setCaretPosition (1);
        editor.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), 'X'));
        EXPECT_EQ (editor.getText(), name.substring (0, 1) + "X" + name.substring (1, name.length() - 1));
        KeyboardController_fallback::getInstance().endEditing (KeyboardController_fallback::getInstance().getCurrentLabel(), true);
    }
    KeyboardController_fallback::getInstance().beginEditing (nullptr, nullptr);
}

// Direction controls nested past what FriBidi bears, typed or pasted into a name editor,
// are measured and drawn without harm, the bare text shown.
TEST (BundledFonts, ANameEditorShowsNamesOfDeeplyNestedDirectionControlsSafely)
{
    using namespace bundled_fonts_tests;
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    const auto repeated = [] (juce::juce_wchar c, int n) { return juce::String::repeatedString (juce::String::charToString (c), n); };
    const juce::String names[] = {
        repeated (0x202A, 62) + juce::String::charToString (0x2067) + juce::String::charToString (0x2069),
        repeated (0x202A, 62) + utf8 ("שלום") + juce::String::charToString (0x2067) + juce::String::charToString (0x2069) + " Pad",
        // Within a name's 240 bytes (three for each control, two for each letter).
        repeated (0x2067, 77) + utf8 ("שלום"),
        juce::String::repeatedString (juce::String::charToString (0x202B) + juce::String::charToString (0x2067), 38) + utf8 ("סלאם"),
    };
    widget_testing::DesktopWindow window ({ 100, 100, 430, 300 });
    PresetBankTableViewComponent list;
    window.addAndMakeVisible (list);
    list.setBounds (window.getLocalBounds());

    for (const auto& name : names)
    {
        SCOPED_TRACE (name.length());
        auto& editor = openNameEditor (list, "Bank");
        editor.clear();
        for (auto ch : name)
            editor.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), ch));
        EXPECT_EQ (editor.getText(), name) << "typed";
        const auto shown = [&] {
            std::vector<int> bare;
            for (const auto& word : juce::StringArray::fromTokens (name, " ", {}))
                for (auto g : codePoints (BundledFonts::inReadingOrder (word)))
                    if (! takesNoRoom (g))
                        bare.push_back (g);
            return bare;
        }();
        if (! shown.empty())
        {
            EXPECT_EQ (missesReadingOrder (editor, [&] (bool) { return shown; }), juce::String()) << "typed";
        }
        widget_testing::paintToImage (editor);

        editor.selectAll();
        editor.insertTextAtCaret (name + name);
        widget_testing::paintToImage (editor);
        editor.setText (name + " " + name);
        widget_testing::paintToImage (editor);
        for (int k = 0; k <= editor.getTotalNumChars(); k += 7)
        {
            editor.setCaretPosition (k);
            const auto caret = editor.getCaretRectangle();
            EXPECT_TRUE (editor.getLocalBounds().expanded (2).contains (caret.getTopLeft())) << "caret at " << k;
        }
        KeyboardController_fallback::getInstance().endEditing (KeyboardController_fallback::getInstance().getCurrentLabel(), true);
    }
    KeyboardController_fallback::getInstance().beginEditing (nullptr, nullptr);
}
