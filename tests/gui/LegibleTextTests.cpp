// Every text the user reads, on every page of the whole window linked to the emulated
// instrument, at the smallest, the opening and a large window size, as the window draws it:
// each component's paint goes through a recorder that keeps every line of glyphs with its
// font, where it lands on screen through every transform (the effect panels are scaled into
// their page) and whether a clip cut it. A text's capitals stand at least 7 pixels high;
// nothing is cut by its component, by a parent or by the rim of the picture it lies on; and a
// text stands no lower in a larger window. Labels, buttons, drop-down boxes and whatever a
// display or a footer draws in its own paint are all read alike.
#include "DrawnTextRecorder.h"
#include "EmulatedWindowTest.h"
#include "FakeCloud.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "MainWindow.h"
#include "RootComponent.h"
#include "Effects/EffectModels.h"
#include "Effects/EffectPanelLayout.h"
#include "Effects/EffectSection.h"
#include "Effects/EffectsSectionComponent.h"
#include "Tabs/ArpeggiatorComponent.h"
#include "Tabs/ControlSequencerComponent.h"
#include "Tabs/OverviewComponent.h"
#include "Tabs/SectionComponent.h"
#include "Tabs/Settings/MiscSettingsComponent.h"
#include "Tabs/Settings/SettingsConnectionComponent.h"
#include "Tabs/Settings/SettingsPageOverview.h"
#include "UI/LODElement.h"
#include "UI/NavigationController.h"
#include "UI/ResizableImageLabel.h"
#include "UI/SectionHeaderLabel.h"
#include "UI/SelectableLabel.h"
#include "UI/StandardDropDownBox.h"
#include "UI/SliderBackgroundLabel.h"
#include "UI/Vesk12Slider.h"
#include "Vesk12Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

using testing_support::pumpUntil;
using widget_testing::DrawnText;

