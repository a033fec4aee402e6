// Snapshot subjects of the buttons, labels, look-and-feel drawing and text sizing groups:
// every widget in each of its states, drawn through Vesk12LookAndFeel.
#include "SnapshotSubjects.h"

#include <UI/LEDButton.h>
#include <UI/PresetCellLabel.h>
#include <UI/RenderCacheImageButton.h>
#include <UI/ResizableImageLabel.h>
#include <UI/SectionHeaderLabel.h>
#include <UI/SelectableLabel.h>
#include <UI/SliderBackgroundLabel.h>
#include <UI/StandardBlueButton.h>
#include <UI/StandardButton.h>
#include <UI/TabbedControllerComponentButton.h>
#include <UI/TextSizingGroup.h>
#include <UI/TitledIndicatorButton.h>
#include <UI/Vesk12Label.h>
#include <UI/Vesk12LookAndFeel.h>

#include <BinaryData.h>

#include <functional>
#include <memory>

namespace
{
using Snapshot::fillWithTile;
using Snapshot::caption;

using Area = juce::Rectangle<int>;

/** Paints the component through the application's look-and-feel at the area, the way a
    parent would (so its own alpha applies). */
void paintWidget (juce::Component& component, Vesk12LookAndFeel& lookAndFeel, juce::Graphics& g, Area area)
{
    // The look-and-feel is attached only while painting and detached at the end. The caller's
    // local look-and-feel is destroyed when the sheet function returns, so no widget may still
    // refer to it by then.
    component.setLookAndFeel (&lookAndFeel);
    // The bounds give the component the area's size. The origin shift below then places its
    // painting at the area, because it paints from its own zero origin.
    component.setBounds (area);
    {
        // The saved state restores the origin and clip after each widget, so the next widget
        // starts from the sheet's own coordinates.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (area.getPosition());
        g.reduceClipRegion (area.withZeroOrigin());
        component.paintEntireComponent (g, false);
    }
    component.setLookAndFeel (nullptr);
}

void setState (juce::Button& button, bool on, bool down)
{
    button.setToggleState (on, juce::dontSendNotification);
    // Forcing buttonDown draws the held look without any mouse input; buttonNormal clears it
    // again.
    button.setState (down ? juce::Button::buttonDown : juce::Button::buttonNormal);
}

// Rows of image buttons in their states: off, off held, on, on held, disabled, inverted,
// with an icon, with two lines of text.
void paintButtonSheet (juce::Graphics& g, Area area)
{
    Vesk12LookAndFeel lookAndFeel;
    fillWithTile (g, area);

    const char* columns[] = { "off", "off, held", "on", "on, held", "disabled", "on, inverted", "icon", "two lines" };
    // Column c starts at left + c * 110, so column 3 starts 400 pixels in from the area's left
    // edge.
    constexpr int cellW = 110, cellH = 44, left = 70, top = 24;
    for (int c = 0; c < 8; ++c)
        caption (g, columns[c], { area.getX() + left + c * cellW, area.getY() + 4, cellW, 16 });

    using Factory = std::function<std::unique_ptr<ResizableImageButton>()>;
    // Each row holds a factory rather than a button, so every cell gets a fresh button and no
    // state carries over from one cell to the next.
    const std::pair<const char*, Factory> rows[] = {
        { "standard", [] { return std::make_unique<StandardButton>(); } },
        { "blue", [] { return std::make_unique<StandardBlueButton>(); } },
        { "tab", [] { return std::make_unique<TabbedControllerComponentButton>(); } },
    };

    int y = area.getY() + top;
    for (const auto& [name, make] : rows)
    {
        caption (g, name, { area.getX() + 4, y, left - 8, cellH }, juce::Justification::centredLeft);
        for (int c = 0; c < 8; ++c)
        {
            auto button = make();
            button->setFont (juce::Font (14.0f));
            button->setButtonText (c == 7 ? "Key Follow" : "SYNC");
            // Columns 2, 3 and 5 are toggled on and columns 1 and 3 are held, matching the column
            // captions; column 4 is the only disabled one and column 5 the only inverted one.
            setState (*button, c == 2 || c == 3 || c == 5, c == 1 || c == 3);
            button->setEnabled (c != 4);
            button->setInvert (c == 5);
            if (c == 6)
            {
                // The icon column clears the text, so only the settings picture is drawn.
                button->setButtonText ({});
                button->setIcon (BinaryData::icon_settings_png, BinaryData::icon_settings_pngSize);
            }
            // The two-line column is 70 pixels wide, so "Key Follow" has to wrap. A button is
            // centred in its 110-pixel cell with an offset of (110 - 70) / 2 = 20, or 5 for the
            // 100-pixel buttons.
            const int w = c == 7 ? 70 : 100;
            paintWidget (*button, lookAndFeel, g, { area.getX() + left + c * cellW + (cellW - w) / 2, y + 4, w, cellH - 8 });
        }
        // The three rows end at top + 3 * 44 = 156, within the registered height of 170.
        y += cellH;
    }
}

// LED buttons and titled-indicator buttons, off, on and held; render-cache buttons.
void paintLampButtonSheet (juce::Graphics& g, Area area)
{
    Vesk12LookAndFeel lookAndFeel;
    fillWithTile (g, area);
    int x = area.getX() + 10, y = area.getY() + 6;

    caption (g, "LEDButton 120 x 40: off, on, held", { x, y, 400, 14 }, juce::Justification::centredLeft);
    y += 16;
    for (int i = 0; i < 3; ++i)
    {
        LEDButton led;
        led.setButtonText ("ON");
        // Index 0 is off, 1 is toggled on and 2 is held down without being toggled on.
        setState (led, i == 1, i == 2);
        paintWidget (led, lookAndFeel, g, { x + i * 130, y, 120, 40 });
    }
    y += 50;

    caption (g, "TitledIndicatorButton, lamp above: off, on", { x, y, 230, 14 }, juce::Justification::centredLeft);
    caption (g, "in one row, 200 x 40: off, on", { x + 240, y, 300, 14 }, juce::Justification::centredLeft);
    y += 16;
    for (int i = 0; i < 2; ++i)
    {
        TitledIndicatorButton titled;
        titled.getTitleLabel().setText ("KEY SYNC", juce::dontSendNotification);
        titled.setToggleState (i == 1, juce::dontSendNotification);
        paintWidget (titled, lookAndFeel, g, { x + i * 110, y, 100, 40 });
    }
    for (int i = 0; i < 2; ++i)
    {
        TitledIndicatorButton titled;
        titled.getTitleLabel().setText ("KEY SYNC", juce::dontSendNotification);
        // The first two buttons keep the default layout with the lamp above; these two use the
        // one-row layout in a wider cell.
        titled.setLayout (TitledIndicatorButton::inOneRow);
        titled.setToggleState (i == 1, juce::dontSendNotification);
        paintWidget (titled, lookAndFeel, g, { x + 240 + i * 210, y, 200, 40 });
    }
    y += 50;

    caption (g, "RenderCacheImageButton (lamp pictures): off, on, on without an on picture, disabled",
             { x, y, 600, 14 }, juce::Justification::centredLeft);
    y += 16;
    for (int i = 0; i < 4; ++i)
    {
        RenderCacheImageButton cached;
        cached.setOffImage (BinaryData::lamp_off_png, BinaryData::lamp_off_pngSize);
        // Index 2 is toggled on but has no on picture, to show how the button draws in that case.
        if (i != 2)
            cached.setOnImage (BinaryData::lamp_on_png, BinaryData::lamp_on_pngSize);
        cached.setToggleState (i == 1 || i == 2, juce::dontSendNotification);
        // Only the last button is disabled; it is also toggled off.
        cached.setEnabled (i != 3);
        paintWidget (cached, lookAndFeel, g, { x + i * 60, y, 40, 40 });
    }
}

// Every label class, and labels disabled and being edited.
void paintLabelSheet (juce::Graphics& g, Area area)
{
    Vesk12LookAndFeel lookAndFeel;
    fillWithTile (g, area);
    const int x = area.getX() + 10;
    int y = area.getY() + 6;

    // The lambda captures y by reference, so each row moves the next one down by its height plus
    // an 8-pixel gap.
    const auto row = [&] (const juce::String& name, juce::Label& label, int w, int h) {
        caption (g, name, { x, y, 170, h }, juce::Justification::centredLeft);
        paintWidget (label, lookAndFeel, g, { x + 180, y, w, h });
        y += h + 8;
    };

    Vesk12Label plain;
    plain.setText ("Vesk12Label: centred-left, 15 px", juce::dontSendNotification);
    row ("Vesk12Label", plain, 300, 24);

    Vesk12Label disabled;
    disabled.setText ("Disabled: half alpha", juce::dontSendNotification);
    disabled.setColour (juce::Label::outlineColourId, juce::Colours::orange);
    disabled.setEnabled (false);
    row ("disabled, orange outline", disabled, 300, 24);

    Vesk12Label wrapped;
    wrapped.setText ("A longer caption that wraps onto more lines", juce::dontSendNotification);
    wrapped.setJustificationType (juce::Justification::centred);
    row ("wrapped, centred", wrapped, 150, 48);

    ResizableImageLabel image;
    image.setText ("440.0", juce::dontSendNotification);
    image.setBackgroundImage (makeResizableImage (BinaryData::readout_png, BinaryData::readout_pngSize, 16, 16, 16, 16));
    row ("ResizableImageLabel", image, 120, 40);

    SectionHeaderLabel header;
    header.setText ("FILTER ENVELOPE", juce::dontSendNotification);
    row ("SectionHeaderLabel", header, 300, 26);

    SliderBackgroundLabel small;
    small.setText ("RESONANCE", juce::dontSendNotification);
    row ("SliderBackgroundLabel", small, 120, 18);

    // The same cell is painted twice, first unselected and then selected, so the two looks can be
    // compared.
    for (const bool selected : { false, true })
    {
        PresetCellLabel cell;
        cell.setText ("A12  Warm Pad", juce::dontSendNotification);
        cell.setSelected (selected);
        row (selected ? "PresetCellLabel, selected" : "PresetCellLabel", cell, 300, 30);
    }

    SelectableLabel selectable;
    selectable.setText ("SelectableLabel without pictures", juce::dontSendNotification);
    row ("SelectableLabel", selectable, 300, 24);
}

// Word wrapping of button text and the placement of a block of lines in a label.
void paintWrappingSheet (juce::Graphics& g, Area area)
{
    Vesk12LookAndFeel lookAndFeel;
    fillWithTile (g, area);
    int x = area.getX() + 10;
    const int y = area.getY() + 6;

    const char* texts[] = { "A B", "Attack Decay", "Resonance", "\"Key Follow\" Amount", "A  B" };
    for (const auto* text : texts)
    {
        StandardButton button;
        // Each text is drawn at 18 points on a 60 x 60 button, so the longer texts must wrap; the
        // caption puts the text in quotes, so the doubled space in "A  B" can be seen.
        button.setFont (juce::Font (18.0f));
        button.setButtonText (text);
        caption (g, juce::String ("\"") + text + "\"", { x, y, 100, 14 });
        paintWidget (button, lookAndFeel, g, { x + 20, y + 18, 60, 60 });
        x += 110;
    }

    const std::pair<const char*, juce::Justification> placements[] = {
        { "top left", juce::Justification::topLeft }, { "centred", juce::Justification::centred },
        { "bottom right", juce::Justification::bottomRight }, { "centred right", juce::Justification::centredRight },
    };
    // The second row starts again at the left edge, below the buttons, with its labels at y + 106.
    x = area.getX() + 10;
    for (const auto& [name, justification] : placements)
    {
        Vesk12Label label;
        label.setText ("Wrapped onto two lines", juce::dontSendNotification);
        label.setJustificationType (justification);
        // The dark background shows the label's edges, so each justification can be seen against
        // them.
        label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff303034));
        caption (g, name, { x, y + 90, 120, 14 });
        paintWidget (label, lookAndFeel, g, { x, y + 106, 120, 60 });
        x += 135;
    }
}

