// The look-and-feel: its colours and fonts, word wrapping measured with the bundled font,
// where wrapped lines land (compared pixel for pixel with the line drawn by hand), labels
// in their states, and progress bars.
#include "DrawnTextRecorder.h"
#include "WidgetTestSupport.h"

#include "Tabs/PresetManager/PresetTableViewComponent.h"
#include "UI/PresetCellLabel.h"
#include "UI/ResizableImageLabel.h"
#include "UI/SectionHeaderLabel.h"
#include "UI/SelectableLabel.h"
#include "UI/SliderBackgroundLabel.h"
#include "UI/StandardButton.h"
#include "UI/Vesk12Label.h"
#include "UI/Vesk12LookAndFeel.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace widget_testing;
using Lines = std::vector<Vesk12LookAndFeel::WrappedLine>;
using Rect = juce::Rectangle<int>;

namespace
{
// Each test runs with the look-and-feel installed for its duration and measures text with one
// 20-point font. width gives the exact float width; truncated converts it the way the wrapped
// lines report their widths.
class LookAndFeel : public ::testing::Test
{
protected:
    ScopedVeskLookAndFeel lookAndFeel;
    // The block-placement test takes each wrapped line as 20 pixels high, the height of this font.
    const juce::Font font { 20.0f };

    float width (const juce::String& text) const { return font.getStringWidthFloat (text); }
    // static_cast truncates toward zero; for example, a width of 57.8 becomes 57.
    int truncated (float w) const { return static_cast<int> (w); }
};

// Compares every pixel exactly. Images of different bounds never match, and one differing pixel is
// enough to fail.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

/** Draws lines by hand where a wrapped block should put them: white text, each line in a
    box of its own width and the line height, text centred in it. */
juce::Image drawnByHand (Rect size, const juce::Font& font, const std::vector<std::pair<juce::String, Rect>>& lines)
{
    // The image starts cleared to transparent, like the images it is compared with, so only text
    // pixels can differ.
    juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    // Each line is drawn centred in a box of its own width and the line height, the boxes
    // drawWrappedLines is expected to use.
    for (const auto& [text, box] : lines)
        g.drawText (text, box, juce::Justification::centred, true);
    return image;
}
} // namespace