namespace
{
struct WalkedWindowSize
{
    int width, height;
    float smallestDigitHeight; // of the values on the effect panels; 0: not asked for
    int smallestPanelCapitalHeight; // of the texts on and in the effect panels
};

// A text's capitals, as drawn on screen and counted to the nearest whole pixel, stand at
// least this high at every size: the smallest window leaves out what its level of detail
// lets go rather than draw it lower.
constexpr int smallestCapitalHeight = 7;

// From the opening size on, an effect value's digits themselves reach the floor: a number
// cannot be guessed from the words around it. The smallest window shows an effect panel, its
// picture with the captions printed in it and its values, at about 0.7 of its size, which
// takes its texts' capitals to 5 pixels: the effects page would need another layout there.
constexpr WalkedWindowSize kSizes[] = {
    { 800, 500, 0.0f, 5 },
    { 1024, 700, 8.0f, smallestCapitalHeight },
    { 1600, 1000, 8.0f, smallestCapitalHeight },
};

// The sizes the walk over every page visits, from the smallest window up: the opening size,
// common screens, sizes between it and 1920 x 1200 of every shape (wide and low, narrow and
// tall, and those where the overview changes its level of detail), some off the opening size
// by steps unrelated to any layout's (37 and 29 pixels), and the largest.
constexpr WalkedWindowSize kGrowingSizes[] = {
    { 800, 500, 0.0f, 5 },
    { 1024, 700, 0.0f, smallestCapitalHeight },
    { 1061, 729, 0.0f, smallestCapitalHeight },
    { 1280, 720, 0.0f, smallestCapitalHeight },
    { 1366, 768, 0.0f, smallestCapitalHeight },
    { 1505, 758, 0.0f, smallestCapitalHeight },
    { 1536, 700, 0.0f, smallestCapitalHeight },
    { 1200, 800, 0.0f, smallestCapitalHeight },
    { 1920, 800, 0.0f, smallestCapitalHeight },
    { 1280, 850, 0.0f, smallestCapitalHeight },
    { 1536, 864, 0.0f, smallestCapitalHeight },
    { 1400, 880, 0.0f, smallestCapitalHeight },
    { 1440, 900, 0.0f, smallestCapitalHeight },
    { 1600, 900, 0.0f, smallestCapitalHeight },
    { 1536, 916, 0.0f, smallestCapitalHeight },
    { 1050, 950, 0.0f, smallestCapitalHeight },
    { 1727, 961, 0.0f, smallestCapitalHeight },
    { 1600, 1000, 0.0f, smallestCapitalHeight },
    { 1920, 1080, 0.0f, smallestCapitalHeight },
    { 1024, 1200, 0.0f, smallestCapitalHeight },
    { 1100, 1200, 0.0f, smallestCapitalHeight },
    { 1280, 1200, 0.0f, smallestCapitalHeight },
    { 1600, 1200, 0.0f, smallestCapitalHeight },
    { 1920, 1200, 0.0f, smallestCapitalHeight },
};

/** Whether the heights of the texts are compared between the two sizes: from one of the
    three sizes of every walk to the next. */
bool comparesHeights (const WalkedWindowSize& smaller, const WalkedWindowSize& larger)
{
    for (std::size_t i = 1; i < std::size (kSizes); ++i)
        if (kSizes[i - 1].width == smaller.width && kSizes[i - 1].height == smaller.height && kSizes[i].width == larger.width
            && kSizes[i].height == larger.height)
            return true;
    return false;
}

/** Whether a window of the first size fits in one of the second in both directions. */
bool fitsIn (const WalkedWindowSize& smaller, const WalkedWindowSize& larger)
{
    return smaller.width <= larger.width && smaller.height <= larger.height && (smaller.width != larger.width || smaller.height != larger.height);
}

bool isLowerThan (float capitalHeight, int floor)
{
    return static_cast<int> (std::floor (capitalHeight + 0.5f)) < floor;
}

juce::String sizeName (const WalkedWindowSize& size)
{
    return juce::String (size.width) + " x " + juce::String (size.height);
}

/** How much a component's own coordinates are enlarged on screen: the vertical scale of the
    transform from them to the root's. */
float verticalScale (const juce::AffineTransform& toRoot)
{
    return std::hypot (toRoot.mat01, toRoot.mat11);
}

/** From a child's coordinates to its parent's: its position, then its own transform. */
juce::AffineTransform childToParent (const juce::Component& child)
{
    return juce::AffineTransform::translation (child.getPosition().toFloat()).followedBy (child.getTransform());
}

/** From a component's coordinates to an ancestor's. */
juce::AffineTransform toAncestor (const juce::Component& component, const juce::Component& ancestor)
{
    auto transform = juce::AffineTransform();
    for (auto* c = &component; c != &ancestor && c != nullptr; c = c->getParentComponent())
        transform = transform.followedBy (childToParent (*c));
    return transform;
}

/** How far in from each edge a picture's face begins, in picture pixels: along the middle
    row and column, the first pixel from the edge that is opaque and of the colour of the
    picture's centre, within a tolerance (a face may shade a little toward its rim). */
juce::BorderSize<int> faceInsetsOf (const juce::Image& picture)
{
    constexpr int tolerance = 64;
    const int w = picture.getWidth(), h = picture.getHeight();
    const auto centre = picture.getPixelAt (w / 2, h / 2);
    const auto isFace = [&] (int x, int y) {
        const auto c = picture.getPixelAt (x, y);
        return c.getAlpha() == 255 && std::abs (c.getRed() - centre.getRed()) <= tolerance
               && std::abs (c.getGreen() - centre.getGreen()) <= tolerance && std::abs (c.getBlue() - centre.getBlue()) <= tolerance;
    };
    int left = 0, right = 0, top = 0, bottom = 0;
    while (left < w / 2 && ! isFace (left, h / 2))
        ++left;
    while (right < w / 2 && ! isFace (w - 1 - right, h / 2))
        ++right;
    while (top < h / 2 && ! isFace (w / 2, top))
        ++top;
    while (bottom < h / 2 && ! isFace (w / 2, h - 1 - bottom))
        ++bottom;
    return { top, left, bottom, right };
}

/** The picture a label is drawn on, if any. */
const ResizableImage* pictureUnder (const juce::Component& component)
{
    if (auto* selectable = dynamic_cast<const SelectableLabel*> (&component))
        return &selectable->getImageForState();
    if (auto* label = dynamic_cast<const ResizableImageLabel*> (&component))
        return &label->getBackgroundImage();
    return nullptr;
}

/** Where the picture under a label shows its face, in the label's coordinates: its bounds
    less the rim and shadow the picture draws in its fixed borders. A text that reaches over
    them is cut by them to the eye (black text over a dark rim, or beyond a rounded corner). */
std::optional<juce::Rectangle<float>> pictureFaceOf (const juce::Component& component)
{
    const auto* picture = pictureUnder (component);
    if (picture == nullptr || ! picture->isValid() || ResizableImage::drawsStretched (picture->getDrawMode(), picture->getInsets()))
        return std::nullopt;

    const auto insets = picture->getInsets();
    const auto face = faceInsetsOf (picture->getImage());
    const auto scale = static_cast<float> (insets.scale);
    const auto onScreen = [scale] (int faceInset, int band) { return static_cast<float> (juce::jmin (faceInset, band)) / scale; };
    return juce::BorderSize<float> (onScreen (face.getTop(), insets.top), onScreen (face.getLeft(), insets.left),
                                    onScreen (face.getBottom(), insets.bottom), onScreen (face.getRight(), insets.right))
        .subtractedFrom (component.getLocalBounds().toFloat());
}

/** The level of detail a component is shown at: its outermost owner's (a section's, which
    the page chooses; a control inside keeps a level of its own); -1 for one outside any
    level-of-detail layout. */
int levelOfDetailOf (const juce::Component& component)
{
    int level = -1;
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (auto* element = dynamic_cast<const LODElement*> (c))
            level = element->getLevelOfDetail();
    return level;
}

/** The texts of a component and its siblings, as labels and buttons hold them: a text sizing
    group may give a sibling a longer text in a larger window, and the common font shrinks. */
juce::String textsBeside (const juce::Component& component)
{
    juce::StringArray texts;
    const auto add = [&texts] (const juce::Component& c) {
        if (auto* label = dynamic_cast<const juce::Label*> (&c))
            texts.add (label->getText());
        else if (auto* button = dynamic_cast<const juce::Button*> (&c))
            texts.add (button->getButtonText());
    };
    if (auto* parent = component.getParentComponent())
        for (auto* sibling : parent->getChildren())
            add (*sibling);
    else
        add (component);
    return texts.joinIntoString ("|");
}

/** One text as a walk saw it: in which view, which component at which level of detail among
    which texts, how high its capitals stood. */
struct SeenText
{
    juce::String view;
    const juce::Component* component;
    int levelOfDetail;
    juce::String beside;
    juce::String text;
    float capitalHeight;
    float componentHeight; // on screen
    bool scrolled;         // in a view that scrolls: its place shows what the scroll shows
};

/** A walk over the visible components of a view: paints each one's own texts through a
    recorder and lists each text whose capitals stand lower than the floor on screen (every
    transform on the way applied) or that is cut. */
struct TextWalk
{
    const juce::Component& view;
    juce::String viewName;
    juce::String where;
    juce::StringArray& offenders;
    std::vector<SeenText>* seen = nullptr;
    int floor = smallestCapitalHeight;
    // The texts in and under this component may stand as low as this instead.
    const juce::Component* lowerFloorFrom = nullptr;
    int lowerFloor = smallestCapitalHeight;

