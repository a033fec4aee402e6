/*
 * Keeps the registry of snapshot subjects, each a name, a description, a nominal size and a paint
 * function, together with the drawing helpers the subjects share. registry builds the list on
 * first use: four fixed sheets, then one subject per catalogue picture. add replaces or appends by
 * name, find looks a subject up, and render paints one into a scaled ARGB image. Pictures come
 * from BinaryData under their PictureCatalogue names and are wrapped in ResizableImage with the
 * catalogue's insets. The component helpers paint a component by moving the graphics origin inside
 * a saved state, so the caller's context is unchanged afterwards.
 */
#include "SnapshotSubjects.h"

#include <UI/BundledFonts.h>
#include <UI/LEDComponent.h>
#include <UI/PictureCatalogue.h>
#include <UI/ResizableImage.h>
#include <UI/TintedImages.h>
#include <UI/Vesk12LookAndFeel.h>

#include <BinaryData.h>

namespace Snapshot
{
namespace
{
const void* pictureData (const PictureSpec& spec, int& size)
{
    // The catalogue supplies the resource name; the byte count comes back through size.
    return BinaryData::getNamedResource (PictureCatalogue::resourceName (spec).toRawUTF8(), size);
}

ResizableImage pictureFor (const PictureSpec& spec)
{
    // Starts at 0 so setImage is never handed an unset count.
    int size = 0;
    const auto* data = pictureData (spec, size);
    ResizableImage picture;
    picture.setImage (data, size, spec.insets);
    return picture;
}

ResizableImage pictureFor (const char* file)
{
    const auto* spec = PictureCatalogue::find (file);
    // An unknown file trips the assertion in debug builds; otherwise an empty ResizableImage is
    // returned and draws as whatever that default draws.
    jassert (spec != nullptr);
    return spec != nullptr ? pictureFor (*spec) : ResizableImage();
}

juce::Image tile()
{
    // Decodes the bundled tile on every call; nothing here caches it, so each fillWithTile decodes
    // it again.
    return juce::ImageFileFormat::loadFrom (BinaryData::background_tile_png, BinaryData::background_tile_pngSize);
}

void panelText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
              juce::Justification just = juce::Justification::centred, float height = 11.0f,
              juce::Colour colour = juce::Colours::white)
{
    g.setColour (colour);
    g.setFont (juce::Font (height));
    // At most one line with a minimum horizontal scale of 1.0, so text is never squashed sideways
    // and is shortened instead when too long.
    g.drawFittedText (text, area, just, 1, 1.0f);
}

// A strip of tabs, buttons, faders, a list, a drop-down and its popup: every nine-slice
// picture in use together, to judge whether they make one instrument.
void paintPanel (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour (juce::Colours::black);
    g.fillRect (area);

    auto r = area;
    // Tab bar.
    auto tabs = r.removeFromTop (44);
    g.setColour (juce::Colour (0xff111113));
    g.fillRect (tabs);
    const char* titles[] = { "Overview", "Preset Manager", "Preset Blender", "Effects", "Arpeggiator", "Settings" };
    // Each tab is as wide as its title at 14 px plus 28, placed one after another from 20 px in.
    // The first tab is selected and the fourth pressed.
    int x = tabs.getX() + 20;
    for (int i = 0; i < 6; ++i)
    {
        const int w = juce::Font (14.0f).getStringWidth (titles[i]) + 28;
        pictureFor (i == 0 ? "tab_selected.png" : (i == 3 ? "tab_unselected_pressed.png" : "tab_unselected.png"))
            .draw (g, { x, tabs.getY(), w, tabs.getHeight() });
        panelText (g, titles[i], { x, tabs.getY() + 2, w, tabs.getHeight() - 2 }, juce::Justification::centred, 14.0f);
        x += w;
    }

    // Side strips.
    const auto strip = juce::ImageFileFormat::loadFrom (BinaryData::side_strip_png, BinaryData::side_strip_pngSize);
    // A 20 px strip is stretched down each edge, and r is narrowed by 20 on both sides so the
    // status bar and body sit between them.
    g.drawImageWithin (strip, r.getX(), r.getY(), 20, r.getHeight(), juce::RectanglePlacement::stretchToFit);
    g.drawImageWithin (strip, r.getRight() - 20, r.getY(), 20, r.getHeight(), juce::RectanglePlacement::stretchToFit);
    r = r.reduced (20, 0);

    // Status bar.
    auto status = r.removeFromTop (40);
    fillWithTile (g, status);
    auto content = status.reduced (10, 0).withTrimmedTop (5).withTrimmedBottom (3);
    // Two 20 px gaps are taken out and the rest split into eighths: three left, two middle, three
    // right. At 1000 wide: content 940, colW (940 - 40) / 8 = 112, giving 336, 224 and 336.
    const int colW = (content.getWidth() - 40) / 8;
    auto left = content.removeFromLeft (colW * 3);
    content.removeFromLeft (20);
    auto middle = content.removeFromLeft (colW * 2);
    content.removeFromLeft (20);
    auto right = content.removeFromLeft (colW * 3);
    panelText (g, "CURRENT", left.removeFromLeft (left.getWidth() / 4), juce::Justification::centred, 11.0f);
    pictureFor ("status_name_background.png").draw (g, left);
    // The name background is drawn across the whole left area first, and the prefix and name are
    // then laid into it: a quarter for "A1: ", the rest for the name.
    panelText (g, "A1: ", left.removeFromLeft (left.getWidth() / 4), juce::Justification::centredRight, 14.0f);
    panelText (g, "Warm Pad Init", left.withTrimmedLeft (10), juce::Justification::centredLeft, 14.0f);
    const auto logo = juce::ImageFileFormat::loadFrom (BinaryData::logo_sorvanta12_png, BinaryData::logo_sorvanta12_pngSize);
    g.drawImageWithin (logo, middle.getX(), middle.getY(), middle.getWidth(), middle.getHeight(), juce::RectanglePlacement::centred);
    panelText (g, "VOICES", right.removeFromLeft (right.getWidth() / 4), juce::Justification::centred, 11.0f);
    pictureFor ("status_voices_background.png").draw (g, right);
    {
        auto lamps = right.reduced (6, 3);
        auto numbers = lamps.removeFromTop (lamps.getHeight() / 2);
        // Twelve columns: numbers in the upper half, lamps in the lower, each lamp a square no
        // larger than its column or half-height. Lamps 1, 2 and 6 are on.
        const int n = 12, cw = lamps.getWidth() / n;
        for (int i = 0; i < n; ++i)
        {
            panelText (g, juce::String (i + 1), numbers.withX (numbers.getX() + i * cw).withWidth (cw), juce::Justification::centred, 8.0f);
            LEDComponent lamp;
            lamp.setOn (i == 0 || i == 1 || i == 5);
            const int s = juce::jmin (cw, lamps.getHeight());
            paintComponent (lamp, g, juce::Rectangle<int> (s, s).withCentre ({ lamps.getX() + i * cw + cw / 2, lamps.getCentreY() }));
        }
    }

    // Page body on the tile.
    fillWithTile (g, r);
    auto body = r.reduced (12);

    // A section: header, faders with read-outs, buttons.
    auto section = body.removeFromLeft (300);
    body.removeFromLeft (12);
    auto header = section.removeFromTop (26);
    pictureFor ("section_header.png").draw (g, header);
    panelText (g, "VCA ENVELOPE", header, juce::Justification::centred, 14.0f);
    section.removeFromTop (8);
    auto faders = section.removeFromTop (200);
    const char* names[] = { "ATTACK", "DECAY", "SUSTAIN", "RELEASE" };
    const float values[] = { 0.2f, 0.55f, 0.8f, 0.35f };
    for (int i = 0; i < 4; ++i)
    {
        // Each column is 75 wide less 8 px per side, so 59. The 22 px read-out at the top, 18 px
        // title at the bottom and 10 px gap leave 150 px of travel area.
        auto col = faders.removeFromLeft (75).reduced (8, 0);
        auto readout = col.removeFromTop (22);
        pictureFor ("readout.png").draw (g, readout);
        panelText (g, juce::String (juce::roundToInt (values[i] * 127)), readout, juce::Justification::centred, 13.0f);
        auto title = col.removeFromBottom (18);
        panelText (g, names[i], title, juce::Justification::centred, 10.0f, juce::Colour (0xffb1b1b1));
        col.removeFromTop (10);
        const int trackW = col.getWidth() / 5;
        pictureFor ("fader_track_vertical.png").draw (g, col.withSizeKeepingCentre (trackW, col.getHeight()));
        const auto cap = juce::ImageFileFormat::loadFrom (i == 1 ? BinaryData::fader_cap_vertical_pressed_png : BinaryData::fader_cap_vertical_png,
                                                          i == 1 ? BinaryData::fader_cap_vertical_pressed_pngSize : BinaryData::fader_cap_vertical_pngSize);
        // The cap height keeps a 90 to 192 ratio to the column width: 59 * 90 / 192 = 27. A value
        // of 0 puts the cap at the bottom and 1 at the top; ATTACK at 0.2 rises round (123 * 0.2)
        // = 25 px.
        const int capH = col.getWidth() * 90 / 192;
        const int y = col.getBottom() - capH - juce::roundToInt ((col.getHeight() - capH) * values[i]);
        g.setColour (juce::Colour (0xffb1b1b1));
        // Eleven ticks run from capH / 2 below the top to capH / 2 above the bottom, so tick k
        // marks where the cap's centre sits at value 1 - k / 10. Ticks 0, 5 and 10 are 2 px thick.
        for (int k = 0; k <= 10; ++k)
        {
            const int ty = col.getY() + capH / 2 + k * (col.getHeight() - capH) / 10;
            g.fillRect (col.getX() + col.getWidth() / 4, ty, col.getWidth() / 2, k % 5 == 0 ? 2 : 1);
        }
        // Drawn again after the ticks so the track lies over them, leaving the marks visible only
        // on either side of it.
        pictureFor ("fader_track_vertical.png").draw (g, col.withSizeKeepingCentre (trackW, col.getHeight()));
        g.drawImageWithin (cap, col.getX(), y, col.getWidth(), capH, juce::RectanglePlacement::stretchToFit);
    }
    section.removeFromTop (10);
    auto buttons = section.removeFromTop (30);
    const char* buttonFiles[] = { "button_standard_selected.png", "button_standard_unselected.png",
                                  "button_blue_selected.png", "button_blue_unselected.png" };
    const char* buttonTexts[] = { "LOOP", "INV", "SYNC", "KEY" };
    for (int i = 0; i < 4; ++i)
    {
        auto b = buttons.removeFromLeft (75).reduced (4, 0);
        pictureFor (buttonFiles[i]).draw (g, b);
        panelText (g, buttonTexts[i], b, juce::Justification::centred, 13.0f, juce::Colours::black);
    }
    section.removeFromTop (10);
    auto horizontal = section.removeFromTop (36).reduced (8, 0);
    pictureFor ("fader_track_horizontal.png").draw (g, horizontal.withSizeKeepingCentre (horizontal.getWidth(), horizontal.getHeight() / 5));
    const auto hcap = juce::ImageFileFormat::loadFrom (BinaryData::fader_cap_horizontal_png, BinaryData::fader_cap_horizontal_pngSize);
    // The cap sits 150 px from the left; its width keeps a 48 to 118 ratio to the 36 px height,
    // giving 14 px.
    g.drawImageWithin (hcap, horizontal.getX() + 150, horizontal.getY(), horizontal.getHeight() * 48 / 118, horizontal.getHeight(),
                       juce::RectanglePlacement::stretchToFit);

    // A list with header and cells, and a drop-down with its popup.
    auto list = body.removeFromLeft (220);
    body.removeFromLeft (12);
    auto listHeader = list.removeFromTop (30);
    pictureFor ("section_header.png").draw (g, listHeader);
    panelText (g, "Categories", listHeader, juce::Justification::centred, 14.0f);
    const char* cells[] = { "Bass", "Brass", "Keys", "Lead", "Pad", "Strings" };
    for (int i = 0; i < 6; ++i)
    {
        auto cell = list.removeFromTop (45);
        pictureFor (i == 2 ? "cell_selected.png" : "cell_unselected.png").draw (g, cell);
        panelText (g, cells[i], cell.withTrimmedLeft (12), juce::Justification::centredLeft, 14.0f);
    }

    auto dropColumn = body.removeFromLeft (200);
    auto drop = dropColumn.removeFromTop (50);
    pictureFor ("dropdown_title_frame.png").draw (g, drop.removeFromTop (25));
    // removeFromTop has already moved drop below the title frame, so the rectangle is shifted back
    // up 25 px to put the title text on the frame.
    panelText (g, "SOURCE", drop.withY (drop.getY() - 25).withHeight (25), juce::Justification::centred, 11.0f);
    pictureFor ("dropdown_value_frame.png").draw (g, drop);
    panelText (g, "LFO 1", drop, juce::Justification::centred, 11.0f, juce::Colours::black);
    dropColumn.removeFromTop (10);
    // 183 px: a 35 px header, a 16 px footer and three 44 px rows. The frame is drawn under the
    // rows before they are laid on it.
    auto popup = dropColumn.removeFromTop (3 * 44 + 51);
    auto popupHeader = popup.removeFromTop (35);
    auto popupFooter = popup.removeFromBottom (16);
    pictureFor ("popup_header.png").draw (g, popupHeader);
    panelText (g, "SOURCE", popupHeader.withTrimmedTop (8), juce::Justification::centred, 11.0f);
    pictureFor ("popup_frame.png").draw (g, popup);
    const char* options[] = { "Off", "LFO 1", "LFO 2" };
    for (int i = 0; i < 3; ++i)
    {
        auto row = popup.removeFromTop (44);
        pictureFor (i == 1 ? "popup_row_selected.png" : "popup_row_unselected.png").draw (g, row);
        panelText (g, options[i], row, juce::Justification::centred, 25.0f, i == 1 ? juce::Colours::black : juce::Colours::white);
    }
    pictureFor ("popup_footer.png").draw (g, popupFooter);
    dropColumn.removeFromTop (14);

    // Tinted drop-down, as the modulation slots colour theirs.
    auto tintedDrop = dropColumn.removeFromTop (50);
    const auto tint = juce::Colour (0xff4fc3f7);
    // Built directly from the tinted picture with explicit insets instead of through pictureFor,
    // so the catalogue's insets are not used here.
    ResizableImage tintedTitle (loadTintedImage (BinaryData::dropdown_title_frame_png, BinaryData::dropdown_title_frame_pngSize, tint),
                                PictureCatalogue::sides (64, 64, 64, 0));
    ResizableImage tintedValue (loadTintedImage (BinaryData::dropdown_value_frame_png, BinaryData::dropdown_value_frame_pngSize, tint),
                                PictureCatalogue::sides (64, 64, 0, 64));
    tintedTitle.draw (g, tintedDrop.removeFromTop (25));
    panelText (g, "DESTINATION", tintedDrop.withY (tintedDrop.getY() - 25).withHeight (25), juce::Justification::centred, 11.0f);
    tintedValue.draw (g, tintedDrop);
    panelText (g, "Cutoff", tintedDrop, juce::Justification::centred, 11.0f, juce::Colours::black);

    // Envelope graph corner and settings button.
    auto graph = body.removeFromTop (150);
    pictureFor ("envelope_background.png").draw (g, graph);
    juce::Path env;
    // The path rises from bottom-left to a peak at 15% of the width, curves down to 45% height by
    // 45% width, runs level to 70%, then curves to bottom-right. The closed copy fills the area
    // under the curve; the open path is stroked, so no line is drawn along the bottom edge.
    const auto gf = graph.toFloat().reduced (4.0f, 0.0f).withTrimmedBottom (4.0f);
    env.startNewSubPath (gf.getBottomLeft());
    env.lineTo (gf.getX() + gf.getWidth() * 0.15f, gf.getY() + 6.0f);
    env.quadraticTo (gf.getX() + gf.getWidth() * 0.3f, gf.getY() + gf.getHeight() * 0.45f, gf.getX() + gf.getWidth() * 0.45f, gf.getY() + gf.getHeight() * 0.45f);
    env.lineTo (gf.getX() + gf.getWidth() * 0.7f, gf.getY() + gf.getHeight() * 0.45f);
    env.quadraticTo (gf.getX() + gf.getWidth() * 0.8f, gf.getBottom(), gf.getRight(), gf.getBottom());
    const auto envColour = juce::Colour (0xfffebb42);
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.0f, gf.getBottom(), envColour.withAlpha (0.6f), 0.0f, gf.getY(), false));
    auto filled = env;
    filled.closeSubPath();
    g.fillPath (filled);
    g.setColour (envColour);
    g.strokePath (env, juce::PathStrokeType (1.0f));
    const auto handle = juce::ImageFileFormat::loadFrom (BinaryData::envelope_curve_handle_png, BinaryData::envelope_curve_handle_pngSize);
    const auto point = juce::ImageFileFormat::loadFrom (BinaryData::envelope_point_handle_png, BinaryData::envelope_point_handle_pngSize);
    // An 8 px point handle is centred on the peak, and a 12 px curve handle is centred at 30%
    // across and 30% down.
    g.drawImageWithin (point, juce::roundToInt (gf.getX() + gf.getWidth() * 0.15f) - 4, juce::roundToInt (gf.getY()) + 2, 8, 8, juce::RectanglePlacement::stretchToFit);
    g.drawImageWithin (handle, juce::roundToInt (gf.getX() + gf.getWidth() * 0.3f) - 6, juce::roundToInt (gf.getY() + gf.getHeight() * 0.3f) - 6, 12, 12, juce::RectanglePlacement::stretchToFit);
    body.removeFromTop (12);

    auto settings = body.removeFromTop (44).removeFromLeft (44);
    pictureFor ("button_standard_unselected.png").draw (g, settings);
    const auto gear = juce::ImageFileFormat::loadFrom (BinaryData::icon_settings_png, BinaryData::icon_settings_pngSize);
    g.drawImageWithin (gear, settings.getX() + 4, settings.getY() + 4, 36, 36, juce::RectanglePlacement::stretchToFit);
    body.removeFromTop (12);

    // Arpeggiator steps with ties.
    auto arp = body.removeFromTop (160);
    auto steps = arp.removeFromTop (110);
    pictureFor ("arp_background.png").draw (g, steps);
    auto ties = arp.withTrimmedTop (6).withHeight (30);
    // Eight steps share the width. Bar heights follow 0.3 + 0.6 * |sin (1.3 i)|, so they range
    // from 0.3 to 0.9 of the step height, and step 0 is 0.3. Each bar is narrowed by a fifth of
    // the step width on each side.
    const int n = 8, sw = steps.getWidth() / n;
    for (int i = 0; i < n; ++i)
    {
        const float v = 0.3f + 0.6f * std::abs (std::sin (i * 1.3f));
        auto bar = juce::Rectangle<int> (steps.getX() + i * sw, steps.getY(), sw, steps.getHeight() - 6);
        bar = bar.withTrimmedTop (juce::roundToInt (bar.getHeight() * (1.0f - v))).reduced (sw / 5, 0);
        g.setColour ((i % 2 == 0 ? juce::Colour (0xfffebb42) : juce::Colour (0xffd99a30)).withAlpha (0.85f));
        g.fillRect (bar);
    }
    // Links join steps 3 and 4 and steps 6 and 7, running from the middle of one step to the
    // middle of the next. They are drawn before the tie buttons so the buttons cover their ends.
    for (int i = 0; i < n - 1; ++i)
        if (i == 2 || i == 5)
        {
            auto link = juce::Rectangle<int> (ties.getX() + i * sw + sw / 2, ties.getY(), sw, ties.getHeight()).reduced (0, ties.getHeight() * 15 / 100);
            pictureFor ("arp_tie_link.png").draw (g, link);
        }
    for (int i = 0; i < n; ++i)
    {
        auto b = juce::Rectangle<int> (ties.getX() + i * sw, ties.getY(), sw, ties.getHeight()).reduced (3, 0);
        pictureFor (i == 2 || i == 5 ? "arp_tie_selected.png" : "arp_tie_unselected.png").draw (g, b);
        panelText (g, juce::String (i + 1), b, juce::Justification::centred, 12.0f, juce::Colours::black);
    }
}

