/*
 * Draws the toolkit's own components in place of the stock JUCE look: buttons and labels are
 * recognised by dynamic_cast and drawn from their pictures and fonts, while any other type falls
 * back to LookAndFeel_V2 or V3. Text is split by layOutText, wrapped by wrapTextIntoLines and
 * drawn line by line by drawWrappedLines, which can cut a too-wide line with endedToFit. Two label
 * properties, set through showNames and endOverlongWordsInEllipsis, change how drawVeskLabel shows
 * a label's text. Progress bars are drawn either as a still glass bar or as moving stripes, and
 * drawGlassBar shades both.
 */
#include "UI/Vesk12LookAndFeel.h"

#include "Models/NamesInText.h"
#include "UI/BundledFonts.h"
#include "UI/LayoutHelpers.h"
#include "UI/RenderCacheImageButton.h"
#include "UI/ResizableImageButton.h"
#include "UI/ResizableImageLabel.h"
#include "UI/SelectableLabel.h"
#include "UI/Vesk12Label.h"
#include "UI/VeskButton.h"

namespace
{
// Picks the vertical part of a Justification's flags, compared with top, bottom and
// verticallyCentred in drawWrappedLines; horizontalMask does the same for the horizontal cases.
constexpr int verticalMask = 0x38;
constexpr int horizontalMask = 0x47;

// Each 15 ms the stripes move one pixel, so for a bar 20 tall (period 40) the pattern repeats
// every 600 ms.
constexpr int progressStripeSpeedDivisor = 15;   // milliseconds per pixel of stripe movement
constexpr float progressStripeOpacity = 0.85f;
constexpr float progressStripeOutline = 0.5f;
constexpr float progressTextShare = 0.6f;

// Read while drawing a label: set by endOverlongWordsInEllipsis and showNames, they make
// drawVeskLabel end overlong lines in an ellipsis and show the names_in_text form of the text.
const juce::Identifier overlongEndsInEllipsisProperty ("overlongEndsInEllipsis");
const juce::Identifier showsNamesProperty ("showsNames");

// Draws a picture into the rectangle of its own aspect ratio centred in the area scaled
// about its centre: the icon of an image button and the overlay of a render-cache button.
void drawCentredPicture (juce::Graphics& g, const LazyPicture& picture, juce::Rectangle<int> bounds, float scale)
{
    const auto area = scaleAroundCentre (bounds, scale, scale);
    // A picture 40 wide and 20 tall gives a ratio of 2, and the target is a rectangle of that
    // ratio inside the scaled area; the picture is rendered for that target, then stretched into
    // it.
    const float ratio = static_cast<float> (picture.getWidth()) / static_cast<float> (picture.getHeight());
    const auto target = fitRectangleToAspectRatio (ratio, area);
    const auto image = picture.drawnAt (g, target);
    if (image.isValid())
        g.drawImageWithin (image, target.getX(), target.getY(), target.getWidth(), target.getHeight(),
                           juce::RectanglePlacement::stretchToFit, false);
}

void drawImageButtonBackground (juce::Graphics& g, ResizableImageButton& button)
{
    // The state picture covers the whole button; the icon, when valid, is drawn over it.
    button.getImageForState().draw (g, button.getLocalBounds());

    if (button.getIconPicture().isValid())
        drawCentredPicture (g, button.getIconPicture(), button.getLocalBounds(), button.getIconScale());
}

void drawRenderCacheBackground (juce::Graphics& g, RenderCacheImageButton& button)
{
    const auto picture = button.getPictureForState();
    if (! picture.isValid())
        return;

    const auto bounds = button.getLocalBounds();
    // The placement is applied to the picture's own size to learn where it lands, so drawnAt
    // renders it for that rectangle; drawImageWithin below uses the same placement over the whole
    // button, putting the image at the same spot.
    const auto placed = button.getPlacement().appliedTo (juce::Rectangle<int> (picture.getWidth(), picture.getHeight()), bounds);
    const auto image = picture.drawnAt (g, placed);
    if (image.isValid())
        g.drawImageWithin (image, 0, 0, button.getWidth(), button.getHeight(), button.getPlacement(), false);

    if (button.getOverlayImage().isValid())
        drawCentredPicture (g, LazyPicture (button.getOverlayImage()), bounds, button.getOverlayScale());
}
} // namespace

