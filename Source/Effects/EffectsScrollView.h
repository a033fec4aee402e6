#pragma once

#include "UI/LazyPicture.h"
#include "UI/ResizableImage.h"
#include "UI/ScrollViewComponent.h"
#include "UI/SectionHeaderLabel.h"
#include "UI/SliderBackgroundLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

/** Where the tiles of a picker group go for a group height: a 30-pixel title strip, then
    as many rows as the room below it holds of tiles as high as the room, at most
    largestTileHeight, and twice as wide, filled top to bottom, then left to right; less than
    a tile's height is left below them. A group lower than its title strip has tiles of size
    0, never negative ones. Pure values. */
struct EffectPickerGroupGeometry
{
    static constexpr int titleHeight = 30;
    static constexpr int titleInset = 4;
    /** Two rows of these fill the picker of the window's opening size (1024 x 700). */
    static constexpr int largestTileHeight = 124;

    int rows = 1;
    int tileWidth = 0;
    int tileHeight = 0;
    int columns = 0;

    static EffectPickerGroupGeometry forHeight (int height, int tileCount);

    int getWidth() const noexcept { return tileWidth * columns; }
    /** Tile k's rectangle relative to the group. */
    juce::Rectangle<int> tileBounds (int k) const noexcept;
};

/** The horizontally scrolling effect picker: one group, "Effects", with a tile per effect
    type in the picker's display order. A click on a tile tells the listeners which type was
    chosen; the tile of the slot's current type is framed.

    Message thread only. Listeners are not owned. */
class EffectsScrollView : public ScrollViewComponent,
                          private ScrollViewComponent::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void effectChosen (int type) = 0;
    };

    /** How far one unit of wheel movement moves the view, in pixels: down or left goes on
        to the later tiles. */
    static constexpr float wheelStep = 200.0f;

    class EffectGroupComponent : public juce::Component
    {
    public:
        /** One tile: the type's thumbnail above its name. */
        class EffectComponent : public juce::Component
        {
        public:
            /** The type's picture, centred and scaled to fit (as a juce::ImageComponent
                draws it). It is decoded when first painted, so the picker's pictures take
                no memory until the user opens the picker; no picture paints nothing. */
            class Thumbnail : public juce::Component
            {
            public:
                explicit Thumbnail (const LazyPicture& pictureToShow);
                ~Thumbnail() override = default;

                /** The picture, decoded now if it was not yet; invalid for "None". */
                juce::Image getImage() const { return picture.get(); }
                bool isDecoded() const { return picture.isDecoded(); }

                void paint (juce::Graphics& g) override;

            private:
                LazyPicture picture;

                JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Thumbnail)
            };

            static constexpr int nameStripHeight = 20;
            static constexpr int nameStripLift = 5;
            static constexpr int thumbnailInset = 10;
            static constexpr float nameFontHeight = 16.0f;

            explicit EffectComponent (int type);
            ~EffectComponent() override = default;

            int getType() const noexcept { return type; }
            /** Repaints only when the flag changes. */
            void setSelected (bool shouldBeSelected);
            bool isSelected() const noexcept { return selected; }
            const Thumbnail& getThumbnail() const noexcept { return thumbnail; }
            const SliderBackgroundLabel& getNameLabel() const noexcept { return nameLabel; }

            void paint (juce::Graphics& g) override;
            void resized() override;

        private:
            int type;
            Thumbnail thumbnail;
            ResizableImage selectedFrame;
            SliderBackgroundLabel nameLabel;
            bool selected = false;

            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectComponent)
        };

        EffectGroupComponent (const juce::String& title, const std::vector<int>& types);
        ~EffectGroupComponent() override = default;

        int getWidthForHeight (int height) const;
        /** Keeps the title over the part of the group in view (left and width in the
            group's coordinates), so it never scrolls away while its tiles show. */
        void showTitleOver (int visibleLeft, int visibleWidth);
        const std::vector<std::shared_ptr<EffectComponent>>& getTiles() const noexcept { return tiles; }
        const SectionHeaderLabel& getTitleLabel() const noexcept { return titleLabel; }

        void resized() override;

    private:
        void placeTitle();

        SectionHeaderLabel titleLabel;
        std::vector<std::shared_ptr<EffectComponent>> tiles;
        // The part of the group in view; until told, all of it.
        std::optional<juce::Range<int>> visibleRange;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectGroupComponent)
    };

    class ContentComponent : public juce::Component
    {
    public:
        ContentComponent();
        ~ContentComponent() override = default;

        const std::vector<std::shared_ptr<EffectGroupComponent>>& getGroups() const noexcept { return groups; }
        /** The sum of the groups' widths for a height. */
        int getWidthForHeight (int height) const;

        void resized() override;

    private:
        std::vector<std::shared_ptr<EffectGroupComponent>> groups;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentComponent)
    };

    EffectsScrollView();
    ~EffectsScrollView() override;

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Frames the tile of the type alone and brings it into view with the least movement;
        a type the picker does not offer clears every frame and does not scroll. */
    void scrollToEffectType (int type);

    ContentComponent& getContent() noexcept { return *content; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

private:
    void contentClicked (ScrollViewComponent*, juce::Point<float> position) override;
    void visibleAreaChanged (ScrollViewComponent*, juce::Rectangle<int> area) override;

    ResizableImage background;
    std::shared_ptr<ContentComponent> content;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectsScrollView)
};