TEST_F (LookAndFeel, SetsItsFourColoursAndAnswersWithTheBundledFonts)
{
    auto& laf = lookAndFeel.get();
    EXPECT_EQ (laf.findColour (juce::Label::textColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (laf.findColour (juce::ComboBox::textColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (laf.findColour (juce::ProgressBar::backgroundColourId), juce::Colour (0xff000000));
    // The bar colour here is the same yellow the progress bar tests look for.
    EXPECT_EQ (laf.findColour (juce::ProgressBar::foregroundColourId), juce::Colour (245, 215, 65));

    EXPECT_EQ (laf.getTypefaceForFont (juce::Font (12.0f))->getName(), "DejaVu Sans");
    EXPECT_EQ (laf.getTypefaceForFont (juce::Font (12.0f, juce::Font::bold))->getStyle(), "Bold");
}

TEST_F (LookAndFeel, OwnButtonsUseTheirOwnFontOthersTheRuleOfTheirHeight)
{
    StandardButton own;
    own.setFont (juce::Font (31.0f));
    juce::TextButton other;

    auto& laf = lookAndFeel.get();
    // A StandardButton's own font wins over the height rule: 31 at a height of only 10.
    EXPECT_EQ (laf.getTextButtonFont (own, 10).getHeight(), 31.0f);
    // Other buttons agree with the smaller of 15 and 0.6 of the height: 20 gives 12, while 40
    // would give 24 and is held at 15.
    EXPECT_EQ (laf.getTextButtonFont (other, 20).getHeight(), 12.0f);
    EXPECT_EQ (laf.getTextButtonFont (other, 40).getHeight(), 15.0f);
}

//==============================================================================
TEST_F (LookAndFeel, WordsSplitAtBlanksAndLineBreaksKeepingQuotedTextTogether)
{
    // Space, newline, tab and carriage return each end a word. A quoted run stays one word with
    // its quote marks.
    EXPECT_EQ (Vesk12LookAndFeel::splitIntoWords ("A B\nC\tD\r\"E F\""), juce::StringArray ({ "A", "B", "C", "D", "\"E F\"" }));
    // Every separator splits, so two blanks in a row leave an empty word between them, and a lone
    // blank gives two empty words. Empty text gives no words at all.
    EXPECT_EQ (Vesk12LookAndFeel::splitIntoWords ("A  B"), juce::StringArray ({ "A", "", "B" }));
    EXPECT_EQ (Vesk12LookAndFeel::splitIntoWords (" "), juce::StringArray ({ "", "" }));
    EXPECT_TRUE (Vesk12LookAndFeel::splitIntoWords ("").isEmpty());
}

TEST_F (LookAndFeel, WrapsGreedilyAndGivesEachLineItsTruncatedWidth)
{
    const float a = width ("Attack"), space = width (" "), d = width ("Decay"), r = width ("Release");
    // This is the pair's width on one line, truncated the way a line reports it.
    const int both = truncated (a + space + d);

    // Room for both words: one line.
    EXPECT_EQ (Vesk12LookAndFeel::wrapTextIntoLines ({ "Attack", "Decay" }, 400, font), (Lines { { "Attack Decay", both } }));

    // The second word joins while its width plus the truncated blank is not above the
    // truncated room left: the narrowest such width takes one line, a pixel less two.
    const int need = static_cast<int> (std::ceil (d + static_cast<float> (truncated (space))));
    // Say a = 60.4, space = 5.6 and d = 50.2. Then need = ceil (50.2 + 5) = 56 and narrowest =
    // ceil (116.4) = 117. At 117 the room left after Attack is 56.6, truncated to 56, and 56 does
    // not exceed it, so Decay joins. At 116 the room truncates to 55 and Decay wraps.
    const int narrowest = static_cast<int> (std::ceil (a + static_cast<float> (need)));
    EXPECT_EQ (Vesk12LookAndFeel::wrapTextIntoLines ({ "Attack", "Decay" }, narrowest, font).size(), 1u);
    // One pixel less and Decay no longer fits, so it starts a second line.
    EXPECT_EQ (Vesk12LookAndFeel::wrapTextIntoLines ({ "Attack", "Decay" }, narrowest - 1, font).size(), 2u);

    // Narrower than the pair but wider than each word: two lines.
    EXPECT_EQ (Vesk12LookAndFeel::wrapTextIntoLines ({ "Attack", "Decay" }, both - 2, font),
               (Lines { { "Attack", truncated (a) }, { "Decay", truncated (d) } }));

    // A word as wide as the line or wider stands alone and closes the line before it.
    EXPECT_EQ (Vesk12LookAndFeel::wrapTextIntoLines ({ "Decay", "Release", "A" }, truncated (r), font),
               (Lines { { "Decay", truncated (d) }, { "Release", truncated (r) }, { "A", truncated (width ("A")) } }));

    // Empty words never open a line; between words they keep their blank.
    EXPECT_TRUE (Vesk12LookAndFeel::wrapTextIntoLines ({ "", "" }, 100, font).empty());
    // The empty word between A and B adds its own blank, so the line holds two spaces and its
    // width counts two blank widths.
    EXPECT_EQ (Vesk12LookAndFeel::wrapTextIntoLines ({ "A", "", "B" }, 400, font),
               (Lines { { "A  B", truncated (width ("A") + 2.0f * space + width ("B")) } }));
    EXPECT_TRUE (Vesk12LookAndFeel::wrapTextIntoLines ({}, 100, font).empty());

    // A word that takes no room (a joiner alone) keeps the blank after it: the next word is
    // not glued on (a joiner before Arabic letters would change the first one's form).
    for (const auto* next : { "Pad", "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85" })
    {
        const auto zeroWidthJoiner = juce::String::charToString (0x200d);
        const auto word = juce::String::fromUTF8 (next);
        // Both words must share one line at width 400, with the blank between them kept.
        const auto lines = Vesk12LookAndFeel::wrapTextIntoLines ({ zeroWidthJoiner, word }, 400, font);
        ASSERT_EQ (lines.size(), 1u);
        EXPECT_EQ (lines[0].text, zeroWidthJoiner + " " + word);
    }
}

TEST_F (LookAndFeel, PlacesTheBlockOfLinesByTheJustification)
{
    // Two 20-pixel lines make a 40-pixel block inside the 80-pixel-high area.
    const Rect size (0, 0, 200, 80);
    const int lineHeight = 20;
    const juce::String first ("Attack"), second ("Decay");
    const int w1 = truncated (width (first)), w2 = truncated (width (second));
    const Lines lines { { first, w1 }, { second, w2 } };

    struct Case { const char* name; juce::Justification justification; int top; int x1; int x2; };
    // Centred gives a top of (80 - 40) / 2 = 20 and each line x = 100 - w / 2. Bottom right puts
    // the top at 80 - 40 = 40 and x at 200 - w. Horizontally justified centres each line but keeps
    // the block at the top, and no flags act like top left.
    const Case cases[] = {
        { "top left", juce::Justification::topLeft, 0, 0, 0 },
        { "centred", juce::Justification::centred, 40 - 20, 100 - w1 / 2, 100 - w2 / 2 },
        { "bottom right", juce::Justification::bottomRight, 80 - 40, 200 - w1, 200 - w2 },
        { "centred left", juce::Justification::centredLeft, 20, 0, 0 },
        { "horizontally justified", juce::Justification::horizontallyJustified, 0, 100 - w1 / 2, 100 - w2 / 2 },
        { "no flags", juce::Justification (0), 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Image image (juce::Image::ARGB, 200, 80, true);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (font); // the callers set colour and font
            Vesk12LookAndFeel::drawWrappedLines (g, lines, font, size, c.justification);
        }
        // The reference draws each line into its own box with Graphics::drawText. Matching pixels
        // mean drawWrappedLines placed every line in the same box.
        const auto expected = drawnByHand (size, font, { { first, { c.x1, c.top, w1, lineHeight } },
                                                         { second, { c.x2, c.top + lineHeight, w2, lineHeight } } });
        EXPECT_TRUE (samePixels (image, expected));
    }
}

//==============================================================================
TEST_F (LookAndFeel, ButtonTextWrapsIntoTheInsetAreaAndKeepsRepeatedBlanks)
{
    StandardButton button;
    button.setFont (font);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    button.setSize (100, 60);
    button.setButtonText ("Attack Decay");
    const auto area = button.getTextArea();
    // The text area is the button inset by 4 on every side: 100 x 60 becomes 92 x 52 at (4, 4).
    ASSERT_EQ (area, Rect (4, 4, 92, 52));

    // Paints only the text step: drawButtonText for a button, drawLabel for anything else. Each
    // goes onto a transparent image the size of the component.
    const auto drawnText = [this] (juce::Component& c) {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        if (auto* b = dynamic_cast<juce::TextButton*> (&c))
            lookAndFeel.get().drawButtonText (g, *b, false, false);
        else
            lookAndFeel.get().drawLabel (g, *dynamic_cast<juce::Label*> (&c));
        return image;
    };

    // Narrower than the pair: two lines, the block centred in the area.
    const int w1 = truncated (width ("Attack")), w2 = truncated (width ("Decay"));
    // This keeps the case's premise: the 92-pixel area is narrower than the pair on one line, so
    // it must wrap.
    ASSERT_LT (area.getWidth(), truncated (width ("Attack Decay")));
    // Two 20-pixel lines make a 40-pixel block. It is centred in the 52-pixel area that starts at
    // 4, so top = 4 + 26 - 20 = 10 and centreX = 4 + 46 = 50.
    const int top = 4 + 52 / 2 - 40 / 2, centreX = 4 + 92 / 2;
    EXPECT_TRUE (samePixels (drawnText (button), drawnByHand (button.getLocalBounds(), font,
                                                              { { "Attack", { centreX - w1 / 2, top, w1, 20 } },
                                                                { "Decay", { centreX - w2 / 2, top + 20, w2, 20 } } })));

    // A button keeps both blanks of "A  B"; a label drops the empty word between them.
    button.setSize (200, 60);
    button.setButtonText ("A  B");
    const auto twoBlanks = inkBounds (drawnText (button), button.getLocalBounds(), juce::Colours::black);
    button.setButtonText ("A B");
    const auto oneBlank = inkBounds (drawnText (button), button.getLocalBounds(), juce::Colours::black);
    // The second blank widens the button's ink by one blank's width, to within a pixel.
    EXPECT_NEAR (twoBlanks.getWidth() - oneBlank.getWidth(), width (" "), 1.0f);

    Vesk12Label one, two;
    for (auto* l : { &one, &two })
    {
        l->setFont (font);
        l->setJustificationType (juce::Justification::centred);
        l->setSize (140, 60);
    }
    one.setText ("A B", juce::dontSendNotification);
    two.setText ("A  B", juce::dontSendNotification);
    // For a label, "A  B" draws the same pixels as "A B", so the empty word between the blanks
    // adds no space.
    EXPECT_TRUE (samePixels (drawnText (one), drawnText (two)));
}

TEST_F (LookAndFeel, AnOverlongWordStandsAloneCentredAndOverflowsTheArea)
{
    StandardButton button;
    button.setFont (font);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    button.setSize (60, 40);
    button.setButtonText ("Resonance");
    const int w = truncated (width ("Resonance"));
    // This keeps the case's premise: the word alone is wider than the 60-pixel button.
    ASSERT_GT (w, 60);

    juce::Image text (juce::Image::ARGB, 60, 40, true);
    {
        juce::Graphics g (text);
        lookAndFeel.get().drawButtonText (g, button, false, false);
    }
    // Its box is its own (truncated) width, so it is drawn whole, centred on the area.
    EXPECT_TRUE (samePixels (text, drawnByHand ({ 0, 0, 60, 40 }, font, { { "Resonance", { 30 - w / 2, 20 - 10, w, 20 } } })));
    // The centred word spills past both sides, so its ink runs from the image's left edge to its
    // right edge.
    const auto ink = inkBounds (text, text.getBounds(), juce::Colours::black);
    EXPECT_EQ (ink.getX(), 0);
    EXPECT_EQ (ink.getRight(), 60);
}

TEST_F (LookAndFeel, TextOfOnlyBlanksDrawsNothing)
{
    StandardButton button;
    button.setSize (100, 40);
    // Only blanks split into empty words, and empty words never open a line, so neither the button
    // nor the label draws any text.
    button.setButtonText ("   ");
    Vesk12Label label;
    label.setSize (100, 40);
    label.setText ("   ", juce::dontSendNotification);

    juce::Image image (juce::Image::ARGB, 100, 40, true);
    juce::Graphics g (image);
    lookAndFeel.get().drawButtonText (g, button, false, false);
    g.setColour (juce::Colours::transparentBlack);
    lookAndFeel.get().drawLabel (g, label); // background and outline are transparent by default
    EXPECT_TRUE (isBlank (image));
}

TEST_F (LookAndFeel, ALineOfTextIsDrawnPixelForPixelAsGraphicsDrawsIt)
{
    struct Case
    {
        const char* text;
        juce::Rectangle<float> area;
        juce::Justification justification;
        bool ellipsis;
    };
    // The cases cover an ellipsis, text running past the area, a top-right corner and empty text,
    // at fractional positions such as 0.5 and 4.25.
    const Case cases[] {
        { "Cutoff", { 3.0f, 2.0f, 90.0f, 24.0f }, juce::Justification::centred, true },
        { "Resonance amount", { 0.5f, 4.25f, 60.0f, 20.0f }, juce::Justification::centredLeft, true },   // ends in an ellipsis
        { "Resonance amount", { 0.5f, 4.25f, 60.0f, 20.0f }, juce::Justification::centredRight, false }, // runs over
        { "FX3", { 10.0f, 10.0f, 40.0f, 18.0f }, juce::Justification::topRight, false },
        { "", { 0.0f, 0.0f, 40.0f, 18.0f }, juce::Justification::centred, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::Image drawn (juce::Image::ARGB, 100, 30, true), expected (juce::Image::ARGB, 100, 30, true);
        {
            juce::Graphics g (drawn);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            // drawLineOfText must give exactly what Graphics::drawText gives for the same float
            // area, justification and ellipsis flag.
            Vesk12LookAndFeel::drawLineOfText (g, c.text, c.area, c.justification, c.ellipsis);
        }
        {
            juce::Graphics g (expected);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawText (c.text, c.area, c.justification, c.ellipsis);
        }
        EXPECT_TRUE (samePixels (drawn, expected));
    }
}

//==============================================================================
TEST_F (LookAndFeel, LabelsFillTheirBackgroundDrawTextAndOutlineAndFadeWhenDisabled)
{
    Vesk12Label label;
    label.setSize (100, 30);
    label.setText ("Cutoff", juce::dontSendNotification);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff202020));
    label.setColour (juce::Label::outlineColourId, juce::Colour (0xffff0000));

    auto image = paintToImage (label);
    // Row 1 already shows the background while row 0 shows the outline, so the outline is one
    // pixel wide.
    EXPECT_EQ (image.getPixelAt (50, 1), juce::Colour (0xff202020));
    EXPECT_EQ (image.getPixelAt (50, 0), juce::Colour (0xffff0000)) << "outline";
    // Text pixels are found inside the outline as those that differ from the background.
    const auto ink = inkBounds (image, { 1, 1, 98, 28 }, juce::Colour (0xff202020));
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_GT (brightnessRange (image, ink).getEnd(), 0.95f) << "white text";
    EXPECT_LT (ink.getX(), 3) << "centred-left by default";

    label.setEnabled (false);
    image = paintToImage (label);
    const auto outline = image.getPixelAt (50, 0);
    // Red at half alpha over 0x20 grey gives about (255 + 32) / 2 = 143 for red and 32 / 2 = 16
    // for green and blue.
    EXPECT_TRUE (near (outline, juce::Colour (143, 16, 16), 2)) << "half-alpha red over the background: " << describe (outline);
    const float brightest = brightnessRange (image, ink).getEnd();
    EXPECT_GT (brightest, 0.5f);
    // White at half alpha over 0x20 grey comes to about 143 grey, a brightness near 0.56, between
    // these bounds.
    EXPECT_LT (brightest, 0.65f) << "half-alpha white over the background";
}

TEST_F (LookAndFeel, ALabelBeingEditedDrawsOnlyItsBackgroundAndOutline)
{
    // The label sits in a window on the desktop while its editor is open.
    DesktopWindow window ({ 100, 100, 200, 60 });
    Vesk12Label label;
    window.addAndMakeVisible (label);
    label.setBounds (0, 0, 100, 30);
    label.setText ("Cutoff", juce::dontSendNotification);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff202020));
    label.setColour (juce::Label::outlineColourId, juce::Colour (0xffff0000));
    label.showEditor();
    ASSERT_TRUE (label.isBeingEdited());

    juce::Image image (juce::Image::ARGB, 100, 30, true);
    {
        juce::Graphics g (image);
        lookAndFeel.get().drawLabel (g, label);
    }
    // A tolerance of 5 is allowed against the background, yet no pixel inside the outline differs:
    // the text is not drawn while the editor is open.
    EXPECT_TRUE (inkBounds (image, { 1, 1, 98, 28 }, juce::Colour (0xff202020), 5).isEmpty()) << "no text";
    EXPECT_EQ (image.getPixelAt (0, 15), juce::Colour (0xffff0000));
    // Closes the editor, throwing away its contents, before the label and window are destroyed.
    label.hideEditor (true);
}

TEST_F (LookAndFeel, LabelClassesSetTheirFontsJustificationsAndBackgrounds)
{
    struct Case { const char* name; std::unique_ptr<juce::Label> label; float height; juce::Justification justification; juce::BorderSize<int> border; };
    Case cases[] = {
        { "Vesk12Label", std::make_unique<Vesk12Label>(), 15.0f, juce::Justification::centredLeft, juce::BorderSize<int> (0) },
        { "ResizableImageLabel", std::make_unique<ResizableImageLabel>(), 25.0f, juce::Justification::centred, juce::BorderSize<int> (0) },
        { "SectionHeaderLabel", std::make_unique<SectionHeaderLabel>(), 16.0f, juce::Justification::centred, juce::BorderSize<int> (0) },
        { "SliderBackgroundLabel", std::make_unique<SliderBackgroundLabel>(), 11.0f, juce::Justification::centred, juce::BorderSize<int> (0) },
        { "SelectableLabel", std::make_unique<SelectableLabel>(), 14.0f, juce::Justification::centred, juce::BorderSize<int> (0) },
        { "PresetCellLabel", std::make_unique<PresetCellLabel>(), 14.0f, juce::Justification::centredLeft, juce::BorderSize<int> (0, 12, 0, 0) },
    };

    juce::Component parent;
    parent.setBounds (0, 0, 100, 40);
    parent.setVisible (true);
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.label->getFont().getHeight(), c.height);
        EXPECT_EQ (c.label->getJustificationType(), c.justification);
        EXPECT_EQ (c.label->getBorderSize(), c.border);
        // Every label class starts with a fully transparent background.
        EXPECT_EQ (c.label->findColour (juce::Label::backgroundColourId).getAlpha(), 0);
        parent.addAndMakeVisible (*c.label);
        c.label->setBounds (parent.getLocalBounds());
        // The label covers the parent's whole area, yet hit testing at its centre returns the
        // parent, so the label does not take the click.
        EXPECT_EQ (parent.getComponentAt (50, 20), &parent) << "clicks reach the component underneath";
        // Each label is detached before the next case, so the parent holds only one label at a
        // time.
        parent.removeChildComponent (c.label.get());
    }
}