// Gives one row per nine-slice catalogue entry. The natural size is the pixel size divided by
// insets.scale, and the row height is that height plus 14, clamped to 30 to 90. Each row draws the
// picture at its natural size, three times as wide, narrow (8 plus half the natural width) and 200
// wide, with each cell at least 42 px. A natural height of 25 gives a 39 px row with 25 px
// drawings.
void paintNineSliceSheet (juce::Graphics& g, juce::Rectangle<int> area)
{
    fillWithTile (g, area);
    auto r = area.reduced (10);
    int rowTop = r.getY();
    for (const auto& spec : PictureCatalogue::pictures)
    {
        if (! PictureCatalogue::isNineSlice (spec))
            continue;
        const auto picture = pictureFor (spec);
        const int natW = spec.width / spec.insets.scale, natH = spec.height / spec.insets.scale;
        const int rowH = juce::jlimit (30, 90, natH + 14);
        auto row = juce::Rectangle<int> (r.getX(), rowTop, r.getWidth(), rowH);
        panelText (g, spec.file, row.removeFromLeft (220), juce::Justification::centredLeft, 11.0f);
        const int h = rowH - 14;
        const juce::Rectangle<int> sizes[] = { { natW, natH }, { natW * 3, h }, { 8 + natW / 2, h }, { 200, h } };
        for (auto s : sizes)
        {
            auto cell = row.removeFromLeft (juce::jmax (s.getWidth(), 30) + 12);
            picture.draw (g, juce::Rectangle<int> (s.getWidth(), juce::jmin (s.getHeight(), h)).withPosition (cell.getX(), row.getY() + 7));
        }
        rowTop += rowH;
    }
}