Vesk12LookAndFeel::Vesk12LookAndFeel()
{
    setColour (juce::Label::textColourId, juce::Colours::white);
    setColour (juce::ComboBox::textColourId, juce::Colours::white);
    setColour (juce::ProgressBar::backgroundColourId, juce::Colours::black);
    setColour (juce::ProgressBar::foregroundColourId, juce::Colour (progressForegroundArgb));

    // In-place editors cover their label exactly and start their text where it stood:
    // an outline or a shadow bevel would run over the first letters, so the field's own
    // colour marks it.
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (editorBackgroundArgb));
    setColour (juce::TextEditor::textColourId, juce::Colour (editorTextArgb));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (editorHighlightArgb));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (editorHighlightedTextArgb));
    setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    setColour (juce::CaretComponent::caretColourId, juce::Colour (editorCaretArgb));
}

juce::Typeface::Ptr Vesk12LookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // A bundled typeface wins; only when BundledFonts gives none does the V3 default choose.
    if (auto typeface = BundledFonts::typefaceForFont (font))
        return typeface;

    return juce::LookAndFeel_V3::getTypefaceForFont (font);
}

//==============================================================================
void Vesk12LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Resizable image buttons and render-cache buttons draw their pictures instead of a
    // background; any other button keeps the V3 drawing.
    if (auto* imageButton = dynamic_cast<ResizableImageButton*> (&button))
        drawImageButtonBackground (g, *imageButton);
    else if (auto* cacheButton = dynamic_cast<RenderCacheImageButton*> (&button))
        drawRenderCacheBackground (g, *cacheButton);
    else
        juce::LookAndFeel_V3::drawButtonBackground (g, button, backgroundColour, shouldDrawButtonAsHighlighted,
                                                    shouldDrawButtonAsDown);
}

juce::Font Vesk12LookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // A VeskButton carries its own font, so the height passed in plays no part for it.
    if (auto* vesk = dynamic_cast<VeskButton*> (&button))
        return vesk->getFont();

    return juce::LookAndFeel_V2::getTextButtonFont (button, buttonHeight);
}

void Vesk12LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto* vesk = dynamic_cast<VeskButton*> (&button);
    if (vesk == nullptr)
    {
        juce::LookAndFeel_V2::drawButtonText (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    // The on colour for a toggled button, the off colour otherwise.
    g.setColour (vesk->findColour (vesk->getToggleState() ? juce::TextButton::textColourOnId
                                                          : juce::TextButton::textColourOffId));

    // Blanks::keep turns runs of blanks in the title into extra spaces; the lines are centred both
    // ways in the button's text area.
    const auto layout = layOutText (vesk->getButtonText(), vesk->getFont(), vesk->getTextArea(), Blanks::keep);
    g.setFont (layout.font);
    drawWrappedLines (g, layout.lines, layout.font, layout.area, juce::Justification::centred);
}

//==============================================================================
void Vesk12LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The first matching type decides how the label is drawn; a label of none of the three types
    // gets the V2 drawing.
    if (auto* selectable = dynamic_cast<SelectableLabel*> (&label))
    {
        selectable->getImageForState().draw (g, label.getLocalBounds());
        drawVeskLabel (g, label);
    }
    else if (auto* imageLabel = dynamic_cast<ResizableImageLabel*> (&label))
    {
        if (imageLabel->getBackgroundImage().isValid())
            imageLabel->getBackgroundImage().draw (g, label.getLocalBounds());
        drawVeskLabel (g, label);
    }
    else if (dynamic_cast<Vesk12Label*> (&label) != nullptr)
    {
        drawVeskLabel (g, label);
    }
    else
    {
        juce::LookAndFeel_V2::drawLabel (g, label);
    }
}