TEST_F (LookAndFeel, SectionHeadersShowCentredWhiteTextOnTheDarkHeader)
{
    SectionHeaderLabel header;
    header.setText ("FILTER", juce::dontSendNotification);
    header.setSize (160, 28);
    const auto image = paintToImage (header);
    const juce::Colour face (26, 26, 26);
    EXPECT_TRUE (near (image.getPixelAt (8, 14), face)) << describe (image.getPixelAt (8, 14));
    const auto ink = inkBounds (image, { 4, 4, 152, 20 }, face);
    EXPECT_NEAR (ink.getCentreX(), 80, 2);
    EXPECT_NEAR (ink.getCentreY(), 14, 2);
    EXPECT_GT (brightnessRange (image, ink).getEnd(), 0.95f);

    // Without a picture an image label draws only its text.
    ResizableImageLabel plain;
    plain.setSize (160, 28);
    // With no picture and no text, nothing at all is painted.
    EXPECT_TRUE (isBlank (paintToImage (plain)));
}

/** Counts the repaints a component asks for, as they are asked, and paints it as usual.
    Counting paints through a window instead would also count the exposures the display
    sends whenever another window uncovers it. */
struct RepaintRequests : public juce::CachedComponentImage
{
    explicit RepaintRequests (juce::Component& c) : component (c) {}
    void paint (juce::Graphics& g) override { component.paintEntireComponent (g, false); }
    bool invalidateAll() override { ++count; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return true; }
    void releaseResources() override {}

