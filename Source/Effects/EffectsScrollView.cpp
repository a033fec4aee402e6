/*
 * Implements the horizontal effect picker: a scroll view whose content holds one group, and that
 * group holds one tile per effect type in display order. Layout flows down from the picker's
 * height. The group geometry turns a height and a tile count into tile size, rows and columns; the
 * group width then sets the content width, and each tile places its thumbnail and name. Clicks
 * arrive from the scroll view as content positions and are hit-tested against the tiles in group
 * coordinates before the listeners hear the type. scrollToEffectType frames a tile and scrolls it
 * into view. Visible-area changes keep each group's title over the part that is in view.
 */
#include "Effects/EffectsScrollView.h"

#include "Effects/EffectTypeInfo.h"
#include "Models/ParamListCustomOrder.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int selectedFrameInset = 16;
constexpr int backgroundSideInset = 8;
constexpr int backgroundBottomInset = 8;
const char* const groupTitle = "Effects";
constexpr int titleTextIndent = 12;

// A type without a record gets null data and size 0 from the fallback record.
LazyPicture thumbnailOf (int type)
{
    const auto info = EffectModels::getEffectWithFxType (type);
    return { info.thumbnailData, info.thumbnailSize };
}

std::vector<int> pickerTypes()
{
    std::vector<int> types;
    // Each position's value is the type shown there, so the vector lists types in picker order.
    for (int position = 0; position < effectTypeDisplayOrder.size(); ++position)
        types.push_back (effectTypeDisplayOrder.valueAt ((unsigned char) position));
    return types;
}
} // namespace

// ------------------------------------------------------------------ geometry
EffectPickerGroupGeometry EffectPickerGroupGeometry::forHeight (int height, int tileCount)
{
    EffectPickerGroupGeometry g;

    // Below the title strip there may be no room at all: tiles then shrink to nothing
    // rather than turning negative.
    // Tiles grow with the room up to their largest height, and further rows come only when
    // the room holds them at that height: one more row never makes every tile smaller, so a
    // larger window never gives a tile or its name less height.
    const int room = juce::jmax (0, height - titleHeight);
    // Example: for a height of 300, room is 270, tileHeight is 124, rows is 270 / 124 = 2 and
    // tileWidth is 248. With 35 tiles that gives 18 columns, so the group is 4464 wide.
    g.tileHeight = juce::jmin (room, largestTileHeight);
    // A zero tile height would make the division fail, so an empty room keeps one row.
    g.rows = g.tileHeight > 0 ? juce::jmax (1, room / g.tileHeight) : 1;
    g.tileWidth = 2 * g.tileHeight;

    const int count = juce::jmax (0, tileCount);
    // This is a ceiling division, so the last column may be only partly filled.
    g.columns = count / g.rows + (count % g.rows != 0 ? 1 : 0);
    return g;
}

juce::Rectangle<int> EffectPickerGroupGeometry::tileBounds (int k) const noexcept
{
    // Tiles fill a column from top to bottom before moving right: with 2 rows, tile 3 is in column
    // 1, row 1.
    const int column = k / rows, row = k % rows;
    return { column * tileWidth, titleHeight + row * tileHeight, tileWidth, tileHeight };
}

// ------------------------------------------------------------------ tile
EffectsScrollView::EffectGroupComponent::EffectComponent::Thumbnail::Thumbnail (const LazyPicture& pictureToShow)
    : picture (pictureToShow)
{
}

void EffectsScrollView::EffectGroupComponent::EffectComponent::Thumbnail::paint (juce::Graphics& g)
{
    if (! picture.isValid())
        return;

    // The picture's natural-size rectangle, centred in the tile, is passed to drawnAt. Whatever
    // image drawnAt returns is then drawn fitted and centred in the whole tile.
    const auto placed = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                            .appliedTo (juce::Rectangle<int> (picture.getWidth(), picture.getHeight()), getLocalBounds());
    if (const auto image = picture.drawnAt (g, placed); image.isValid())
    {
        g.setOpacity (1.0f);
        g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
    }
}