juce::Font Vesk12LookAndFeel::getLabelFont (juce::Label& label)
{
    // The font is capped at the height inside the label's border: a font of 18 in a label 20 tall
    // with a border of 3 comes back at 14. A label with no room inside keeps its font.
    const auto font = juce::LookAndFeel_V3::getLabelFont (label);
    const int areaHeight = label.getBorderSize().subtractedFrom (label.getLocalBounds()).getHeight();
    if (areaHeight > 0 && font.getHeight() > static_cast<float> (areaHeight))
        return font.withHeight (static_cast<float> (areaHeight));
    return font;
}

void Vesk12LookAndFeel::drawVeskLabel (juce::Graphics& g, juce::Label& label)
{
    // The background is filled in both states, and the outline rectangle is drawn last in both.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (label.isBeingEdited())
    {
        // The editor shows the text; only the outline is drawn around it.
        if (label.isEnabled())
            g.setColour (label.findColour (juce::Label::outlineColourId));
    }
    else
    {
        // A disabled label fades its text and its outline by disabledLabelAlpha.
        const float alpha = label.isEnabled() ? 1.0f : disabledLabelAlpha;
        const auto font = getLabelFont (label);

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));

        // A name that draws nothing is shown so that it is seen (blanks, controls, marks).
        const auto text = textShownBy (label);
        const auto layout = layOutText (text, font,
                                        label.getBorderSize().subtractedFrom (label.getLocalBounds()));
        g.setFont (layout.font);
        // Without the property, a line too wide for the label is drawn whole and may run past its
        // area.
        const auto overlong = label.getProperties()[overlongEndsInEllipsisProperty] ? Overlong::endInEllipsis : Overlong::overflow;
        drawWrappedLines (g, layout.lines, layout.font, layout.area, label.getJustificationType(), overlong);

        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }

    g.drawRect (label.getLocalBounds());
}

//==============================================================================
juce::StringArray Vesk12LookAndFeel::splitIntoWords (const juce::String& text)
{
    juce::StringArray words;
    // Splits at spaces, newlines, carriage returns and tabs, but not inside double quotes; two
    // blanks in a row give an empty word between them.
    words.addTokens (text, " \n\r\t", "\"");
    return words;
}

Vesk12LookAndFeel::TextLayout Vesk12LookAndFeel::layOutText (const juce::String& text, const juce::Font& font,
                                                               juce::Rectangle<int> area, Blanks blanks)
{
    auto words = splitIntoWords (text);
    // Blanks::collapse drops the empty words, so a run of blanks becomes one space; Blanks::keep
    // passes them on, and wrapTextIntoLines puts a space for each.
    if (blanks == Blanks::collapse)
        words.removeEmptyStrings (true);
    return { font, area, wrapTextIntoLines (words, area.getWidth(), font) };
}

bool Vesk12LookAndFeel::TextLayout::fits() const
{
    for (const auto& line : lines)
        if (line.width > area.getWidth())
            return false;

    // True when no line is wider than the area and the lines stacked at the whole-pixel font
    // height fit its height: 3 lines of a 14-pixel font need 42.
    return static_cast<int> (lines.size()) * static_cast<int> (font.getHeight()) <= area.getHeight();
}

std::vector<Vesk12LookAndFeel::WrappedLine> Vesk12LookAndFeel::wrapTextIntoLines (const juce::StringArray& words, int maxWidth,
                                                                                  const juce::Font& font)
{
    std::vector<WrappedLine> lines;
    const float spaceWidth = font.getStringWidthFloat (" ");

    juce::String line;
    float lineWidth = 0.0f;
    // A word that takes no room (joiners, marks) still holds its place: the blank after it stays.
    bool lineHasWords = false;

    const auto closeLine = [&] {
        lines.push_back ({ line, static_cast<int> (lineWidth) });
        line.clear();
        lineWidth = 0.0f;
        lineHasWords = false;
    };

    // With maxWidth 100, a space of 5 and words of 40, 45 and 30: the first two share a line of 90
    // (40 + 5 + 45); the third needs 35 with its space but only 10 remain, so it starts a second
    // line of 30.
    for (const auto& word : words)
    {
        // Measured as it is drawn (in reading order), so the line is as wide as it shows.
        const float w = BundledFonts::widthInReadingOrder (font, word);
        // The remaining room and the separator are truncated to whole pixels before they are
        // compared.
        const int remaining = static_cast<int> (static_cast<float> (maxWidth) - lineWidth);
        const int separator = lineHasWords ? static_cast<int> (spaceWidth) : 0;

        if (w + static_cast<float> (separator) > static_cast<float> (remaining))
        {
            // A word exactly as wide as the line also stands alone; its full width is kept, so
            // drawWrappedLines sees it as overlong when it is wider than the area.
            if (w >= static_cast<float> (maxWidth))
            {
                // Too wide for any line: it stands alone, unbroken.
                if (lineHasWords)
                    closeLine();
                lines.push_back ({ word, static_cast<int> (w) });
                continue;
            }

            if (lineHasWords)
                closeLine();
        }

        if (lineHasWords)
        {
            line << ' ';
            lineWidth += spaceWidth;
        }

        line << word;
        lineWidth += w;
        // An empty word adds only the space before it and does not count as a word, so blanks at
        // the start of the text vanish while blanks after a word stay.
        lineHasWords = lineHasWords || word.isNotEmpty();
    }

    // A line of empty words only is never closed, so text made only of blanks gives no lines.
    if (lineHasWords)
        closeLine();

    return lines;
}