    /** The component and its children whose bounds show at least partly inside every parent
        (visibleInRoot); scrolled: a parent scrolls them, and its edges may cut a row. */
    void visit (juce::Component& component, juce::Rectangle<float> visibleInRoot, const juce::AffineTransform& toRoot,
                bool scrolled, int floorHere)
    {
        if (! component.isVisible())
            return;

        const auto shown = visibleInRoot.getIntersection (component.getLocalBounds().toFloat().transformedBy (toRoot));
        if (shown.isEmpty())
            return;

        // An editor shows the text being typed; its label draws none meanwhile.
        if (dynamic_cast<juce::TextEditor*> (&component) != nullptr)
            return;

        if (&component == lowerFloorFrom)
            floorHere = lowerFloor;

        auto face = pictureFaceOf (component);
        if (face.has_value())
            face = face->transformedBy (toRoot);

        for (const auto& text : widget_testing::textsDrawnBy (component, toRoot))
        {
            if (! text.ink.intersects (visibleInRoot))
                continue; // hidden by a parent: scrolled away, or under a parent's edge

            const bool low = isLowerThan (text.capitalHeight, floorHere);
            const bool cut = isCut (text, visibleInRoot, scrolled, face);
            if (low || cut)
                offenders.add (where + ": " + widget_testing::classPathOf (component, view) + " \"" + text.text + "\" capitals "
                               + juce::String (text.capitalHeight, 1) + " px" + (cut ? ", cut" : ""));
            if (seen != nullptr)
                seen->push_back ({ viewName, &component, levelOfDetailOf (component), textsBeside (component), text.text,
                                   text.capitalHeight, (float) component.getHeight() * verticalScale (toRoot), scrolled });
        }

        const bool scrolls = scrolled || dynamic_cast<juce::Viewport*> (&component) != nullptr;
        for (auto* child : component.getChildren())
            visit (*child, shown, childToParent (*child).followedBy (toRoot), scrolls, floorHere);
    }

    /** A text is cut when its component's clip cut it, when it ends in the ellipsis of a line
        too long for its room, when it reaches over the rim of the picture it lies on, or when
        a parent hides part of it (a scrolled list may: its rows slide under its edges). */
    static bool isCut (const DrawnText& text, juce::Rectangle<float> visibleInRoot, bool scrolled,
                       const std::optional<juce::Rectangle<float>>& faceInRoot)
    {
        if (faceInRoot.has_value() && ! faceInRoot->expanded (0.5f).contains (text.ink))
            return true;
        if (text.clipped || text.text.endsWith ("...") || text.text.endsWith (juce::CharPointer_UTF8 ("\xe2\x80\xa6")))
            return true;
        return ! scrolled && ! visibleInRoot.expanded (0.5f).contains (text.ink);
    }
};

/** The height of a character's ink in the font. */
float inkHeight (const juce::Font& font, const juce::String& character)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, character, 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    return outline.getBounds().getHeight();
}

/** For the text printed into pictures, which no recorder sees. */
float capitalHeightOf (const juce::Font& font)
{
    return inkHeight (font, "H");
}

/** Lists the value texts of the sliders under the component whose digits show lower than
    the floor on screen, and the sliders whose value text is left out (hidden or empty). */
void collectLowValues (juce::Component& component, const juce::AffineTransform& toRoot, float smallest,
                       const juce::String& where, juce::StringArray& offenders)
{
    if (! component.isVisible())
        return;

    if (auto* slider = dynamic_cast<Vesk12Slider*> (&component))
    {
        auto* label = slider->getValueLabel().get();
        if (label != nullptr && (! label->isVisible() || label->getText().isEmpty()))
            offenders.add (where + ": " + widget_testing::classNameOf (*slider) + " shows no value");
        else if (label != nullptr)
        {
            const auto labelToRoot = childToParent (*label).followedBy (toRoot);
            const float height = inkHeight (label->getLookAndFeel().getLabelFont (*label), "0") * verticalScale (labelToRoot);
            if (height < smallest)
                offenders.add (where + ": " + widget_testing::classNameOf (*slider) + " \"" + label->getText() + "\" digits at "
                               + juce::String (height, 1) + " px");
        }
    }

    for (auto* child : component.getChildren())
        collectLowValues (*child, childToParent (*child).followedBy (toRoot), smallest, where, offenders);
}

/** Whether a parent of the component scrolls its content. */
bool isInScrolledView (const juce::Component& component)
{
    for (auto* c = component.getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<const juce::Viewport*> (c) != nullptr)
            return true;
    return false;
}

/** The texts seen at one size: in each view, each component's lowest drawing of each text
    at its level of detail among the same texts. */
struct SeenHeights
{
    float capitals;
    float component;
};
using SeenAtSize = std::map<std::tuple<juce::String, const juce::Component*, int, juce::String, juce::String>, SeenHeights>;

