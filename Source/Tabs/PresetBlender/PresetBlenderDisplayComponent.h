#pragma once

#include "UI/ResizableImageComponent.h"
#include "UI/ResizableImageLabel.h"
#include "UI/VeskImageComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/** The blend pad: four numbered quadrants in a frame, a label over each corner and a nub
    that follows the pointer. It turns presses and drags into positions 0..1 (x to the
    right, y downward) for its listeners; it blends nothing itself. Message thread only. */
class PresetBlenderDisplayComponent : public juce::Component
{
public:
    static constexpr std::size_t kCornerCount = 4;
    static constexpr int kNubSize = 60;
    static constexpr int kLabelStripHeight = 30;
    static constexpr int kLabelInset = 2;
    static constexpr float kLabelFontHeight = 16.0f;
    static constexpr int kLabelPictureInset = 16;
    static constexpr int kFrameInsetLeft = 40, kFrameInsetRight = 40, kFrameInsetTop = 56, kFrameInsetBottom = 40;
    /** How strongly a quadrant whose corner lacks its program is drawn. */
    static constexpr float kEmptyCornerAlpha = 0.3f;
    /** The hint over the pad while a corner lacks its program: its font, the room around
        its text inside its picture, its widest and the least margin it keeps to the area. */
    static constexpr float kHintFontHeight = 16.0f;
    static constexpr int kHintPadding = 10;
    static constexpr int kHintMaximumWidth = 360;
    static constexpr int kHintMargin = 10;

    /** What a corner needs before the pad blends, as the hint tells it. */
    enum class CornerNeed
    {
        nothing,  // it holds its preset's program
        preset,   // it has no preset
        link,     // its preset is the instrument's, and the instrument is not linked
        arrival,  // its preset's program is on its way
        readable  // its preset's program could not be had (its bank file gone or spoiled, say)
    };

    /** Told of the presses on the pad, in pad order: started, moved any number of times,
        ended. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void blendStarted (PresetBlenderDisplayComponent* pad, juce::Point<float> position) = 0;
        virtual void blendMoved (PresetBlenderDisplayComponent* pad, juce::Point<float> position) = 0;
        virtual void blendEnded (PresetBlenderDisplayComponent* pad) = 0;
    };

    /** One corner's picture; lets mouse clicks through to the pad. */
    class Quadrant : public VeskImageComponent
    {
    public:
        explicit Quadrant (std::size_t corner);
        std::size_t getCorner() const noexcept { return corner; }

    private:
        std::array<std::pair<const void*, int>, kCornerCount> pictures;
        std::size_t corner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Quadrant)
    };

    /** Where the parts go for the pad's bounds. */
    struct Layout
    {
        juce::Rectangle<int> frame;
        std::array<juce::Rectangle<int>, kCornerCount> labels;
        juce::Rectangle<int> area;
        std::array<juce::Rectangle<int>, kCornerCount> quadrants;
    };
    static Layout layoutFor (juce::Rectangle<int> bounds);

    /** What the pad needs before it blends, for the corners that lack their program, by what
        each needs; empty when none needs anything. The corners are numbered from 1, as the
        pad shows them. */
    static juce::String hintFor (const std::array<CornerNeed, kCornerCount>& needs);
    /** The hint's bounds: centred in the area, as wide as it may be and as high as its text
        wrapped at that width needs. */
    static juce::Rectangle<int> hintBoundsFor (juce::Rectangle<int> area, const juce::String& text);

    /** The position (each coordinate held to 0..1) of a point in the pad's coordinates, or
        nothing when the area leaves the nub no room to move along an axis: such a pad
        blends nothing. */
    static std::optional<juce::Point<float>> positionAt (juce::Point<int> point, juce::Rectangle<int> area,
                                                         int nubWidth, int nubHeight);
    /** The nub's bounds for a position: its centre follows the position and it stays in the area. */
    static juce::Rectangle<int> nubBoundsFor (juce::Point<float> position, juce::Rectangle<int> area,
                                              int nubWidth, int nubHeight);

    PresetBlenderDisplayComponent();
    ~PresetBlenderDisplayComponent() override;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** The name as a corner shows it in the area: its words on one line, or, when they do
        not fit, their longest start followed by "…", as list rows and headers end a long
        name. An empty area (no layout yet) gives the whole name. */
    static juce::String fittedCornerName (const juce::String& name, const juce::Font& font, juce::Rectangle<int> area);

    /** Shows the name on the corner's label once the future delivers (on the message
        thread), unless the label was given another text meanwhile; a failure empties it.
        A name too long for the label ends in "…". */
    void setQuadrantLabelWhenReady (std::future<std::string> name, std::size_t corner);
    /** Sets the corner's label text at once, superseding a name still on its way. */
    void setQuadrantLabel (const juce::String& text, std::size_t corner);
    /** The corner's name whole, as given; the label shows it fitted. */
    const juce::String& getQuadrantName (std::size_t corner) const { return names.at (corner); }

    /** Draws the corner's quadrant faded while the corner lacks its program, and says over
        the pad what the corners still need: the pad blends only once all four have theirs. */
    void setCornerNeed (std::size_t corner, CornerNeed need);
    bool isCornerEmpty (std::size_t corner) const { return quadrants.at (corner)->getAlpha() < 1.0f; }

    int getNubSize() const noexcept { return nubWidth; }
    juce::Point<float> getBlendPosition() const noexcept { return position; }
    juce::Rectangle<int> getArea() const noexcept { return area; }
    /** True between a press that started a blend and its release. */
    bool isHeld() const noexcept { return held; }

    ResizableImageLabel& getLabel (std::size_t corner) { return *labels.at (corner); }
    Quadrant& getQuadrant (std::size_t corner) { return *quadrants.at (corner); }
    VeskImageComponent& getNub() noexcept { return nub; }
    ResizableImageLabel& getHint() noexcept { return hint; }

    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    /** Stores the event's position and moves the nub; false when the pad has no room. */
    bool follow (const juce::MouseEvent& event);
    void placeNub();
    void showHint();
    /** The corner's label shows its name fitted to the label's text area. */
    void showName (std::size_t corner);

    std::vector<std::shared_ptr<Quadrant>> quadrants;
    std::vector<std::shared_ptr<ResizableImageLabel>> labels;
    std::array<juce::String, kCornerCount> names;
    juce::Rectangle<int> area;
    VeskImageComponent nub;
    int nubWidth = kNubSize;
    int nubHeight = kNubSize;
    juce::Point<float> position;
    ResizableImageComponent frame;
    ResizableImageLabel hint;
    std::array<CornerNeed, kCornerCount> cornerNeeds {};
    juce::ListenerList<Listener> listeners;
    bool held = false;
    // Counts the texts given to each label, so a name that arrives late is dropped.
    std::array<std::uint64_t, kCornerCount> labelGenerations {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBlenderDisplayComponent)
};