void Vesk12LookAndFeel::drawLineOfText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                        juce::Justification justification, bool useEllipsesIfTooBig)
{
    // Nothing is arranged for an empty line or one wholly outside the clip region.
    if (text.isEmpty() || ! g.clipRegionIntersects (area.getSmallestIntegerContainer()))
        return;

    // As Graphics::drawText arranges the line.
    juce::GlyphArrangement arrangement;
    // Glyphs are laid out at the origin and cut to the area's width (with an ellipsis when asked),
    // then moved into the area by the justification.
    arrangement.addCurtailedLineOfText (g.getCurrentFont(), text, 0.0f, 0.0f, area.getWidth(), useEllipsesIfTooBig);
    arrangement.justifyGlyphs (0, arrangement.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                               justification);
    arrangement.draw (g);
}

void Vesk12LookAndFeel::drawWrappedLines (juce::Graphics& g, const std::vector<WrappedLine>& lines, const juce::Font& font,
                                          juce::Rectangle<int> area, juce::Justification justification, Overlong overlong)
{
    // Lines stack at the font height truncated to whole pixels, the same step TextLayout::fits
    // counts with.
    const int lineHeight = static_cast<int> (font.getHeight());
    const int n = static_cast<int> (lines.size());
    const int flags = justification.getFlags();
    const int centreX = area.getX() + area.getWidth() / 2;
    const int centreY = area.getY() + area.getHeight() / 2;

    // Without a vertical flag the block starts at the area's top. Centred: 3 lines of 14 in an
    // area at y 0, 60 tall, give centreY 30 and top 30 - 21 = 9.
    int top = area.getY();
    switch (flags & verticalMask)
    {
        case juce::Justification::top:               top = area.getY(); break;
        case juce::Justification::bottom:            top = area.getBottom() - lineHeight * n; break;
        case juce::Justification::verticallyCentred: top = centreY - (lineHeight * n) / 2; break;
        default:                                     break;
    }

    for (int k = 0; k < n; ++k)
    {
        auto line = lines[static_cast<std::size_t> (k)];
        // An overlong line is shortened only with the ellipsis property set; its width is then
        // measured again, rounded up and capped at the area's width.
        if (line.width > area.getWidth() && overlong == Overlong::endInEllipsis)
        {
            line.text = endedToFit (line.text, font, area.getWidth());
            line.width = juce::jmin (area.getWidth(), juce::roundToInt (std::ceil (BundledFonts::widthInReadingOrder (font, line.text))));
        }

        // The line's words summed may come short of the line drawn whole (a kerning pair
        // across a blank): past the pixel JUCE lets a line run over, the line gets the room
        // it takes, so nothing of it is cut.
        const auto shown = BundledFonts::inReadingOrder (line.text);
        const float drawnWidth = font.getStringWidthFloat (shown);
        // A line of marks that take no room still has ink: JUCE draws nothing in no width.
        const int width = drawnWidth > static_cast<float> (line.width) + 1.0f ? juce::roundToInt (std::ceil (drawnWidth))
                                                                              : juce::jmax (line.width, shown.isEmpty() ? 0 : 1);

        int x = area.getX();
        // horizontallyJustified is treated as centred: a line is centred on its own width, not
        // stretched. Without a horizontal flag it starts at the area's left.
        switch (flags & horizontalMask)
        {
            case juce::Justification::left:                  x = area.getX(); break;
            case juce::Justification::right:                 x = area.getRight() - width; break;
            case juce::Justification::horizontallyCentred:
            case juce::Justification::horizontallyJustified: x = centreX - width / 2; break;
            default:                                         break;
        }

        // Each line gets a rectangle of its measured width and is centred inside it, so the x
        // chosen above decides where it lands.
        drawLineOfText (g, shown, juce::Rectangle<int> (x, top + k * lineHeight, width, lineHeight).toFloat(),
                        juce::Justification::centred, true);
    }
}