    juce::Component& component;
    int count = 0;
};

TEST_F (LookAndFeel, PresetCellsShowTheirTextTwelvePixelsInOverThePlainOrHighlightedCell)
{
    juce::Component parent;
    PresetCellLabel cell;
    parent.setBounds (0, 0, 240, 80);
    parent.addAndMakeVisible (cell);
    cell.setBounds (0, 0, 200, 30);
    cell.setText ("Warm Pad", juce::dontSendNotification);
    // The cell takes ownership once it is set. The raw pointer is read only while the cell lives.
    auto* repaints = new RepaintRequests (cell);
    cell.setCachedComponentImage (repaints); // owned by the cell

    const juce::Colour plainFace (34, 34, 36), highlightedFace (60, 44, 16);
    auto image = paintToImage (cell);
    EXPECT_TRUE (near (image.getPixelAt (180, 15), plainFace)) << describe (image.getPixelAt (180, 15));
    // Searches the inner part of the cell against the plain face. The ink's left edge is where the
    // text starts.
    auto ink = inkBounds (image, { 8, 8, 184, 14 }, plainFace);
    EXPECT_NEAR (ink.getX(), 12, 1) << "text starts 12 pixels in";
    EXPECT_NEAR (ink.getCentreY(), 15, 2);

    // Selecting repaints the cell, highlighted.
    const int before = repaints->count;
    // Changing the selection asks for at least one repaint.
    cell.setSelected (true);
    EXPECT_GT (repaints->count, before);
    image = paintToImage (cell);
    EXPECT_TRUE (near (image.getPixelAt (180, 15), highlightedFace)) << describe (image.getPixelAt (180, 15));
    EXPECT_NEAR (inkBounds (image, { 8, 8, 184, 14 }, highlightedFace).getX(), 12, 1);

    // Selecting again asks for no repaint.
    const int afterSelect = repaints->count;
    // Selecting an already selected cell leaves the count unchanged.
    cell.setSelected (true);
    EXPECT_EQ (repaints->count, afterSelect);
}

