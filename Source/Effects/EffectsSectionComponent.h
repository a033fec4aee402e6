#pragma once

#include "Effects/EffectComponent.h"
#include "Effects/EffectModel.h"
#include "Effects/EffectPageSelectionButton.h"
#include "Effects/EffectsRoutingSwitcherComponent.h"
#include "Effects/EffectsScrollView.h"
#include "Models/Binding.h"
#include "Models/Vesk12ControlComponent.h"
#include "UI/GridLayout.h"
#include "UI/NavigationController.h"
#include "UI/OverviewFader.h"
#include "UI/ResizableImage.h"
#include "UI/SectionHeaderLabel.h"
#include "UI/StandardButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

/** The "Effects" page: the four effect slots as items along the bottom, above them the
    panel of the selected slot's effect type or the effect picker, and a right column with
    the routing selector, the page selector of two-page panels and the effect-mode selector.
    Slot types, gains, mixes, the routing and the effect mode are bound to the global synth
    model; without one (a page built on its own) nothing is bound and every slot reads as
    empty.

    Message thread only. The page owns its items, holder and panels. */
class EffectsSectionComponent : public NavigationController::Element,
                                private EffectsScrollView::Listener,
                                private Vesk12Control<unsigned char>::Listener
{
public:
    static constexpr int pageColumns = 16;
    static constexpr int pageRows = 20;
    static constexpr int itemColumns = 6;
    static constexpr int itemRows = 10;
    static constexpr int rightColumns = 8;
    static constexpr int rightRows = 10;
    static constexpr float labelCellInset = 0.4f;
    static constexpr float controlCellInset = 0.2f;
    static constexpr int itemMargin = 5;
    static constexpr int unselectedFrameInset = 8;
    static constexpr int selectedFrameInset = 16;
    static constexpr int fadersLevelOfDetail = 2;
    static constexpr int faderLabelSize = 20;
    /** The faders' captions grow with the faders: this share of a fader's height, from the
        captions' usual font up to the largest that stands well in their 20-pixel strip. */
    static constexpr float captionFontShare = 0.06f;
    static constexpr float largestCaptionFontHeight = 15.0f;
    static constexpr float dimmedAlpha = 0.2f;
    static constexpr int modeCount = 3;

    /** Where a panel of ideal size W x H goes in a holder: a W x H rectangle centred in the
        holder, and, when the holder is narrower or lower than that, a uniform scale about
        the holder's centre that fits it in. Panels are never enlarged; a scale that would
        collapse the panel (a holder of no size) is left out. Pure values. */
    struct PanelPlacement
    {
        juce::Rectangle<int> bounds;
        juce::AffineTransform transform;
    };
    static PanelPlacement placePanel (juce::Rectangle<int> holder, int idealWidth, int idealHeight);

    /** The font height of the "Gain" and "Mix" captions under faders of the given height. Pure. */
    static float captionFontHeightFor (int faderHeight);

    /** The largest rectangle of the picture's aspect centred in the area; a picture of no
        size has aspect 0 and gets an empty rectangle. Pure. */
    static juce::Rectangle<int> fitPicture (juce::Rectangle<int> area, int pictureWidth, int pictureHeight);

    /** A button that shows one picture stretched into the largest rectangle of its aspect;
        no face of its own (both button colours are transparent). Without a picture (an
        empty slot) it draws an outlined plus, so the way to the picker stays visible. */
    class MaximisedImageButton : public juce::TextButton
    {
    public:
        static constexpr float emptyMarkAlpha = 0.75f;
        static constexpr float emptyMarkHighlightedAlpha = 1.0f;
        static constexpr float emptyMarkLine = 2.0f;
        static constexpr float emptyMarkCorner = 6.0f;
        static constexpr float emptyMarkArmShare = 0.22f; // of the smaller side

        MaximisedImageButton();
        ~MaximisedImageButton() override = default;

        /** Shows the picture (an invalid image shows the empty mark) and lays it out again. */
        void setImage (const juce::Image& image);
        const juce::ImageComponent& getImageComponent() const noexcept { return imageComponent; }

        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void resized() override;

    private:
        juce::ImageComponent imageComponent;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MaximisedImageButton)
    };

    /** Holds the panel shown, centred at its ideal size or scaled down to fit. */
    class EffectComponentHolder : public juce::Component
    {
    public:
        EffectComponentHolder() = default;
        /** Releases the panel before the component goes. */
        ~EffectComponentHolder() override;

        /** Removes and releases the old panel, and with it the pictures no other widget
            holds; a new one (may be null) becomes a visible child and is laid out at once. */
        void setEffectComponent (std::shared_ptr<EffectComponent> panel);
        const std::shared_ptr<EffectComponent>& getEffectComponent() const noexcept { return panel; }

        void resized() override;

    private:
        std::shared_ptr<EffectComponent> panel;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectComponentHolder)
    };

    /** The effect-mode selector: "Ins", "Send" and "Bypass" for the values 0, 1 and 2, the
        button of the current mode lit, the texts in one font that fits the buttons. */
    class BypassStateControl : public Vesk12ControlComponent<unsigned char>,
                               private juce::Button::Listener
    {
    public:
        /** The buttons' font in a roomy window; smaller where the texts need it. */
        static constexpr int maximumFontHeight = 14;
        /** The least space between two buttons that have grown wider than high. */
        static constexpr int buttonGap = 6;

        BypassStateControl();
        ~BypassStateControl() override;

        StandardButton& getButton (int mode) noexcept { return buttons[(std::size_t) mode]; }

        void valueChanged() override;
        void resized() override;

    private:
        void buttonClicked (juce::Button* button) override;

        std::array<StandardButton, modeCount> buttons;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassStateControl)
    };

    /** The column right of the items: routing, page and mode selectors under their titles. */
    class RightSection : public juce::Component
    {
    public:
        RightSection();
        ~RightSection() override = default;

        EffectsRoutingSwitcherComponent& getRoutingSelector() noexcept { return routingSelector; }
        EffectPageSelectionButton& getPageSelector() noexcept { return pageSelector; }
        BypassStateControl& getModeSelector() noexcept { return modeSelector; }

        void resized() override;

    private:
        SectionHeaderLabel routingLabel;
        EffectsRoutingSwitcherComponent routingSelector { true };
        SectionHeaderLabel pageLabel;
        EffectPageSelectionButton pageSelector;
        SectionHeaderLabel modeLabel;
        BypassStateControl modeSelector;
        GridLayout grid { rightColumns, rightRows };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RightSection)
    };

    /** One slot: its type's name and thumbnail, its gain and mix faders. A click on the item
        selects the slot; a click on the thumbnail selects it and opens the picker. */
    class Item : public juce::Component,
                 private juce::Button::Listener
    {
    public:
        /** The page is not owned and outlives the item. */
        Item (int slot, EffectsSectionComponent& page, const juce::Image& texture);
        ~Item() override;

        int getSlot() const noexcept { return slot; }

        /** Shows the type's name and thumbnail; binds the mix fader to the type's mix
            parameter, or dims and releases it when the type has none. */
        void effectTypeChanged (int type);
        /** The gain fader takes clicks and shows at full strength only while active. */
        void setGainActive (bool active);
        void setSelected (bool shouldBeSelected);
        bool isSelected() const noexcept { return selected; }

        /** The synth parameter of the model's mix for this slot; 0 when it has none. */
        int getMixParameterNumber (const EffectModel& model) const noexcept;

        const SectionHeaderLabel& getTitleLabel() const noexcept { return titleLabel; }
        MaximisedImageButton& getThumbnailButton() noexcept { return thumbnail; }
        OverviewFader& getGainFader() noexcept { return gainFader; }
        OverviewFader& getMixFader() noexcept { return mixFader; }
        /** The mix binding's parameter, or -1 while the mix is unbound. */
        int getBoundMixParameter() const noexcept { return boundMixParameter; }

        void paint (juce::Graphics& g) override;
        void resized() override;
        void mouseUp (const juce::MouseEvent& event) override;

    private:
        void buttonClicked (juce::Button* button) override;

        int slot;
        juce::Image texture;
        ResizableImage unselectedFrame;
        ResizableImage selectedFrame;
        EffectsSectionComponent& page;
        GridLayout grid { itemColumns, itemRows };
        SectionHeaderLabel titleLabel;
        MaximisedImageButton thumbnail;
        bool selected = false;
        OverviewFader gainFader;
        OverviewFader mixFader;
        int boundMixParameter = -1;
        // Last: the bindings point at the faders and call back into the item.
        std::shared_ptr<Binding> typeBinding;
        std::shared_ptr<Binding> gainBinding;
        std::shared_ptr<Binding> mixBinding;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Item)
    };

    EffectsSectionComponent();
    ~EffectsSectionComponent() override;

    /** Makes a slot the current one: a slot holding an effect shows its panel, an empty slot
        shows the picker. Selecting the current slot again hides the picker when the slot
        holds an effect and shows it when the slot is empty. A slot outside 0 to 3 is
        ignored. */
    void selectSlot (int slot);
    /** Shows the picker (scrolled to the current slot's type) in place of the panel, or the
        panel in place of the picker. The holder keeps its panel while hidden. */
    void showEffectPicker (bool show);
    /** A slot's type changed, from the user or the instrument: the current slot's panel is
        made anew and shown in place of the picker, or, when the slot became empty, the
        picker takes its place; every item's gain state follows. */
    void slotEffectTypeChanged (int type, int slot);
    /** Each item's gain is active as the routing and the slots' occupancy say. */
    void updateSlotGainStates();
    /** The page selector shows for panels of two pages or more, on the panel's page. */
    void updatePageSelector();

    int getCurrentSlot() const noexcept { return currentSlot; }
    Item& getItem (int slot) noexcept { return *items[(std::size_t) slot]; }
    EffectsScrollView& getPicker() noexcept { return picker; }
    EffectComponentHolder& getHolder() noexcept { return holder; }
    RightSection& getRightSection() noexcept { return rightSection; }
    const SectionHeaderLabel& getHeaderLabel() const noexcept { return headerLabel; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

private:
    void effectChosen (int type) override;
    void controlValueChanged (Vesk12Control<unsigned char>* control, unsigned char value) override;
    void pageChosen (Vesk12Control<unsigned char>* control);
    std::shared_ptr<EffectComponent> makePanel (int type, int slot) const;

    SectionHeaderLabel headerLabel;
    EffectsScrollView picker;
    GridLayout grid { pageColumns, pageRows };
    juce::Image texture;
    int currentSlot = -1;
    EffectComponentHolder holder;
    RightSection rightSection;
    std::array<std::shared_ptr<Item>, 4> items;
    // Last: the callbacks reach the items, the holder and the right column.
    std::vector<std::shared_ptr<Binding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectsSectionComponent)
};
