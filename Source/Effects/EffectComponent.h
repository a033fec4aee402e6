#pragma once

#include "Effects/EffectModel.h"
#include "Models/Binding.h"
#include "UI/LayoutHelpers.h"
#include "UI/Vesk12ImageFader.h"
#include "UI/Vesk12ImageRotary.h"
#include "UI/VeskImageComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** The base of every effect panel: the panel of one effect type for one slot. It knows its
    model and slot, turns effect parameter indices into synth parameter numbers, and binds a
    list of controls to the slot's parameters. Panels are laid out at half the pixel size of
    their background picture (their ideal size).

    Message thread only. */
class SliderBackgroundLabel;

class EffectComponent : public juce::Component
{
public:
    /** The font of the panels' value texts: a number's digits must be legible at the size a
        panel shows in the window at its opening size, where a panel is barely scaled. */
    static constexpr float valueFontHeight = 13.0f;

    /** The rotary every panel derives its knobs from: value label on top, and the control
        flag 1 that marks a control of an effect panel. */
    class Rotary : public Vesk12ImageRotary
    {
    public:
        Rotary();
        ~Rotary() override = default;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Rotary)
    };

    /** The fader every panel derives its faders from; as the rotary. */
    class Fader : public Vesk12ImageFader
    {
    public:
        Fader();
        ~Fader() override = default;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Fader)
    };

    /** The model is not owned (the catalogue's constant data); a null model is type 0's. */
    EffectComponent (const EffectModel* model, int slot);
    ~EffectComponent() override;

    /** Half the background picture's width and height. */
    virtual int getIdealWidth() = 0;
    virtual int getIdealHeight() = 0;

    /** One page unless a panel has two pages of controls. */
    virtual int getNumPages();
    /** Shows a page of controls; a page outside 0 to getNumPages() - 1 is limited to that
        range. Does nothing on a one-page panel. */
    virtual void setPage (int page);
    virtual int getPage();

    const EffectModel& getModel() const noexcept { return *model; }
    int getSlot() const noexcept { return slot; }

    /** The synth parameter of effect parameter index of this panel's slot (a slot outside 0
        to 3 addresses slot 0). The index is limited to 0 to 11, so a number never reaches
        the next slot's type or parameters. */
    int getParameterNumber (int index) const noexcept;

    /** Range 0 to the positions of parameter index minus 1, step 1, and that parameter's
        value text. A parameter the model does not have gives the range 0 to 0 and plain
        numbers. */
    static void configureRotary (Vesk12Slider& rotary, const EffectModel& model, int index);
    static void configureFader (Vesk12Slider& fader, const EffectModel& model, int index);

    /** A value label in the panels' value font. */
    static std::shared_ptr<SliderBackgroundLabel> makeValueLabel();

    /** The outline of a rectangle with rounded corners, corner size and line thickness both
        equal to size. */
    static void drawRoundedOutline (juce::Graphics& g, juce::Rectangle<float> area, float size);
    /** Every rectangle of the list less the margins. */
    static RectangleList trimRectangles (const RectangleList& rectangles, int top, int bottom, int left, int right);
    /** Image i gets rectangle i, for the first four at most and as many as both hold. */
    static void applyRectanglesToImages (const RectangleList& rectangles, const std::vector<VeskImageComponent*>& images);

protected:
    /** Drops every binding (each unregisters itself), then binds control k to effect
        parameter order[k] of the slot (order empty: k itself). Controls beyond the order
        stay unbound. Nothing is bound while no synth model exists. */
    void bindControls (const std::vector<Vesk12Control<unsigned char>*>& controls, const std::vector<int>& order = {});
    /** As above for a panel's own list of knobs: knob k edits effect parameter k. */
    template <typename Control>
    void bindControls (const std::vector<std::shared_ptr<Control>>& owned)
    {
        std::vector<Vesk12Control<unsigned char>*> controls;
        for (const auto& control : owned)
            controls.push_back (control.get());
        bindControls (controls);
    }
    /** Adds a callback on effect parameter index of the slot to the bindings. */
    void bindParameterCallback (int index, std::function<void (std::uint16_t)> callback);
    /** Adds a binding the panel made itself (a button's, say) to the panel's bindings. */
    void addBinding (std::shared_ptr<Binding> binding);
    void clearBindings();
    const std::vector<std::shared_ptr<Binding>>& getBindings() const noexcept { return bindings; }

    /** Makes a knob of a row a child, the knob of effect parameter index, its value label
        labelGap pixels above it on the usual label background. */
    void addLabelledRotary (Vesk12Slider& rotary, int index, int labelGap);
    /** Sizes a knob set up by addLabelledRotary to width by its control length plus its
        label, and places it so that its control's centre falls on the point (halves round
        down). */
    static void placeLabelledRotary (Vesk12Slider& rotary, juce::Point<float> knobCentre, int width, int controlLength);

    /** The page clamped to 0 to getNumPages() - 1. */
    int limitPage (int page);

private:
    const EffectModel* model;
    int slot;
    std::vector<std::shared_ptr<Binding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectComponent)
};