//==============================================================================
TEST_F (LookAndFeel, ProgressBarsShowABarFullWhenDoneOrMovingStripesAndTheirText)
{
    double progress = 0.5;
    juce::ProgressBar bar (progress);
    bar.setSize (200, 20);
    const juce::Colour yellow (245, 215, 65);

    const auto paintAt = [&] (double value, const juce::String& text = {}) {
        juce::Image image (juce::Image::ARGB, 200, 20, true);
        juce::Graphics g (image);
        // The value and the text are passed straight in, so each painting shows the given state.
        lookAndFeel.get().drawProgressBar (g, bar, 200, 20, value, text);
        return image;
    };

    // Half way: the bar runs from x 1 to 1 + 99, the rest is the black background.
    auto image = paintAt (0.5);
    EXPECT_EQ (image.getPixelAt (150, 10), juce::Colour (0xff000000));
    // Column 0 stays black, so the bar begins one pixel in.
    EXPECT_EQ (image.getPixelAt (0, 10), juce::Colour (0xff000000));
    EXPECT_TRUE (near (image.getPixelAt (50, 8), yellow, 4)) << describe (image.getPixelAt (50, 8));
    EXPECT_GT (image.getPixelAt (99, 10).getRed(), 150);
    // Pixel 99 is still lit and pixel 101 is black, so half of 200 fills about 99 pixels after the
    // one-pixel edge.
    EXPECT_EQ (image.getPixelAt (101, 10), juce::Colour (0xff000000));
    EXPECT_GT (image.getPixelAt (50, 3).getPerceivedBrightness(), image.getPixelAt (50, 16).getPerceivedBrightness())
        << "highlight over the upper part";

    // Nothing done yet: a bar of width 0 draws nothing.
    image = paintAt (0.0);
    // The brightest pixel has a brightness of 0, so no bar and no highlight appear.
    EXPECT_EQ (brightnessRange (image, image.getBounds()).getEnd(), 0.0f);

    // Finished: the full bar, still.
    image = paintAt (1.0);
    // From x 2 to 197 the bar is lit, while the last column, 199, stays black.
    for (int x = 2; x < 198; ++x)
        ASSERT_GT (image.getPixelAt (x, 10).getRed(), 150) << x;
    EXPECT_EQ (image.getPixelAt (199, 10), juce::Colour (0xff000000));

    // Immeasurable: diagonal stripes, not a full bar.
    image = paintAt (-1.0);
    int lit = 0, dark = 0;
    for (int x = 1; x < 199; ++x)
        (image.getPixelAt (x, 10).getRed() > 100 ? lit : dark) += 1;
    // Of the 198 inner columns, more than 40 are lit and more than 40 are dark, which rules out
    // both an empty bar and a full one.
    EXPECT_GT (lit, 40);
    EXPECT_GT (dark, 40);

    // The text in white, 0.6 of the height, centred.
    image = paintAt (0.0, "Sending");
    const auto ink = inkBounds (image, image.getBounds(), juce::Colours::black);
    EXPECT_NEAR (ink.getCentreX(), 100, 2);
    EXPECT_NEAR (ink.getCentreY(), 10, 2);
    // The ink is no taller than 12 pixels, 0.6 of the 20-pixel height.
    EXPECT_LE (ink.getHeight(), 12);
    EXPECT_GT (brightnessRange (image, ink).getEnd(), 0.95f);
}