void paintFontSheet (juce::Graphics& g, juce::Rectangle<int> area)
{
    fillWithTile (g, area);
    auto r = area.reduced (12);
    const juce::String sample ("SORVANTA12 Warm Pad Init 0123456789");
    // Rows are 1.4 times the font size, rounded: 15, 20, 25 and 35 px. juce::String (h, 0) prints
    // the size without decimals.
    for (float h : { 11.0f, 14.0f, 18.0f, 25.0f })
    {
        panelText (g, juce::String (h, 0) + " px  " + sample, r.removeFromTop (juce::roundToInt (h * 1.4f)), juce::Justification::centredLeft, h);
    }
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (24.0f, juce::Font::bold));
    g.drawText ("Bold 24 px  Hall  Time  Speed", r.removeFromTop (34), juce::Justification::centredLeft);
    auto display = r.removeFromTop (44);
    g.setColour (juce::Colour (0xffc8d0b0));
    g.fillRect (display.removeFromLeft (300));
    g.setColour (juce::Colours::black);
    g.setFont (BundledFonts::displayFont (25.0f));
    // The text box starts 16 px into the area and is 290 wide, so right-aligned text ends 6 px
    // inside the 300 px fill that starts 12 px in.
    g.drawText ("350.0MS  1.25HZ", display.withX (area.getX() + 16).withWidth (290), juce::Justification::centredRight);
}