juce::String Vesk12LookAndFeel::textShownBy (const juce::Label& label)
{
    // With the showsNames property set, the label draws names_in_text::shown of its text; the
    // label's text itself is left unchanged.
    return label.getProperties()[showsNamesProperty] ? names_in_text::shown (label.getText()) : label.getText();
}

void Vesk12LookAndFeel::showNames (juce::Label& label)
{
    // The repaint shows the change without waiting for the next paint.
    label.getProperties().set (showsNamesProperty, true);
    label.repaint();
}

void Vesk12LookAndFeel::endOverlongWordsInEllipsis (juce::Label& label)
{
    label.getProperties().set (overlongEndsInEllipsisProperty, true);
    label.repaint();
}

juce::String Vesk12LookAndFeel::endedToFit (const juce::String& text, const juce::Font& font, int width)
{
    return endedToFit (text, [&font, width] (const juce::String& shown) {
        // Measured in reading order, as wrapTextIntoLines and drawWrappedLines measure lines.
        return BundledFonts::widthInReadingOrder (font, shown) <= static_cast<float> (width);
    });
}

juce::String Vesk12LookAndFeel::endedToFit (const juce::String& text, const std::function<bool (const juce::String&)>& fits)
{
    // Text that already fits comes back untouched, with no ellipsis.
    if (fits (text))
        return text;

    // The ellipsis stands beside the last kept character, where its reading stops: it goes
    // in right after it, inside whatever embedding or isolate the character stands in (the
    // controls after it, closing or opening, have nothing to steer), with a mark of the
    // direction the character is read in, so that it takes that direction whatever the
    // embedding's own is: at the left of letters read right to left, at the right of
    // letters read left to right.
    const auto withEllipsis = [&text] (int kept) {
        auto start = text.substring (0, kept);
        // Trailing blanks and direction controls are dropped from the kept start, so the ellipsis
        // follows the last kept character that shows.
        while (start.isNotEmpty()
               && (juce::CharacterFunctions::isWhitespace (start.getLastCharacter()) || names_in_text::isDirectionControl (start.getLastCharacter())))
            start = start.dropLastCharacters (1);
        // Text of the scripts before Hebrew holds nothing that reorders: no mark is needed.
        bool canReorder = false;
        for (auto c : start)
            canReorder = canReorder || c >= 0x590;
        const auto ellipsis = start + juce::String::charToString (0x2026);
        if (! canReorder)
            return ellipsis;
        return ellipsis + juce::String::charToString (BundledFonts::endsReadingRightToLeft (start) ? 0x200f : 0x200e);
    };
    // A binary search for the most characters whose ellipsised form fits; mid rounds up, so lo
    // always moves. Ten characters fitting up to six: mid 5 fits, 8 fails, 6 fits, 7 fails, ending
    // at 6. If none fits, lo stays 0 and the ellipsis stands alone.
    int lo = 0;
    int hi = text.length();
    while (lo < hi)
    {
        const int mid = (lo + hi + 1) / 2;
        if (fits (withEllipsis (mid)))
            lo = mid;
        else
            hi = mid - 1;
    }
    return withEllipsis (lo);
}