TEST_F (LookAndFeel, ProgressTextReadsOnTheBarAndOnTheBackgroundAlike)
{
    double progress = 0.0;
    juce::ProgressBar bar (progress);
    bar.setSize (230, 23);

    const auto paintAt = [&] (double value, const juce::String& text) {
        juce::Image image (juce::Image::ARGB, 230, 23, true);
        juce::Graphics g (image);
        lookAndFeel.get().drawProgressBar (g, bar, 230, 23, value, text);
        return image;
    };
    // The stripes move with the clock: the text painted between two paintings without it
    // that match, so the stripes stood still meanwhile.
    const auto paintPair = [&] (double value, const juce::String& text) {
        std::pair<juce::Image, juce::Image> withAndWithout;
        // Up to 100 tries. A try is kept when the plain paintings before and after the text match;
        // if none match, the last try is returned anyway.
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const auto before = paintAt (value, {});
            withAndWithout = { paintAt (value, text), paintAt (value, {}) };
            if (samePixels (before, withAndWithout.second))
                break;
        }
        return withAndWithout;
    };

    // Text pixels are those the text changes; the strongest of them over the yellow bar and
    // over the black background stand well apart from what lies under them.
    for (const double value : { 0.46, 0.53, 0.61, 0.97 })
    {
        SCOPED_TRACE (value);
        // Labels such as "46% sent", rounded from the value.
        const auto [withText, without] = paintPair (value, juce::String (juce::roundToInt (value * 100.0)) + "% sent");
        float overYellow = 0.0f, overBlack = 0.0f;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 230; ++x)
            {
                const auto under = without.getPixelAt (x, y);
                const auto drawn = withText.getPixelAt (x, y);
                // A pixel whose underlying brightness is above 0.6 counts as lying on the yellow
                // bar; any other counts as lying on the black background.
                auto& strongest = under.getPerceivedBrightness() > 0.6f ? overYellow : overBlack;
                // Keeps the largest change in brightness the text makes over each kind of
                // background.
                strongest = std::max (strongest, std::abs (drawn.getPerceivedBrightness() - under.getPerceivedBrightness()));
            }
        EXPECT_GT (overYellow, 0.6f) << "text on the yellow bar";
        // At 0.97 the bar covers nearly the whole width, so the text may have no black under it.
        // The black side is checked only below 0.9.
        if (value < 0.9)
        {
            EXPECT_GT (overBlack, 0.6f) << "text on the black background";
        }
    }

    // Over the moving stripes the light text never touches a yellow stripe.
    const auto [withText, without] = paintPair (-1.0, "Waiting for the instrument");
    juce::Rectangle<int> ink;
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 230; ++x)
            if (withText.getPixelAt (x, y) != without.getPixelAt (x, y) && withText.getPixelAt (x, y).getPerceivedBrightness() > 0.9f)
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
    ASSERT_FALSE (ink.isEmpty());
    int yellowNearText = 0;
    // The scan reaches one pixel past the ink on every side, since getRight and getBottom lie just
    // outside it.
    for (int y = ink.getY() - 1; y <= ink.getBottom(); ++y)
        for (int x = ink.getX() - 1; x <= ink.getRight(); ++x)
        {
            const auto c = withText.getPixelAt (x, y);
            // Counts pixels both saturated and bright above 0.4, as a yellow stripe is.
            yellowNearText += c.getSaturation() > 0.4f && c.getPerceivedBrightness() > 0.4f ? 1 : 0;
        }
    EXPECT_EQ (yellowNearText, 0);
}