SeenAtSize lowestOf (const std::vector<SeenText>& seen)
{
    SeenAtSize lowest;
    for (const auto& text : seen)
    {
        const auto key = std::make_tuple (text.view, text.component, text.levelOfDetail, text.beside, text.text);
        const auto found = lowest.find (key);
        lowest[key] = found == lowest.end() || text.capitalHeight < found->second.capitals
                          ? SeenHeights { text.capitalHeight, text.componentHeight }
                          : found->second;
    }
    return lowest;
}

/** The texts seen at one size: which component showed which text in which view, and which
    texts each view showed. */
struct ShownAtSize
{
    std::map<std::pair<juce::String, const juce::Component*>, juce::String> byComponent;
    std::set<std::pair<juce::String, juce::String>> inView;
    std::set<juce::String> views;
};

ShownAtSize shownOf (const std::vector<SeenText>& seen)
{
    ShownAtSize shown;
    for (const auto& text : seen)
    {
        // The routing diagram shows its texts as its picture where they are legible, drawn
        // only below that (its own test reads both).
        if (text.text.trim().isEmpty() || text.scrolled || dynamic_cast<const EffectsRoutingSwitcherComponent*> (text.component) != nullptr)
            continue;
        shown.byComponent[{ text.view, text.component }] = text.text;
        shown.inView.insert ({ text.view, text.text });
        shown.views.insert (text.view);
    }
    return shown;
}

/** The texts the smaller window showed that the larger one leaves out, in a view both show
    (a zoomed section is a view of the compact page alone): the component shows none, and
    the view does not show the same text elsewhere. */
juce::StringArray leftOut (const ShownAtSize& smaller, const ShownAtSize& larger)
{
    juce::StringArray missing;
    for (const auto& [key, text] : smaller.byComponent)
    {
        const auto& [view, component] = key;
        if (larger.views.count (view) == 0 || larger.byComponent.count (key) != 0 || larger.inView.count ({ view, text }) != 0)
            continue;
        missing.add (view + ": " + widget_testing::classNameOf (*component) + " \"" + text + "\"");
    }
    return missing;
}

/** Texts that size themselves to their label: a drop-down box's title and option, and the
    headers of the arpeggiator, the control sequencer and the connection and miscellaneous
    settings. */
bool growsWithItsLabel (const juce::Component& component)
{
    const auto* parent = component.getParentComponent();
    return dynamic_cast<const StandardDropDownBox*> (parent) != nullptr
           || (dynamic_cast<const SectionHeaderLabel*> (&component) != nullptr
               && (dynamic_cast<const ArpeggiatorComponent*> (parent) != nullptr
                   || dynamic_cast<const ControlSequencerComponent*> (parent) != nullptr
                   || dynamic_cast<const SettingsConnectionComponent*> (parent) != nullptr
                   || dynamic_cast<const MiscSettingsComponent*> (parent) != nullptr));
}

/** What one component showed at one size: its lines joined, at its level of detail, the
    lowest line's capitals. */
struct ShownForm
{
    int levelOfDetail;
    juce::String text;
    float capitals;
};
using FormsAtSize = std::map<std::pair<juce::String, const juce::Component*>, ShownForm>;

FormsAtSize formsOf (const std::vector<SeenText>& seen)
{
    FormsAtSize forms;
    for (const auto& text : seen)
    {
        if (text.text.trim().isEmpty() || text.scrolled)
            continue;
        const auto [found, added] = forms.try_emplace ({ text.view, text.component },
                                                       ShownForm { text.levelOfDetail, text.text, text.capitalHeight });
        if (! added)
        {
            found->second.text << " " << text.text;
            found->second.capitals = juce::jmin (found->second.capitals, text.capitalHeight);
        }
    }
    return forms;
}

/** The overview page in place (not a zoomed section), as the walk names it. */
const juce::String overviewView = "Overview";
/** The level of detail of an overview section shown in full. */
constexpr int fullDetail = 2;

/** The titles, captions and readouts of the overview page and its zoomed sections: whatever
    a part of it that follows a level of detail draws. */
bool isOverviewText (const juce::String& view, const ShownForm& form)
{
    return view.startsWith (overviewView) && form.levelOfDetail >= 0;
}

/** A section's captions offered in as many forms are forms of one kind (whole words, or
    abbreviations of one pattern): lists those that show forms of different places in their
    lists, such as "AFT > LFO" beside "MD>LFO". */
void collectUnalikeCaptions (SectionComponent& section, const juce::String& where, juce::StringArray& offenders)
{
    std::map<std::size_t, std::pair<std::size_t, juce::String>> formByCount;
    const auto captions = section.getCaptionSizingGroup();
    for (const auto& entry : captions.getEntries())
    {
        const auto text = entry.member->getText();
        if (! entry.member->isShowing() || text.isEmpty() || entry.candidates.size() < 2)
            continue;
        std::size_t form = 0;
        while (form < entry.candidates.size() && entry.candidates[form].text != text)
            ++form;
        const auto [first, added] = formByCount.try_emplace (entry.candidates.size(), form, text);
        if (! added && first->second.first != form)
            offenders.add (where + ": " + section.getTitle() + " shows \"" + first->second.second + "\" beside \"" + text + "\"");
    }
}

class LegibleText : public widget_testing::EmulatedWindowTest
{
protected:
    /** Walks the view where it lies in the window. */
    void check (TextWalk walk, juce::Component& view)
    {
        // The view's place in the window, through every parent's position and transform,
        // and the part of it the parents leave visible.
        auto& content = *window().getContentComponent();
        auto visible = content.getLocalBounds().toFloat();
        for (auto* c = view.getParentComponent(); c != &content && c != nullptr; c = c->getParentComponent())
            visible = visible.getIntersection (c->getLocalBounds().toFloat().transformedBy (toAncestor (*c, content)));
        walk.visit (view, visible, toAncestor (view, content), isInScrolledView (view), walk.floor);
    }