//==============================================================================
void Vesk12LookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                         double progress, const juce::String& textToShow)
{
    const auto background = bar.findColour (juce::ProgressBar::backgroundColourId);
    const auto foreground = bar.findColour (juce::ProgressBar::foregroundColourId);
    g.fillAll (background);

    // A value from 0 to 1 is a bar that stands still, full at 1 (a job done); only a value
    // outside that range (JUCE's sign of immeasurable progress) animates.
    if (progress >= 0.0 && progress <= 1.0)
    {
        // Inset a pixel on each side: width 102 at progress 0.5 gives a bar 50 wide from x = 1; at
        // 0 the width is 0 and drawGlassBar draws nothing.
        const double barWidth = juce::jlimit (0.0, static_cast<double> (width - 2), progress * static_cast<double> (width - 2));
        drawGlassBar (g, 1.0f, 1.0f, static_cast<float> (barWidth), static_cast<float> (height - 2), foreground,
                      0.0f, 0.0f, true, true, true, true);
    }
    else if (width > 0 && height > 0)
    {
        // No measurable progress: stripes that move each time the bar repaints.
        const int period = 2 * height;
        // Height 10 gives a period of 20; at 3150 ms the counter gives 210, 210 mod 20 = 10, so
        // the first stripe starts at x = -10.
        const int position = static_cast<int> (juce::Time::getMillisecondCounter() / static_cast<juce::uint32> (progressStripeSpeedDivisor))
                             % period;

        juce::Path stripes;
        const auto s = static_cast<float> (period);
        const auto h = static_cast<float> (height);
        // Each stripe is half a period wide and shifts half a period left from top to bottom;
        // stripes repeat every period until past the right edge.
        for (float x = static_cast<float> (-position); x < static_cast<float> (width) + s; x += s)
            stripes.addQuadrilateral (x, 0.0f, x + s / 2.0f, 0.0f, x, h, x - s / 2.0f, h);

        // The stripes are filled with a full-width glass bar rendered into an image and tiled at
        // the stripe opacity, so they carry the bar's shading.
        juce::Image fill (juce::Image::ARGB, width, height, true);
        {
            juce::Graphics fillGraphics (fill);
            drawGlassBar (fillGraphics, 1.0f, 1.0f, static_cast<float> (width - 2), static_cast<float> (height - 2),
                          foreground, progressStripeOutline, 0.0f, true, true, true, true);
        }

        g.setTiledImageFill (fill, 0, 0, progressStripeOpacity);
        g.fillPath (stripes);
    }

    if (textToShow.isNotEmpty())
    {
        // The text takes 60 percent of the bar's height: 12 for a bar 20 tall.
        const juce::Font font (static_cast<float> (height) * progressTextShare);
        g.setFont (font);
        if (progress < 0.0 || progress > 1.0)
        {
            // Over the moving stripes: light text on a backing of the background colour.
            const auto textWidth = font.getStringWidthFloat (textToShow);
            // Across, the text's width plus 0.6 of the font height; down, the bar's height less 2;
            // centred in the bar.
            const auto backing = juce::Rectangle<float> (textWidth + font.getHeight() * 0.6f, static_cast<float> (height - 2))
                                     .withCentre ({ static_cast<float> (width) * 0.5f, static_cast<float> (height) * 0.5f });
            g.setColour (background.withAlpha (0.85f));
            g.fillRect (backing);
            g.setColour (background.contrasting (1.0f));
        }
        else
        {
            // Drawn once, in the colour that reads on the bar where it lies over the bar and
            // in the one that reads on the background past the bar's end.
            const auto barEnd = 1.0f + static_cast<float> (progress * static_cast<double> (width - 2));
            // Width 102 at progress 0.5 puts barEnd at 51, so the text colour switches between x
            // 50.5 and 51.5.
            g.setGradientFill (juce::ColourGradient (foreground.contrasting (1.0f), barEnd - 0.5f, 0.0f,
                                                     background.contrasting (1.0f), barEnd + 0.5f, 0.0f, false));
        }
        drawLineOfText (g, textToShow, juce::Rectangle<int> (width, height).toFloat(), juce::Justification::centred, false);
    }
}