TEST_F (LookAndFeel, APresetNameOfOneWordWiderThanItsCellEndsInAnEllipsisRatherThanBeingCutMidLetter)
{
    const juce::String word ("Hyperdimensionalsupersaw");
    PresetTableViewComponent list;
    // At 900 the word fits whole. At the narrower widths it must be shortened.
    for (const int width : { 233, 281, 347, 900 })
    {
        SCOPED_TRACE (width);
        list.setBounds (0, 0, width, 187);
        auto* row = list.getRowComponent (0);
        ASSERT_NE (row, nullptr);
        auto& name = row->getNameLabel();
        name.setText (word, juce::dontSendNotification);
        const auto texts = textsDrawnBy (name, {});
        ASSERT_EQ (texts.size(), 1u);
        const auto& drawn = texts.front();
        EXPECT_FALSE (drawn.clipped) << drawn.text;
        EXPECT_LE (drawn.ink.getRight(), static_cast<float> (name.getWidth()));
        // The name itself is kept whole, for the editor and for what is stored.
        EXPECT_EQ (name.getText(), word);
        if (width == 900)
        {
            EXPECT_EQ (drawn.text, word);
            continue;
        }
        // Shortened text ends in the single ellipsis character U+2026.
        EXPECT_TRUE (drawn.text.endsWith (juce::String::charToString (0x2026))) << drawn.text;
        const auto kept = drawn.text.dropLastCharacters (1);
        // What remains before the ellipsis is a non-empty start of the word, so the word is
        // shortened at a letter boundary rather than cut mid-letter.
        EXPECT_TRUE (kept.isNotEmpty() && word.startsWith (kept)) << drawn.text;
        // The shortened text reaches past 60% of the label's width, so it does not give up much of
        // its room.
        EXPECT_GT (drawn.ink.getRight(), static_cast<float> (name.getWidth()) * 0.6f) << "uses the room it has";
    }
}

