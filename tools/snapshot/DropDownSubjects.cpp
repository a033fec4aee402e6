// Snapshot subjects of the drop-down boxes with an open popup, the tab bar and navigation,
// and the small widgets (stack, value boxes, segmented control, overlay), drawn through
// Vesk12LookAndFeel with the real components.
#include "SnapshotSubjects.h"

#include <Models/ValueNames.h>
#include <UI/ColouredComponent.h>
#include <UI/DropDownBox.h>
#include <UI/DropDownBoxPopupComponent.h>
#include <UI/NavigationController.h>
#include <UI/SegmentedControl.h>
#include <UI/StackComponent.h>
#include <UI/StandardDropDownBox.h>
#include <UI/TextSizingGroup.h>
#include <UI/VESK12TabBar.h>
#include <UI/ValueBox.h>
#include <UI/Vesk12LookAndFeel.h>

#include <BinaryData.h>

#include <memory>
#include <vector>

namespace
{
using Snapshot::paintAt;
using Snapshot::fillWithTile;
using Snapshot::caption;
using Snapshot::ScopedLookAndFeel;

using Area = juce::Rectangle<int>;

/** A stand-in window: the tile behind a row of drop-down boxes. */
class DropDownWindow : public juce::Component
{
public:
    void paint (juce::Graphics& g) override { fillWithTile (g, getLocalBounds()); }
};

juce::StringArray shapes()
{
    return { "Sine", "Triangle", "Saw Up", "Saw Down", "Square", "Sample & Hold", "Random" };
}

// Two windows side by side: one with a popup opened under its box (the current value
// selected), one whose box sits at the bottom right so that its popup is moved left and
// up into the window; a tinted pair of boxes and titles sized together.
/** Window w (0 or 1) of two side by side in the area, under its caption. */
Area windowOfTwo (juce::Graphics& g, Area area, int w, const juce::String& text)
{
    const int windowWidth = (area.getWidth() - 30) / 2;
    const Area windowArea (area.getX() + 10 + w * (windowWidth + 10), area.getY() + 30, windowWidth, area.getHeight() - 40);
    caption (g, text, windowArea.withY (area.getY() + 6).withHeight (20), juce::Justification::centredLeft);
    return windowArea;
}

void paintOpenDropDown (juce::Graphics& g, Area area)
{
    ScopedLookAndFeel lookAndFeel;
    for (int w = 0; w < 2; ++w)
    {
        const auto windowArea = windowOfTwo (g, area, w, w == 0 ? "open under its box, value \"Saw Up\" selected"
                                                                : "box at the bottom right: popup moved left and up");
        const int windowWidth = windowArea.getWidth();
        const int windowHeight = windowArea.getHeight();

        DropDownWindow window;
        window.setBounds (windowArea.withZeroOrigin());

        std::vector<std::unique_ptr<StandardDropDownBox>> boxes;
        TextSizingGroup<StandardDropDownBox> titles;
        const juce::StringArray names[] = { { "SHAPE" }, { "CLOCK DIVISION", "CLOCK" }, { "SOURCE" }, { "DESTINATION", "DEST" } };
        for (int i = 0; i < 4; ++i)
        {
            auto box = std::make_unique<StandardDropDownBox>();
            box->setOptions (i == 0 ? shapes() : juce::StringArray { "1/4", "1/8", "1/16", "1/32" });
            box->setTitle (names[i][0]);
            box->setValue (i == 0 ? 2 : 1, juce::dontSendNotification);
            if (i >= 2)
                box->setTint (i == 2 ? juce::Colour (0xffff9a3c) : juce::Colour (0xff62c6ff));
            window.addAndMakeVisible (*box);
            titles.add (box.get(), names[i]);
            boxes.push_back (std::move (box));
        }

        const int boxWidth = 84, boxHeight = 44;
        if (w == 0)
        {
            for (int i = 0; i < 4; ++i)
                boxes[(size_t) i]->setBounds (14 + i * (boxWidth + 8), 20, boxWidth, boxHeight);
        }
        else
        {
            for (int i = 0; i < 4; ++i)
                boxes[(size_t) i]->setBounds (14 + i * (boxWidth + 8), windowHeight - boxHeight - 14, boxWidth, boxHeight);
            boxes[0]->setBounds (windowWidth - boxWidth - 10, windowHeight - boxHeight - 14, boxWidth, boxHeight);
            boxes[1]->setBounds (14, 20, boxWidth, boxHeight);
        }
        titles.fitText (0, 16, 20);

        boxes[0]->showPopup();
        paintAt (window, g, windowArea);
        boxes[0]->closePopup();
    }
}

// An open list walked with the keys: the value stays "Saw Up" (its box says so) while the
// highlight stands two options further down; then one step back up.
void paintHighlightMoved (juce::Graphics& g, Area area)
{
    ScopedLookAndFeel lookAndFeel;
    for (int w = 0; w < 2; ++w)
    {
        const auto windowArea = windowOfTwo (g, area, w, w == 0 ? "value \"Saw Up\", Down pressed twice" : "then Up once: nothing chosen yet");
        const int windowWidth = windowArea.getWidth();

        DropDownWindow window;
        window.setBounds (windowArea.withZeroOrigin());
        StandardDropDownBox box;
        box.setOptions (shapes());
        box.setTitle ("SHAPE");
        box.setValue (2, juce::dontSendNotification);
        window.addAndMakeVisible (box);
        box.setBounds (14, 20, 110, 44);

        box.showPopup();
        const int presses[] = { juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::upKey };
        for (int i = 0; i < (w == 0 ? 2 : 3); ++i)
            box.getPopup()->keyPressed (juce::KeyPress (presses[i]), nullptr);

        // The box beside the list shows the value the list leaves alone.
        StandardDropDownBox shown;
        shown.setOptions (shapes());
        shown.setTitle ("SHAPE (value)");
        shown.setValue (box.getValue(), juce::dontSendNotification);
        window.addAndMakeVisible (shown);
        shown.setBounds (windowWidth - 124, 20, 110, 44);

        paintAt (window, g, windowArea);
        box.closePopup();
    }
}

// A navigation controller over seven pages with the second one shown, and a bare tab bar
// at three widths with the selection moving.
class Page : public NavigationController::Element
{
public:
    explicit Page (juce::Colour c) : colour (c) {}
    void paint (juce::Graphics& g) override
    {
        g.fillAll (colour);
        g.setColour (juce::Colours::white.withAlpha (0.6f));
        g.setFont (juce::Font (18.0f));
        g.drawText (getTitle(), getLocalBounds(), juce::Justification::centred);
    }
    juce::Colour colour;
};

class Root : public NavigationController::Element
{
public:
    void showChildElement (Element* child) override
    {
        for (auto& page : getChildElements())
            page->setVisible (page.get() == child);
        resized();
    }
    void navigationControllerChanged() override
    {
        if (auto* controller = getNavigationController())
            controller->showElement (getChildElements().front());
    }
    void resized() override
    {
        for (auto& page : getChildElements())
            page->setBounds (getLocalBounds().reduced (20));
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (51, 51, 51)); }
};

