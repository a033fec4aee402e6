#pragma once

#include "Models/Binding.h"
#include "UI/GridLODComponent.h"
#include "UI/OverviewFader.h"
#include "UI/ResizableImage.h"
#include "UI/SectionHeaderLabel.h"
#include "UI/TextSizingGroup.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

class Vesk12Synth;

/** The base of every voice section of the overview page: a header label with the title,
    the section's own tiled background and frame (painted at level of detail 0 only), and a
    relayout whenever the level of detail changes. Sections place the header as the first
    cell of their grid; the base binds nothing, each section keeps its own binding list.
    Message thread only. */
class SectionComponent : public GridLODComponent
{
public:
    /** The header's padding in its grid cell, and the usual padding of a control. */
    static constexpr float headerPadding = 0.4f;
    static constexpr float fullDetailHeaderPadding = 0.1f;
    static constexpr float controlPadding = 0.2f;
    /** The padding of a compact (level 0) column of buttons whose caption's widest word
        needs the room to show in a readable font at the window's opening size. */
    static constexpr float compactButtonPadding = 0.1f;
    static constexpr int frameInset = 8;

    /** Where one control sits on a section's grid. */
    struct Cell
    {
        int column, row, columns, rows;
    };

    /** A fader's parameter and caption texts, preferred first. */
    struct FaderInfo
    {
        int parameter;
        juce::StringArray captions;
    };

    explicit SectionComponent (const juce::String& title);
    ~SectionComponent() override;

    const juce::String& getTitle() const noexcept { return title; }
    SectionHeaderLabel& getHeaderLabel() noexcept { return headerLabel; }

    /** A new group holding the header label with the title as its only text; the overview
        page merges these and fits them together, which gives every header its text. */
    TextSizingGroup<juce::Label> getTitleSizingGroup();

    /** A new group holding the captions of the section's controls with their forms, the
        preferred first; none by default. */
    virtual TextSizingGroup<juce::Label> getCaptionSizingGroup() { return {}; }

    /** Level 0 only: the tile over the local bounds, the frame over it. */
    void paint (juce::Graphics& g) override;

    /** A new level lays the section out again at once; at level 0 the section is opaque
        (the texture, all opaque, covers it). */
    void levelOfDetailChanged() override;

protected:
    /** A grid of the level's size with the header across the top row; sections add their
        controls after it. */
    GridLayout makeGridWithHeader (int level);

    /** Adds control i at cell i, padded by the fraction, for as many as both lists hold. */
    static void addCells (GridLayout& layout, const std::vector<juce::Component*>& controls, const Cell* cells,
                          std::size_t cellCount, float padding);

    /** Gives the cells of these controls, as added so far, another padding fraction. */
    static void setPadding (GridLayout& layout, std::initializer_list<const juce::Component*> controls, float padding);

    /** The grid with the header; at levels 0 and 2 control i also takes cell i of that
        level's table, with the usual padding. */
    GridLayout makeGridWithCells (int level, const std::vector<juce::Component*>& controls, const Cell* levelZeroCells,
                                  const Cell* levelTwoCells, std::size_t cellCount);

    /** The faders follow the section's level of detail and grid. The section's destructor
        must call stopFollowingLayout for them, since they may go first. */
    template <std::size_t count>
    void followLayout (std::array<OverviewFader, count>& faders)
    {
        for (auto& fader : faders)
        {
            addChildElement (&fader);
            addListener (&fader);
        }
    }

    template <std::size_t count>
    void stopFollowingLayout (std::array<OverviewFader, count>& faders)
    {
        for (auto& fader : faders)
            removeListener (&fader);
    }

    /** Binds fader i to the parameter of info[i], adding the bindings in fader order. */
    template <std::size_t count>
    static void bindFaders (Vesk12Synth& synth, std::array<OverviewFader, count>& faders,
                            const std::array<FaderInfo, count>& info, std::vector<std::shared_ptr<Binding>>& bindings)
    {
        for (std::size_t i = 0; i < count; ++i)
            bindings.push_back (bindFader (synth, faders[i], info[i].parameter));
    }

    /** Fader i's caption with the texts of info[i]. */
    template <std::size_t count>
    static TextSizingGroup<juce::Label> makeCaptionSizingGroup (std::array<OverviewFader, count>& faders,
                                                                const std::array<FaderInfo, count>& info)
    {
        TextSizingGroup<juce::Label> group;
        for (std::size_t i = 0; i < count; ++i)
            group.add (faders[i].getTitleLabel().get(), info[i].captions);
        return group;
    }

private:
    void showOpaqueness();

    static std::shared_ptr<Binding> bindFader (Vesk12Synth& synth, OverviewFader& fader, int parameter);

    SectionHeaderLabel headerLabel;
    juce::String title;
    juce::Image backgroundTexture;
    bool textureIsOpaque = false;
    ResizableImage frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionComponent)
};