    void check (juce::Component& view, const WalkedWindowSize& size, const juce::String& where, juce::StringArray& offenders,
                std::vector<SeenText>* seen = nullptr)
    {
        check (TextWalk { view, where, sizeName (size) + ", " + where, offenders, seen }, view);
    }
};

// The recorder the walks read through: a text's capitals as high as the font's, times every
// scale on the way to the screen; a text wider than its label is cut by the label's edge.
TEST (DrawnTextRecorder, SeesATextWhereAndHowHighItIsDrawnAndWhetherItsLabelCutsIt)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    SliderBackgroundLabel label;
    label.setFont (juce::Font (11.0f));
    label.setText ("SEND", juce::dontSendNotification);
    label.setBounds (10, 20, 100, 20);

    const auto toScreen = juce::AffineTransform::translation (10.0f, 20.0f).scaled (2.0f);
    auto texts = widget_testing::textsDrawnBy (label, toScreen);
    ASSERT_EQ (texts.size(), 1u);
    EXPECT_EQ (texts[0].text, "SEND");
    EXPECT_NEAR (texts[0].capitalHeight, 2.0f * capitalHeightOf (juce::Font (11.0f)), 0.01f);
    EXPECT_TRUE (juce::Rectangle<float> (20.0f, 40.0f, 200.0f, 40.0f).contains (texts[0].ink)) << texts[0].ink.toString();
    EXPECT_FALSE (texts[0].clipped);

    // A word wider than the label is drawn whole, centred, across both its edges.
    label.setText ("SENDINGS", juce::dontSendNotification);
    label.setSize (30, 20);
    texts = widget_testing::textsDrawnBy (label, {});
    ASSERT_EQ (texts.size(), 1u);
    EXPECT_EQ (texts[0].text, "SENDINGS");
    EXPECT_TRUE (texts[0].clipped) << "wider than its 30 pixels";
}

// A suite of its own: CTest runs it beside the other walks.
class LegibleTextGrowingWindow : public LegibleText
{
};