const char* const pageTitles[] = { "Overview", "Preset Manager", "Preset Blender", "Effects", "Control Sequencer",
                                   "Arpeggiator", "Settings" };

// The window's content at 900 pixels with the third page shown (through a tab click), then
// bare tab bars at narrower widths, where the common font shrinks.
void paintNavigation (juce::Graphics& g, Area area)
{
    ScopedLookAndFeel lookAndFeel;
    fillWithTile (g, area);

    auto root = std::make_shared<Root>();
    for (int i = 0; i < 7; ++i)
    {
        auto page = std::make_shared<Page> (juce::Colour::fromHSV ((float) i / 7.0f, 0.3f, 0.3f, 1.0f));
        page->setTitle (pageTitles[i]);
        root->addChildElement (page);
        root->addChildComponent (*page);
    }

    int y = area.getY() + 6;
    caption (g, "NavigationController 900 x 200, \"Preset Blender\" clicked", { area.getX() + 10, y, 600, 16 }, juce::Justification::centredLeft);
    y += 20;
    NavigationController controller (root);
    controller.setBounds (0, 0, 900, 200);
    controller.tabClicked (&controller.getTabBar(), 2);
    paintAt (controller, g, { area.getX() + 10, y, 900, 200 });
    y += 210;

    int selected = 0;
    for (const int width : { 640, 420 })
    {
        VESK12TabBar bar;
        for (const auto* title : pageTitles)
            bar.addTab (title);
        bar.setBounds (0, 0, width, 44);
        bar.setSelectedTab ((std::size_t) (selected = (selected + 3) % 7));
        caption (g, "VESK12TabBar " + juce::String (width) + " x 44, tab " + juce::String (selected) + " selected, font "
                        + juce::String (bar.getTab (0)->getFont().getHeight(), 0) + " px",
                 { area.getX() + 10, y, 600, 16 }, juce::Justification::centredLeft);
        y += 20;
        paintAt (bar, g, { area.getX() + 10, y, width, 44 });
        y += 54;
    }
}