std::vector<Subject>& registry()
{
    // Built once by the immediately invoked lambda: the four fixed sheets first, then one subject
    // per catalogue entry in catalogue order.
    static std::vector<Subject> list = [] {
        std::vector<Subject> built;
        built.push_back ({ "panel", "every nine-slice picture in use together: tabs, status bar, section, list, drop-down, popup, arpeggiator",
                           1000, 700, paintPanel });
        built.push_back ({ "nine-slice", "each nine-slice picture at its natural size and stretched three ways", 900, 1500, paintNineSliceSheet });
        built.push_back ({ "fonts", "the bundled sans-serif (regular and bold) and display faces", 700, 260, paintFontSheet });
        built.push_back ({ "lamps", "LEDComponent on and off at 12, 20 and 36 pixels", 200, 90, [] (juce::Graphics& g, juce::Rectangle<int> area) {
                               fillWithTile (g, area);
                               // Six lamps, on then off at each size, 8 px apart: 10 + 40 + 56 +
                               // 88 = 194 px, within the 200 px width.
                               int x = area.getX() + 10;
                               for (int s : { 12, 20, 36 })
                                   for (bool on : { true, false })
                                   {
                                       LEDComponent lamp;
                                       lamp.setOn (on);
                                       paintComponent (lamp, g, { x, area.getCentreY() - s / 2, s, s });
                                       x += s + 8;
                                   }
                           } });
        for (const auto& spec : PictureCatalogue::pictures)
        {
            const bool nine = PictureCatalogue::isNineSlice (spec);
            // Nine-slice pictures get twice their natural width; other pictures get a quarter of
            // their pixel width. Every subject is at least 24 px each way. A file such as knob.png
            // becomes picture/knob.
            const int w = juce::jmax (24, nine ? 2 * spec.width / spec.insets.scale : spec.width / 4);
            const int h = juce::jmax (24, spec.height / 4);
            // The paint function keeps a pointer into PictureCatalogue::pictures, so that
            // container's entries must stay in place for as long as the registry is used.
            const PictureSpec* s = &spec;
            built.push_back ({ "picture/" + juce::String (spec.file).upToLastOccurrenceOf (".", false, false),
                               juce::String (spec.role) + (nine ? " (nine-slice)" : ""), w, h,
                               [s] (juce::Graphics& g, juce::Rectangle<int> area) {
                                   fillWithTile (g, area);
                                   pictureFor (*s).draw (g, area);
                               } });
        }
        return built;
    }();
    return list;
}
} // namespace