EffectsScrollView::EffectGroupComponent::EffectComponent::EffectComponent (int t)
    : type (t), thumbnail (thumbnailOf (t))
{
    // The name comes from the record's model, falling back to type 0's name when the record has no
    // model.
    const auto info = EffectModels::getEffectWithFxType (type);
    thumbnail.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (thumbnail);

    selectedFrame = makeResizableImage (BinaryData::effect_selected_frame_png, BinaryData::effect_selected_frame_pngSize,
                                        selectedFrameInset, selectedFrameInset, selectedFrameInset, selectedFrameInset);

    nameLabel.setText (info.getName(), juce::dontSendNotification);
    nameLabel.setFont (nameLabel.getFont().withHeight (nameFontHeight));
    nameLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (nameLabel);
}

void EffectsScrollView::EffectGroupComponent::EffectComponent::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;

    selected = shouldBeSelected;
    repaint();
}

void EffectsScrollView::EffectGroupComponent::EffectComponent::paint (juce::Graphics& g)
{
    // Only a selected tile draws anything itself; the thumbnail and the name are child components.
    if (selected)
        selectedFrame.draw (g, getLocalBounds());
}

void EffectsScrollView::EffectGroupComponent::EffectComponent::resized()
{
    auto area = getLocalBounds();
    // The name strip takes the bottom 20 pixels and is raised 5, so it overlaps the remaining
    // area. It does not reach the thumbnail, which is inset 10 on each side.
    nameLabel.setBounds (area.removeFromBottom (nameStripHeight).translated (0, -nameStripLift));
    thumbnail.setBounds (area.reduced (thumbnailInset));
}

// ------------------------------------------------------------------ group
EffectsScrollView::EffectGroupComponent::EffectGroupComponent (const juce::String& title, const std::vector<int>& types)
{
    titleLabel.setText (title, juce::dontSendNotification);
    // The group is as wide as all its tiles, mostly out of view: a centred title would sit
    // where the user seldom scrolls, so it starts at the group's left edge.
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    titleLabel.setBorderSize ({ 0, titleTextIndent, 0, 0 });
    titleLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (titleLabel);

    for (const int type : types)
    {
        // Tiles are created in the given order, which is the order in which resized lays them out
        // through tileBounds.
        tiles.push_back (std::make_shared<EffectComponent> (type));
        addAndMakeVisible (*tiles.back());
    }
}

int EffectsScrollView::EffectGroupComponent::getWidthForHeight (int height) const
{
    // The width depends on the height, because a taller group gets larger tiles and more rows, so
    // the columns and width are recomputed.
    return EffectPickerGroupGeometry::forHeight (height, (int) tiles.size()).getWidth();
}

void EffectsScrollView::EffectGroupComponent::showTitleOver (int visibleLeft, int visibleWidth)
{
    // A negative width becomes an empty range instead of a reversed one.
    visibleRange = juce::Range<int> (visibleLeft, visibleLeft + std::max (0, visibleWidth));
    placeTitle();
}

void EffectsScrollView::EffectGroupComponent::placeTitle()
{
    using G = EffectPickerGroupGeometry;
    auto strip = getLocalBounds().removeFromTop (G::titleHeight);
    if (visibleRange.has_value())
    {
        // The strip is cut to the part in view. With no overlap the intersection is empty and the
        // label gets zero width.
        const auto shown = visibleRange->getIntersectionWith ({ strip.getX(), strip.getRight() });
        strip = strip.withX (shown.getStart()).withWidth (shown.getLength());
    }
    titleLabel.setBounds (strip.reduced (G::titleInset));
}

void EffectsScrollView::EffectGroupComponent::resized()
{
    // The title is placed from the stored visible range, independent of the tile geometry computed
    // below.
    placeTitle();

    using G = EffectPickerGroupGeometry;
    const auto geometry = G::forHeight (getHeight(), (int) tiles.size());
    for (std::size_t k = 0; k < tiles.size(); ++k)
        tiles[k]->setBounds (geometry.tileBounds ((int) k));
}

// ------------------------------------------------------------------ content
EffectsScrollView::ContentComponent::ContentComponent()
{
    // Layout, hit testing and selection all loop over this vector, even though only one group is
    // created.
    groups.push_back (std::make_shared<EffectGroupComponent> (groupTitle, pickerTypes()));
    for (auto& group : groups)
        addAndMakeVisible (*group);
}