TEST_F (LegibleTextGrowingWindow, EveryPageAtEverySizeDrawsItsTextsWholeAndHighEnoughAndLeavesNoneOut)
{
    juce::StringArray offenders;
    auto& content = *window().getContentComponent();
    auto& navigation = dynamic_cast<NavigationController&> (content);
    auto& root = window().getRootComponent();
    std::vector<SeenAtSize> seenAtSizes;
    std::vector<ShownAtSize> shownAtSizes;
    std::vector<FormsAtSize> formsAtSizes;

    for (const auto& size : kGrowingSizes)
    {
        window().setSize (size.width, size.height);
        ASSERT_EQ (content.getBounds().getWidth(), size.width);
        ASSERT_EQ (content.getBounds().getHeight(), size.height);
        std::vector<SeenText> seen;

        // The tab bar and the status bar, once per size.
        check (navigation.getTabBar(), size, "tab bar", offenders, &seen);
        check (root.getStatusBar(), size, "status bar", offenders, &seen);

        visitEveryView ([&] (juce::Component& view, const juce::String& where) {
            check (view, size, where, offenders, &seen);

            if (auto* overview = dynamic_cast<OverviewComponent*> (&view))
                for (const auto& section : overview->getSections())
                    collectUnalikeCaptions (dynamic_cast<SectionComponent&> (*section), sizeName (size) + ", " + where, offenders);
            else if (auto* section = dynamic_cast<SectionComponent*> (&view))
                collectUnalikeCaptions (*section, sizeName (size) + ", " + where, offenders);

            // The arpeggiator's settings open over its page.
            if (auto* arpeggiator = dynamic_cast<ArpeggiatorComponent*> (&view))
            {
                arpeggiator->openSettings();
                check (arpeggiator->getSettingsPanel(), size, where + " settings", offenders, &seen);
                arpeggiator->closeSettings();
            }
        });

        seenAtSizes.push_back (lowestOf (seen));
        shownAtSizes.push_back (shownOf (seen));
        formsAtSizes.push_back (formsOf (seen));
    }

    // From the smallest window to the opening size and on to 1600 x 1000, a text drawn at two
    // sizes at the same level of detail, among the same texts, stands at least as high in the
    // larger window (a section in full detail has more to show, and a longer text beside it
    // shares its font). From the opening size on, those that size themselves to their label stand higher once
    // the window is so much larger that their label has grown by a good part.
    // And a larger window leaves out no text a smaller one shows: its component shows a
    // text still (perhaps another form of it), or the view shows the same text elsewhere
    // (a list shows the rows its scroll shows, and is left aside).
    constexpr float grownWindow = 1.4f, grownLabel = 1.25f;
    for (std::size_t larger = 0; larger < seenAtSizes.size(); ++larger)
    {
        for (std::size_t smallerIndex = 0; smallerIndex < seenAtSizes.size(); ++smallerIndex)
        {
            const auto& smaller = kGrowingSizes[smallerIndex];
            if (! fitsIn (smaller, kGrowingSizes[larger]))
                continue;

            const bool windowGrew = smaller.width >= 1024 && (float) kGrowingSizes[larger].height >= grownWindow * (float) smaller.height;
            for (const auto& [key, height] : comparesHeights (smaller, kGrowingSizes[larger]) ? seenAtSizes[larger] : SeenAtSize {})
            {
                const auto before = seenAtSizes[smallerIndex].find (key);
                if (before == seenAtSizes[smallerIndex].end())
                    continue;
                const auto describe = [&, &key = key, &height = height] (const juce::String& fault) {
                    offenders.add (sizeName (kGrowingSizes[larger]) + ", " + std::get<0> (key) + ": "
                                   + widget_testing::classNameOf (*std::get<1> (key)) + " \"" + std::get<4> (key) + "\" capitals "
                                   + juce::String (height.capitals, 1) + " px, " + juce::String (before->second.capitals, 1)
                                   + " px at " + sizeName (smaller) + fault);
                };
                if (height.capitals < before->second.capitals - 0.05f)
                    describe ({});
                else if (windowGrew && growsWithItsLabel (*std::get<1> (key))
                         && height.component >= grownLabel * before->second.component
                         && height.capitals < before->second.capitals + 0.5f)
                    describe (", though its label grew from " + juce::String (before->second.component, 1) + " to "
                              + juce::String (height.component, 1) + " px");
            }

            for (const auto& text : leftOut (shownAtSizes[smallerIndex], shownAtSizes[larger]))
                offenders.add (sizeName (kGrowingSizes[larger]) + ", " + text + " shown at " + sizeName (smaller) + ", left out");

            // At one level of detail a larger window shows no shorter form of a text, and
            // the overview's texts stand no lower, whatever their neighbours show.
            for (const auto& [key, form] : formsAtSizes[larger])
            {
                const auto before = formsAtSizes[smallerIndex].find (key);
                if (before == formsAtSizes[smallerIndex].end() || before->second.levelOfDetail != form.levelOfDetail)
                    continue;
                const auto where = sizeName (kGrowingSizes[larger]) + ", " + key.first + ": " + widget_testing::classNameOf (*key.second)
                                   + " \"" + form.text + "\"";
                if (form.text.length() < before->second.text.length())
                    offenders.add (where + ", \"" + before->second.text + "\" at " + sizeName (smaller) + ", a shorter form");
                else if (isOverviewText (key.first, form) && form.capitals < before->second.capitals - 0.05f)
                    offenders.add (where + " capitals " + juce::String (form.capitals, 1) + " px, " + juce::String (before->second.capitals, 1)
                                   + " px at " + sizeName (smaller) + ", at the same level of detail");
            }
        }
    }

    // The overview shows its sections in full only where none of its texts stands lower than
    // in the window of the opening size.
    const auto opening = (std::size_t) std::distance (
        std::begin (kGrowingSizes),
        std::find_if (std::begin (kGrowingSizes), std::end (kGrowingSizes), [] (const auto& size) { return size.width == 1024 && size.height == 700; }));
    ASSERT_LT (opening, formsAtSizes.size());
    for (std::size_t larger = 0; larger < formsAtSizes.size(); ++larger)
        for (const auto& [key, form] : formsAtSizes[larger])
        {
            const auto before = formsAtSizes[opening].find (key);
            if (key.first == overviewView && form.levelOfDetail == fullDetail && before != formsAtSizes[opening].end()
                && form.capitals < before->second.capitals - 0.05f)
                offenders.add (sizeName (kGrowingSizes[larger]) + ", full detail: " + widget_testing::classNameOf (*key.second) + " \""
                               + form.text + "\" capitals " + juce::String (form.capitals, 1) + " px, " + juce::String (before->second.capitals, 1)
                               + " px at " + sizeName (kGrowingSizes[opening]));
        }

    EXPECT_TRUE (offenders.isEmpty()) << offenders.size() << " texts too low, cut or left out:\n"
                                      << offenders.joinIntoString ("\n");
}

// The default sound leaves every slot empty, so the walk above never meets a panel: here each
// effect type fills all four slots in turn (the page's slot items name it in every position),
// and its panel is read on each of its pages, as scaled into the page; so is the overview
// footer's list of the four slots.
TEST_F (LegibleText, EveryEffectPanelAtEverySizeDrawsItsTextsWholeAndHighEnough)
{
    juce::StringArray offenders;
    auto& root = window().getRootComponent();
    auto& effects = root.getPage<EffectsSectionComponent>();
    auto& footerEffects = root.getPage<OverviewComponent>().getFooter().getEffectSection();

    for (const auto& size : kSizes)
    {
        window().setSize (size.width, size.height);

        for (int type = fxNone + 1; type < fxSelfCal; ++type)
        {
            const juce::String name (EffectModels::getModel (type).displayName);

            // Set on the instrument, so that a sound it sends later holds the same types.
            for (int slot = 0; slot < EffectParameterNumbers::slotCount; ++slot)
                app->getInstrument().frontPanelChange (EffectParameterNumbers::type (slot), type);

            const auto& model = EffectModels::getModel (type);
            const auto namesTheType = [&] {
                for (int slot = 0; slot < EffectParameterNumbers::slotCount; ++slot)
                    if (const auto shown = footerEffects.getList().getItem (slot).getNameLabel().getText();
                        shown != model.displayName && shown != model.shortName)
                        return false;
                return true;
            };
            showPage<OverviewComponent>();
            ASSERT_TRUE (pumpUntil (namesTheType)) << name;
            settle();
            check (footerEffects, size, "footer with " + name, offenders);

            showPage<EffectsSectionComponent>();
            effects.selectSlot (0);
            ASSERT_TRUE (pumpUntil ([&] {
                const auto& panel = effects.getHolder().getEffectComponent();
                return panel != nullptr && panel->getModel().type == type;
            })) << name;
            settle();
            const auto panel = effects.getHolder().getEffectComponent();
            ASSERT_NE (panel, nullptr) << name;

            auto& pageSelector = effects.getRightSection().getPageSelector();
            for (int page = 0; page < panel->getNumPages(); ++page)
            {
                pageSelector.setValue ((unsigned char) page, juce::sendNotificationSync);
                settle();
                ASSERT_EQ (panel->getPage(), page) << name;
                const auto where = name + " page " + juce::String (page + 1);
                TextWalk walk { effects, where, sizeName (size) + ", " + where, offenders };
                walk.lowerFloorFrom = &effects.getHolder();
                walk.lowerFloor = size.smallestPanelCapitalHeight;
                check (walk, effects);

                const auto panelToRoot = toAncestor (*panel, *window().getContentComponent());
                if (size.smallestDigitHeight > 0.0f)
                    collectLowValues (*panel, panelToRoot, size.smallestDigitHeight, walk.where, offenders);

                // The captions printed in the panel's picture are text as well.
                const float captions = capitalHeightOf (juce::Font (EffectPanelLayout::captionFontHeight, juce::Font::bold))
                                       * verticalScale (panelToRoot);
                if (isLowerThan (captions, size.smallestPanelCapitalHeight))
                    offenders.add (walk.where + ": the picture's captions, capitals " + juce::String (captions, 1) + " px");
            }
        }
    }

    EXPECT_TRUE (offenders.isEmpty()) << offenders.size() << " texts too low, cut or left out:\n"
                                      << offenders.joinIntoString ("\n");
}