// Progress bars: under way, finished (stripes), immeasurable with a text.
void paintProgressSheet (juce::Graphics& g, Area area)
{
    Vesk12LookAndFeel lookAndFeel;
    fillWithTile (g, area);
    // A progress of -1.0 is outside 0 to 1, which JUCE draws as immeasurable. The two 0.35 rows
    // compare a bar without a text and one with a text.
    const std::pair<double, const char*> rows[] = { { 0.0, "" }, { 0.35, "" }, { 0.35, "35%" }, { 0.5, "50%" }, { 0.8, "80%" }, { 1.0, "" }, { -1.0, "Waiting for the instrument" } };
    int y = area.getY() + 8;
    for (const auto& [progress, text] : rows)
    {
        // The caption shows the progress with two decimals and any text in quotes, for example
        // 0.35  "35%".
        caption (g, juce::String (progress, 2) + (juce::String (text).isNotEmpty() ? "  \"" + juce::String (text) + "\"" : juce::String()),
                 { area.getX() + 10, y, 150, 20 }, juce::Justification::centredLeft);
        double value = progress;
        // The bar gets a local copy of the progress and exists only to be passed to
        // drawProgressBar. The row's progress and text are handed to the look-and-feel directly
        // instead of through the bar's own painting.
        juce::ProgressBar bar (value);
        bar.setLookAndFeel (&lookAndFeel);
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin ({ area.getX() + 170, y });
            g.reduceClipRegion (0, 0, 300, 20);
            lookAndFeel.drawProgressBar (g, bar, 300, 20, progress, text);
        }
        // The bar is detached before the local look-and-feel goes out of scope, as in paintWidget.
        bar.setLookAndFeel (nullptr);
        y += 30;
    }
}