int EffectsScrollView::ContentComponent::getWidthForHeight (int height) const
{
    int width = 0;
    for (const auto& group : groups)
        width += group->getWidthForHeight (height);
    return width;
}

void EffectsScrollView::ContentComponent::resized()
{
    // Groups sit side by side, each as wide as its tiles need at the full content height.
    int x = 0;
    for (auto& group : groups)
    {
        const int width = group->getWidthForHeight (getHeight());
        group->setBounds (x, 0, width, getHeight());
        x += width;
    }
}

// ------------------------------------------------------------------ the picker
EffectsScrollView::EffectsScrollView()
{
    background = makeResizableImage (BinaryData::effect_picker_background_png, BinaryData::effect_picker_background_pngSize,
                                     backgroundSideInset, backgroundSideInset, 0, backgroundBottomInset);
    // This view listens to its own base class for clicks and visible-area changes; the destructor
    // removes it again.
    ScrollViewComponent::addListener (this);
    setOpaque (true);

    // The wheel moves the picker sideways by its own rule rather than the view's.
    setWheelScrollsView (false);

    content = std::make_shared<ContentComponent>();
    setContentComponent (content);
}

EffectsScrollView::~EffectsScrollView()
{
    ScrollViewComponent::removeListener (this);
}

void EffectsScrollView::addListener (Listener* listener)
{
    listeners.add (listener);
}

void EffectsScrollView::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void EffectsScrollView::scrollToEffectType (int type)
{
    // Every tile is visited so that all the others lose their frame, but only the first match is
    // scrolled to.
    const EffectGroupComponent::EffectComponent* found = nullptr;
    const EffectGroupComponent* foundIn = nullptr;

    for (const auto& group : content->getGroups())
    {
        for (const auto& tile : group->getTiles())
        {
            const bool match = tile->getType() == type;
            tile->setSelected (match);
            if (match && found == nullptr)
            {
                found = tile.get();
                foundIn = group.get();
            }
        }
    }

    if (found != nullptr)
        scrollToShowArea (found->getBounds() + foundIn->getPosition());
}

void EffectsScrollView::paint (juce::Graphics& g)
{
    background.draw (g, getLocalBounds());
}

void EffectsScrollView::resized()
{
    // The base class lays out first. The content then gets the view's height and the width its
    // tiles need at that height.
    ScrollViewComponent::resized();
    setContentBounds (getLocalBounds().withWidth (content->getWidthForHeight (getHeight())));
}

void EffectsScrollView::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Turning the wheel down (a negative delta) goes on through the tiles, as a list goes
    // down: the picker opens at its first tiles, where the other way has nowhere to go. A
    // sideways wheel or swipe moves it as it moves.
    const float delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? wheel.deltaX : wheel.deltaY;
    const auto position = getViewPosition();
    // Example: a delta of -0.5 (wheel down) moves the view 100 pixels to the right, into later
    // tiles, while the y position is kept.
    setViewPosition (position.x - (int) (delta * wheelStep), position.y);
}

void EffectsScrollView::visibleAreaChanged (ScrollViewComponent*, juce::Rectangle<int> area)
{
    // The visible area is in content coordinates; subtracting the group's x converts it to the
    // group's own coordinates.
    for (auto& group : content->getGroups())
        group->showTitleOver (area.getX() - group->getX(), area.getWidth());
}

void EffectsScrollView::contentClicked (ScrollViewComponent*, juce::Point<float> position)
{
    for (const auto& group : content->getGroups())
    {
        // The click is moved from content coordinates into the group's coordinates before it is
        // tested against the tile bounds.
        const auto local = position - group->getPosition().toFloat();
        for (const auto& tile : group->getTiles())
        {
            if (tile->getBounds().toFloat().contains (local))
            {
                const int type = tile->getType();
                listeners.call ([type] (Listener& l) { l.effectChosen (type); });
                // Tiles do not overlap, so the first hit is the only one. A click outside every
                // tile, such as on the title, calls no listener.
                return;
            }
        }
    }
}