void fillWithTile (juce::Graphics& g, juce::Rectangle<int> area)
{
    // The tile is anchored at 0, 0 of the context rather than at the area, so neighbouring fills
    // line up without seams.
    g.setTiledImageFill (tile(), 0, 0, 1.0f);
    g.fillRect (area);
}

void caption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
              juce::Justification justification)
{
    g.setColour (juce::Colour (0xffb1b1b1));
    g.setFont (juce::Font (11.0f));
    // Allows up to two lines, unlike panelText.
    g.drawFittedText (text, area, justification, 2, 1.0f);
}

ScopedLookAndFeel::ScopedLookAndFeel()
    : lookAndFeel (std::make_unique<Vesk12LookAndFeel>()),
      previous (juce::LookAndFeel::getDefaultLookAndFeel())
{
    // The previous default is kept and restored in the destructor, so nested scopes must end in
    // reverse order of creation.
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
}

ScopedLookAndFeel::~ScopedLookAndFeel()
{
    // Runs before the owned look-and-feel is destroyed, so the default never points at a deleted
    // object.
    juce::LookAndFeel::setDefaultLookAndFeel (&previous);
}

const std::vector<Subject>& subjects()
{
    // Calling this first builds the registry if no add or find has done so yet.
    return registry();
}

void add (Subject subject)
{
    // A subject with an existing name replaces it in place and keeps its position; otherwise it
    // goes to the end.
    auto& list = registry();
    for (auto& existing : list)
        if (existing.name == subject.name)
        {
            existing = std::move (subject);
            return;
        }
    list.push_back (std::move (subject));
}