// The routing diagram is a picture, which the walk above does not read: its slot labels
// must reach the same height as any text, or the routing shows as legible text instead.
TEST_F (LegibleText, FooterShowsTheRoutingLegiblyAtEverySize)
{
    auto& overview = showPage<OverviewComponent>();
    settle();

    auto& routing = overview.getFooter().getEffectSection().getRoutingSection();
    for (const auto& size : kSizes)
    {
        SCOPED_TRACE (juce::String (size.width) + " x " + juce::String (size.height));
        window().setSize (size.width, size.height);
        ASSERT_TRUE (routing.isShowing());

        const auto& selector = routing.getRoutingSelector();
        const auto& picture = selector.getRoutingPicture();
        const bool pictureShown = selector.isVisible() && picture.isVisible() && ! picture.getBounds().isEmpty();
        const auto& text = routing.getRoutingText();

        if (pictureShown)
        {
            const auto font = juce::Font ((float) picture.getHeight() * EffectSection::RoutingSection::pictureTextShare);
            EXPECT_FALSE (isLowerThan (capitalHeightOf (font), smallestCapitalHeight))
                << "diagram " << picture.getWidth() << " x " << picture.getHeight();
        }
        else
        {
            ASSERT_TRUE (text.isVisible());
            const auto drawn = widget_testing::textsDrawnBy (const_cast<SliderBackgroundLabel&> (text), {});
            ASSERT_EQ (drawn.size(), 1u);
            EXPECT_FALSE (isLowerThan (drawn[0].capitalHeight, smallestCapitalHeight)) << drawn[0].capitalHeight;
            EXPECT_FALSE (drawn[0].clipped) << text.getText() << " in " << text.getWidth() << " x " << text.getHeight();
            EXPECT_EQ (drawn[0].text, "Routing " + juce::String ((int) selector.getValue() + 1));
        }
    }
}

// The effects page's routing diagram prints its title and slot names in the picture, which
// the walks do not read: where they would stand lower than any text, the diagram is drawn,
// its texts as text the recorder sees.
TEST_F (LegibleText, TheEffectsPageShowsItsRoutingLegiblyAtEverySize)
{
    using Switcher = EffectsRoutingSwitcherComponent;
    auto& selector = showPage<EffectsSectionComponent>().getRightSection().getRoutingSelector();
    settle();

    for (const auto& size : kSizes)
    {
        SCOPED_TRACE (sizeName (size));
        window().setSize (size.width, size.height);
        settle();
        ASSERT_TRUE (selector.isShowing());
        const auto toRoot = toAncestor (selector, *window().getContentComponent());
        const auto& picture = selector.getRoutingPicture();

        if (picture.isVisible())
        {
            const juce::Font title ((float) picture.getHeight() * Switcher::titleFontRows / Switcher::pictureHeight, juce::Font::bold);
            EXPECT_FALSE (isLowerThan (capitalHeightOf (title) * verticalScale (toRoot), smallestCapitalHeight))
                << "diagram " << picture.getWidth() << " x " << picture.getHeight();
            continue;
        }

        juce::StringArray drawn;
        for (const auto& text : widget_testing::textsDrawnBy (selector, toRoot))
        {
            drawn.add (text.text);
            EXPECT_FALSE (isLowerThan (text.capitalHeight, smallestCapitalHeight)) << text.text << " " << text.capitalHeight;
            EXPECT_FALSE (text.clipped) << text.text;
            EXPECT_TRUE (selector.getLocalBounds().toFloat().transformedBy (toRoot).expanded (0.5f).contains (text.ink)) << text.text;
        }
        EXPECT_EQ (drawn.joinIntoString ("|"), Switcher::titleFor (selector.getValue()) + "|FX1|FX2|FX3|FX4");
    }
}