TEST_F (LookAndFeel, AGlassBarNoWiderThanItsOutlineDrawsNothing)
{
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    juce::Graphics g (image);
    // Neither call leaves a mark: the first bar is 0.5 wide against an outline of 0.5, and the
    // second has no height.
    Vesk12LookAndFeel::drawGlassBar (g, 1.0f, 1.0f, 0.5f, 18.0f, juce::Colours::yellow, 0.5f, 0.0f, true, true, true, true);
    Vesk12LookAndFeel::drawGlassBar (g, 1.0f, 1.0f, 18.0f, 0.0f, juce::Colours::yellow, 0.0f, 0.0f, true, true, true, true);
    EXPECT_TRUE (isBlank (image));

    // Rounded and not flat, it shades both sides and stays within its bounds.
    Vesk12LookAndFeel::drawGlassBar (g, 2.0f, 2.0f, 16.0f, 16.0f, juce::Colours::yellow, 1.0f, -1.0f, false, false, false, false);
    // The top-left pixel of the bar's bounds stays clear because of the rounded corner.
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0) << "rounded corner";
    EXPECT_GT (image.getPixelAt (10, 10).getAlpha(), 200);
    // Column 19 lies past the bar's bounds, which end at 18, so nothing is drawn there.
    EXPECT_EQ (image.getPixelAt (19, 10).getAlpha(), 0);
}
