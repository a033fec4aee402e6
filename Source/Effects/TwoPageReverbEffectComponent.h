#pragma once

#include "Effects/EffectComponent.h"
#include "Effects/EffectPanelLayout.h"
#include "UI/SliderBackgroundLabel.h"
#include "UI/VeskImageComponent.h"

#include <functional>
#include <memory>
#include <vector>

/** The family of the large reverbs: a rack unit with six vertical faders and two pages of
    parameters. What differs between the five types (pictures, the colour of the value
    labels, when the controls are bound) is a Style; where the faders sit and which
    parameter each edits comes from EffectPanelLayout, the table their pictures are drawn
    from.

    Message thread only. */
class TwoPageReverbEffectComponent : public EffectComponent
{
public:
    static constexpr int faderCount = 6;
    static constexpr int pageCount = 2;

    struct Picture
    {
        const void* data;
        int size;
    };

    struct Style
    {
        int type;
        Picture pages[pageCount];
        bool redValueLabels;      // red value texts instead of the look-and-feel's colour
        bool bindsInConstructor;  // bound once when built and on page changes ...
        bool bindsOnParentChange; // ... or whenever the panel is put into or taken out of a parent
    };

    using FaderFactory = std::function<std::shared_ptr<EffectComponent::Fader>()>;

    TwoPageReverbEffectComponent (const Style& style, int slot, const FaderFactory& makeFader);
    ~TwoPageReverbEffectComponent() override;

    int getIdealWidth() override;
    int getIdealHeight() override;
    int getNumPages() override { return pageCount; }
    /** Pages outside 0 and 1 are limited to them. */
    void setPage (int page) override;
    int getPage() override { return page; }

    const std::vector<std::shared_ptr<EffectComponent::Fader>>& getFaders() const noexcept { return faders; }
    const VeskImageComponent& getBackground() const noexcept { return background; }

    void resized() override;
    void parentHierarchyChanged() override;

private:
    const EffectPanelLayout::Page& layoutOfPage() const;
    void updateFaderRanges();
    void updateBackgroundImage();
    void bindFaders();

    Style style;
    VeskImageComponent background;
    int page = 0;
    std::vector<std::shared_ptr<EffectComponent::Fader>> faders;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwoPageReverbEffectComponent)
};

/** "Hall Reverb". */
class HallReverbEffectComponent : public TwoPageReverbEffectComponent
{
public:
    class ReverbFader : public EffectComponent::Fader
    {
    public:
        ReverbFader();
    };

    explicit HallReverbEffectComponent (int slot);
};

/** "Rich Plate": red value texts. */
class RichPlateReverbEffectComponent : public TwoPageReverbEffectComponent
{
public:
    class ReverbFader : public EffectComponent::Fader
    {
    public:
        ReverbFader();
    };

    explicit RichPlateReverbEffectComponent (int slot);
};

/** "Ambience": red value texts; ten parameters, so page 1 shows four faders. */
class AmbienceReverbEffectComponent : public TwoPageReverbEffectComponent
{
public:
    class ReverbFader : public EffectComponent::Fader
    {
    public:
        ReverbFader();
    };

    explicit AmbienceReverbEffectComponent (int slot);
};

/** "ChamberRev". */
class ChamberReverbEffectComponent : public TwoPageReverbEffectComponent
{
public:
    class Fader : public EffectComponent::Fader
    {
    public:
        Fader();
    };

    explicit ChamberReverbEffectComponent (int slot);
};

/** "RoomRev". */
class RoomReverbEffectComponent : public TwoPageReverbEffectComponent
{
public:
    class Fader : public EffectComponent::Fader
    {
    public:
        Fader();
    };

    explicit RoomReverbEffectComponent (int slot);
};