void Vesk12LookAndFeel::drawGlassBar (juce::Graphics& g, float x, float y, float width, float height, juce::Colour colour,
                                      float outlineThickness, float cornerSize,
                                      bool flatOnLeft, bool flatOnRight, bool flatOnTop, bool flatOnBottom)
{
    // A bar no wider or taller than its outline draws nothing.
    if (width <= outlineThickness || height <= outlineThickness)
        return;

    // A negative corner size asks for the largest rounding, half the shorter side.
    const float cs = cornerSize >= 0.0f ? cornerSize : juce::jmin (width * 0.5f, height * 0.5f);
    // How far the end shading reaches in: a bar 10 tall with square corners gives 7.5 + 10 = 17.5.
    const float edge = height * 0.75f + (height - 2.0f * cs);

    juce::Path outline;
    // A corner is rounded only when neither side meeting there is flat.
    outline.addRoundedRectangle (x, y, width, height, cs, cs,
                                 ! (flatOnLeft || flatOnTop), ! (flatOnRight || flatOnTop),
                                 ! (flatOnLeft || flatOnBottom), ! (flatOnRight || flatOnBottom));

    const auto darker = colour.darker (0.2f);

    {
        // Darker at top and bottom, the full colour 40 percent of the way down.
        juce::ColourGradient body (darker, 0.0f, y, darker, 0.0f, y + height, false);
        body.addColour (0.4, colour);
        g.setGradientFill (body);
        g.fillPath (outline);
    }

    // A radial shading centred edge pixels in from the left end, transparent there and darkest at
    // the end; the stops added below, placed by the corner size, keep its inner part clear.
    juce::ColourGradient side (juce::Colours::transparentBlack, x + edge, y + height * 0.5f, darker, x, y + height * 0.5f, true);
    side.addColour (juce::jlimit (0.0, 1.0, 1.0 - static_cast<double> (cs * 0.5f / edge)), juce::Colours::transparentBlack);
    side.addColour (juce::jlimit (0.0, 1.0, 1.0 - static_cast<double> (cs * 0.25f / edge)), darker.withMultipliedAlpha (0.3f));

    // An end is shaded only when it and both the top and bottom are rounded; a bar flat on every
    // side, as the progress bar asks, gets only the body, highlight and outline.
    if (! (flatOnLeft || flatOnTop || flatOnBottom))
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.setGradientFill (side);
        g.reduceClipRegion (static_cast<int> (x), static_cast<int> (y), static_cast<int> (edge), static_cast<int> (height));
        g.fillPath (outline);
    }

    if (! (flatOnRight || flatOnTop || flatOnBottom))
    {
        // Mirrored to the right end: centred edge pixels in from the right, darkest at the right
        // end.
        side.point1.setX (x + width - edge);
        side.point2.setX (x + width);

        juce::Graphics::ScopedSaveState saved (g);
        g.setGradientFill (side);
        g.reduceClipRegion (static_cast<int> (x) + static_cast<int> (width) - static_cast<int> (edge), static_cast<int> (y),
                            static_cast<int> (edge) + 2, static_cast<int> (height));
        g.fillPath (outline);
    }

    {
        // The highlight covers the top 40 percent, starts a tenth of the corner size down and is
        // indented only at a rounded end.
        const float leftIndent = (flatOnTop || flatOnLeft) ? 0.0f : cs * 0.4f;
        const float rightIndent = (flatOnTop || flatOnRight) ? 0.0f : cs * 0.4f;

        juce::Path highlight;
        highlight.addRoundedRectangle (x + leftIndent, y + cs * 0.1f, width - leftIndent - rightIndent, height * 0.4f,
                                       cs * 0.4f, cs * 0.4f,
                                       ! (flatOnLeft || flatOnTop), ! (flatOnRight || flatOnTop),
                                       ! (flatOnLeft || flatOnBottom), ! (flatOnRight || flatOnBottom));

        g.setGradientFill (juce::ColourGradient (colour.brighter (1.0f), 0.0f, y + height * 0.06f,
                                                 colour, 0.0f, y + height * 0.4f, false));
        g.fillPath (highlight);
    }

    g.setColour (colour.darker (0.4f).withMultipliedAlpha (1.5f));
    // The outline is stroked at the given thickness, over everything drawn before.
    g.strokePath (outline, juce::PathStrokeType (outlineThickness));
}