// Tabs sized together at three widths: the common font and the alternatives chosen.
void paintTextSizingSheet (juce::Graphics& g, Area area)
{
    Vesk12LookAndFeel lookAndFeel;
    // The previous default is saved so that it can be restored at the end, and it is restored
    // before the local look-and-feel is destroyed.
    auto& previous = juce::LookAndFeel::getDefaultLookAndFeel();
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); // text is measured in the bundled font
    fillWithTile (g, area);

    // Each entry lists a tab's full text first and then any shorter alternatives, such as
    // "Presets" for "Preset Manager".
    const juce::StringArray texts[] = { { "Overview" }, { "Preset Manager", "Presets" }, { "Effects" }, { "Arpeggiator", "Arp" } };
    int y = area.getY() + 6;
    for (const int tabWidth : { 140, 100, 64 })
    {
        // The vector owns the tabs and the group is given raw pointers to them. Because the group
        // is declared after the vector, it is destroyed first, so it never outlives its tabs.
        std::vector<std::unique_ptr<TabbedControllerComponentButton>> tabs;
        TextSizingGroup<VeskButton> group;
        for (const auto& t : texts)
        {
            tabs.push_back (std::make_unique<TabbedControllerComponentButton>());
            tabs.back()->setBounds (0, 0, tabWidth, 36);
            tabs.back()->setVisible (true);
            group.add (tabs.back().get(), t);
        }
        // The first tab is toggled on, so the sheet also shows a selected tab.
        tabs[0]->setToggleState (true, juce::dontSendNotification);
        group.fitText (0, 16, 40);
        // The caption reports the font height that fitText gave the first tab, for example "tabs
        // 140 wide: 16 px".
        caption (g, "tabs " + juce::String (tabWidth) + " wide: " + juce::String (tabs[0]->getFont().getHeight(), 0) + " px",
                 { area.getX() + 10, y, 400, 14 }, juce::Justification::centredLeft);
        y += 16;
        int x = area.getX() + 10;
        for (auto& tab : tabs)
        {
            paintWidget (*tab, lookAndFeel, g, { x, y, tabWidth, 36 });
            x += tabWidth;
        }
        // Each block is a 16-pixel caption, a 36-pixel row and an 8-pixel gap, 60 in all. Three
        // blocks from y + 6 end at 186, within the registered height of 190.
        y += 44;
    }
    juce::LookAndFeel::setDefaultLookAndFeel (&previous);
}

// This runs during static initialization and registers the six sheets under their names and
// default sizes; the bool exists only so that the lambda runs.
const bool WidgetSubjectsRegistered = [] {
    Snapshot::add ({ "buttons", "standard, blue and tab buttons in each state, disabled, inverted, with an icon, two lines", 960, 170, paintButtonSheet });
    Snapshot::add ({ "lamp-buttons", "LED, titled-indicator and render-cache buttons, off, on and held", 680, 210, paintLampButtonSheet });
    Snapshot::add ({ "labels", "every label class, disabled, wrapped, selected and not", 520, 345, paintLabelSheet });
    Snapshot::add ({ "wrapping", "word wrapping of button text and the placement of lines in labels", 560, 180, paintWrappingSheet });
    Snapshot::add ({ "progress-bars", "progress bars under way, finished and immeasurable", 490, 216, paintProgressSheet });
    Snapshot::add ({ "text-sizing", "a row of tabs sized together at three widths", 600, 190, paintTextSizingSheet });
    return true;
}();
} // namespace