const Subject* find (const juce::String& name)
{
    // The returned pointer points into the registry's vector, so an add that appends can
    // invalidate it.
    for (const auto& subject : registry())
        if (subject.name == name)
            return &subject;
    return nullptr;
}

juce::Image render (const Subject& subject, int width, int height, float scale)
{
    // The image is the nominal size times scale, rounded; 520 by 260 at 2.0 gives 1040 by 520. The
    // transform lets the subject paint in nominal units over an area that always starts at 0, 0.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (width * scale), juce::roundToInt (height * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    subject.paint (g, { 0, 0, width, height });
    return image;
}

void paintComponent (juce::Component& component, juce::Graphics& g, juce::Rectangle<int> area)
{
    // Bounds are set at zero origin because the graphics origin, not the component position,
    // places the drawing. The true argument ignores the component's alpha.
    component.setBounds (area.withZeroOrigin());
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (area.getPosition());
    component.paintEntireComponent (g, true);
}

void paintAt (juce::Component& component, juce::Graphics& g, juce::Rectangle<int> area)
{
    // Leaves the component's bounds as they are, clips to the area's size and honours the
    // component's alpha.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (area.getPosition());
    g.reduceClipRegion (area.withZeroOrigin());
    component.paintEntireComponent (g, false);
}

void paintBoxOver (juce::Component& box, juce::Graphics& g, juce::Rectangle<int> area)
{
    // Darkens the area with 35% black, then centres the box on the area using its own local bounds
    // and clips painting to the box.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRect (area);
    g.setOrigin (area.getCentre() - box.getLocalBounds().getCentre());
    g.reduceClipRegion (box.getLocalBounds());
    box.paintEntireComponent (g, false);
}

juce::Typeface::Ptr BundledFontLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // A bundled face is used when BundledFonts has one for the font; otherwise LookAndFeel_V3
    // chooses.
    if (auto typeface = BundledFonts::typefaceForFont (font))
        return typeface;
    return juce::LookAndFeel_V3::getTypefaceForFont (font);
}
} // namespace Snapshot