// A stack of three value boxes (one of them editable), a segmented control at each of its
// values, and a translucent overlay over half of a stack.
void paintSmallWidgets (juce::Graphics& g, Area area)
{
    ScopedLookAndFeel lookAndFeel;
    fillWithTile (g, area);
    int y = area.getY() + 6;

    caption (g, "StackComponent of three ValueBoxes, 10 px gaps", { area.getX() + 10, y, 400, 16 }, juce::Justification::centredLeft);
    y += 20;
    StackComponent stack;
    const char* values[][2] = { { "FIRMWARE", "1.4.2" }, { "BOOTLOADER", "0.9.1" }, { "SERIAL", "SV12-004711" } };
    for (auto& [title, value] : values)
    {
        auto box = std::make_shared<ValueBox>();
        box->getTitleLabel().setText (title, juce::dontSendNotification);
        box->setText (value, false);
        stack.addItem (box);
    }
    stack.setBounds (0, 0, 460, 90);
    paintAt (stack, g, { area.getX() + 10, y, 460, 90 });

    // The overlay the pages lay over what is not in use.
    ColouredComponent overlay;
    overlay.setColour (juce::Colour (49, 49, 49).withAlpha (0.8f));
    overlay.setBounds (0, 0, 150, 90);
    paintAt (overlay, g, { area.getX() + 10 + 310, y, 150, 90 });
    y += 100;

    for (int value = 0; value < 3; ++value)
    {
        caption (g, "SegmentedControl 300 x 30, value " + juce::String (value), { area.getX() + 10, y, 400, 16 }, juce::Justification::centredLeft);
        y += 18;
        SegmentedControl segments;
        segments.setSegments ({ "Ins", "Send", "Byp" });
        segments.setSelectedSegmentImage (BinaryData::button_blue_selected_png, BinaryData::button_blue_selected_pngSize, 16, 16, 16, 16);
        segments.setUnselectedSegmentImage (BinaryData::tab_unselected_png, BinaryData::tab_unselected_pngSize, 16, 16, 16, 16);
        segments.setValue ((unsigned char) value, juce::dontSendNotification);
        segments.setBounds (0, 0, 300, 30);
        paintAt (segments, g, { area.getX() + 10, y, 300, 30 });
        y += 38;
    }
}

const bool DropDownSubjectsRegistered = [] {
    Snapshot::add ({ "dropdown/open", "standard drop-down boxes with an open popup, under the box and moved into the window; tinted boxes",
                     820, 420, paintOpenDropDown });
    Snapshot::add ({ "dropdown/highlight", "an open drop-down list walked with the arrow keys: the highlight moves, the value stays",
                     760, 420, paintHighlightMoved });
    Snapshot::add ({ "navigation", "the navigation controller with seven pages, a tab clicked; tab bars at two widths", 920, 390,
                     paintNavigation });
    Snapshot::add ({ "small-widgets", "stack of value boxes, overlay, segmented control at each value", 480, 330, paintSmallWidgets });
    return true;
}();
} // namespace