// The firmware offer, the line under the versions and the firmware update dialog in each of
// its states, at every size: the cloud offers a newer release, and the emulated instrument
// takes a transfer part way before it goes quiet, or takes it all.
class LegibleFirmwareText : public LegibleText
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (cloud.start());
        for (int m = 0; m < kMessages; ++m)
        {
            std::vector<std::uint8_t> message (FirmwareUpdater::kMessageSize, 0x11);
            const std::uint8_t header[] = { 0xF0, 0x00, 0x3F, 0x5A, 0x20, 0x00, 0x71, 0x01, (std::uint8_t) m };
            std::copy (std::begin (header), std::end (header), message.begin());
            message.back() = 0xF7;
            firmware.append (message.data(), message.size());
        }
        cloud.setBinary (firmware, true);
        cloud.setLatestReply (500, "{}"); // the first look-ups fail
        // The synth model's cloud client reads these when the application builds it.
        const testing_support::ScopedCloudEnvironment environment (cloud.baseAddress(), kClientId, kSecret);
        LegibleText::SetUp();
    }

    void offer() { cloud.setLatestReply (200, cloud.metadataJson (firmware, "1.2.4")); }

    /** The dialog hangs from the window itself, over its content. */
    void checkDialog (FirmwareUpdateComponent& dialog, const WalkedWindowSize& size, const juce::String& where, juce::StringArray& offenders)
    {
        ASSERT_TRUE (dialog.isShowing());
        TextWalk walk { dialog, where, sizeName (size) + ", dialog " + where, offenders };
        walk.visit (dialog, dialog.getParentComponent()->getLocalBounds().toFloat(),
                    juce::AffineTransform::translation (dialog.getPosition().toFloat()), false, walk.floor);
    }

    /** Asks again, as "Resync" does: the look-up runs when the instrument tells its versions. */
    void reconnect()
    {
        auto* synth = Vesk12Synth::getInstance();
        synth->startHandshake();
        ASSERT_TRUE (pumpUntil ([synth] { return synth->isConnected(); }));
        settle();
    }

    static constexpr int kMessages = 6;
    const juce::String kClientId = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
    const juce::String kSecret = juce::String::repeatedString ("c0ffee", 170) + "0123";
    FakeCloud cloud { kClientId, kSecret };
    juce::MemoryBlock firmware;
};

TEST_F (LegibleFirmwareText, TheFirmwareOfferAndDialogAtEverySizeDrawTheirTextsWholeAndHighEnough)
{
    using State = FirmwareUpdater::State;
    juce::StringArray offenders;
    auto& settings = window().getRootComponent().getPage<SettingsPageOverview>();
    auto& tab = settings.getConnectionsTab();
    auto& instrument = app->getInstrument();

    // Before any release is known, the look-ups fail: the line under the versions says so.
    for (const auto& size : kSizes)
    {
        window().setSize (size.width, size.height);
        showPage<SettingsPageOverview>();
        settings.tabClicked (&settings.getTabBar(), 0);
        reconnect();
        ASSERT_TRUE (pumpUntil ([&] { return tab.getFirmwareStatus().isShowing(); }));
        check (settings, size, "look-up failed", offenders);
    }

    offer();
    for (const auto& size : kSizes)
    {
        window().setSize (size.width, size.height);
        showPage<SettingsPageOverview>();
        settings.tabClicked (&settings.getTabBar(), 0);
        reconnect();
        ASSERT_TRUE (pumpUntil ([&] { return tab.getFirmwareButton().isShowing(); }));
        check (settings, size, "offer", offenders);

        // Ready, then asking whether to stop part way, then stopped.
        instrument.withEmulator ([] (InstrumentEmulator& e) { e.stallFirmwareAfter ((int) e.getFirmwareMessages().size() + 2); });
        tab.getFirmwareButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return tab.getFirmwareDialog() != nullptr; }));
        auto* dialog = tab.getFirmwareDialog();
        checkDialog (*dialog, size, "ready", offenders);
        dialog->getBeginButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return dialog->getUpdater().getSentCount() == 3; }));
        widget_testing::handlePostedMessages();
        checkDialog (*dialog, size, "transferring", offenders);
        dialog->getActionButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return dialog->isAskingToStop(); }));
        checkDialog (*dialog, size, "asking", offenders);
        dialog->getStopButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return dialog->getErrorLabel().isVisible(); }));
        checkDialog (*dialog, size, "stopped", offenders);
        dialog->getActionButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return tab.getFirmwareDialog() == nullptr && ! tab.hasRetiredFirmwareDialog(); }));

        // Finished, then the line that asks for a restart.
        instrument.withEmulator ([] (InstrumentEmulator& e) { e.stallFirmwareAfter (-1); });
        ASSERT_TRUE (pumpUntil ([&] { return tab.getFirmwareButton().isShowing(); }));
        tab.getFirmwareButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return tab.getFirmwareDialog() != nullptr; }));
        dialog = tab.getFirmwareDialog();
        dialog->getBeginButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return dialog->getStateLabel().getText() == FirmwareUpdater::getStateName (State::Finished); }));
        checkDialog (*dialog, size, "finished", offenders);
        dialog->getActionButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return tab.getFirmwareDialog() == nullptr && ! tab.hasRetiredFirmwareDialog(); }));
        ASSERT_TRUE (tab.getFirmwareStatus().isShowing());
        check (settings, size, "restart", offenders);
    }

    EXPECT_TRUE (offenders.isEmpty()) << offenders.size() << " texts too low or cut:\n"
                                      << offenders.joinIntoString ("\n");
}
} // namespace
