#include "Tabs/PresetBlender/PresetBlenderDisplayComponent.h"

#include "Models/Continuation.h"
#include "Models/NamesInText.h"
#include "UI/LayoutHelpers.h"
#include "UI/SectionHeaderLabel.h"
#include "UI/Vesk12LookAndFeel.h"

#include <BinaryData.h>

#include <algorithm>
#include <tuple>

namespace
{
constexpr std::size_t kGridRows = 2;
constexpr std::size_t kGridColumns = 2;

/** A pad too small for its strips gives its parts no room rather than negative sizes. */
juce::Rectangle<int> atLeastEmpty (juce::Rectangle<int> r)
{
    return r.withSize (std::max (0, r.getWidth()), std::max (0, r.getHeight()));
}

/** The two labels of one strip, each inset on every side. */
std::pair<juce::Rectangle<int>, juce::Rectangle<int>> labelPair (juce::Rectangle<int> strip)
{
    const auto halves = columnsScaled (strip, 2, 1.0f);
    return { atLeastEmpty (trimRectangle (halves[0], PresetBlenderDisplayComponent::kLabelInset)),
             atLeastEmpty (trimRectangle (halves[1], PresetBlenderDisplayComponent::kLabelInset)) };
}

/** (p - start - nub / 2) / (extent - nub), held to 0..1; nothing when the nub fills the extent. */
std::optional<float> axisPosition (int p, int start, int extent, int nub)
{
    const int range = extent - nub;
    if (range <= 0)
        return std::nullopt;
    const float v = (float) (p - start - nub / 2) / (float) range;
    return std::clamp (v, 0.0f, 1.0f);
}
} // namespace

//==============================================================================
PresetBlenderDisplayComponent::Quadrant::Quadrant (std::size_t cornerNumber)
    : pictures { { { BinaryData::blend_quadrant_1_png, BinaryData::blend_quadrant_1_pngSize },
                   { BinaryData::blend_quadrant_2_png, BinaryData::blend_quadrant_2_pngSize },
                   { BinaryData::blend_quadrant_3_png, BinaryData::blend_quadrant_3_pngSize },
                   { BinaryData::blend_quadrant_4_png, BinaryData::blend_quadrant_4_pngSize } } },
      corner (cornerNumber)
{
    const auto& picture = pictures.at (corner);
    setImage (picture.first, picture.second);
    setInterceptsMouseClicks (false, false);
}

//==============================================================================
PresetBlenderDisplayComponent::Layout PresetBlenderDisplayComponent::layoutFor (juce::Rectangle<int> bounds)
{
    Layout layout;
    layout.frame = bounds;

    const auto [top, rest] = sliceTop (kLabelStripHeight, bounds, 0);
    std::tie (layout.labels[0], layout.labels[1]) = labelPair (top);

    const auto [middle, bottom] = sliceBottom (kLabelStripHeight, rest, 0);
    std::tie (layout.labels[2], layout.labels[3]) = labelPair (bottom);

    layout.area = atLeastEmpty (middle);
    const auto cells = gridCells (layout.area, kGridRows, kGridColumns, 1.0f, 1.0f);
    for (std::size_t k = 0; k < kCornerCount && k < cells.size(); ++k)
        layout.quadrants[k] = cells[k];
    return layout;
}

juce::String PresetBlenderDisplayComponent::hintFor (const std::array<CornerNeed, kCornerCount>& needs)
{
    const auto cornersNeeding = [&needs] (CornerNeed need) {
        juce::StringArray numbers;
        for (std::size_t k = 0; k < kCornerCount; ++k)
            if (needs[k] == need)
                numbers.add (juce::String ((int) k + 1));
        return numbers;
    };
    // "1", "1 and 2", "1, 3 and 4"
    const auto listed = [] (juce::StringArray numbers) {
        if (numbers.size() < 2)
            return numbers.joinIntoString ({});
        const auto last = numbers[numbers.size() - 1];
        numbers.remove (numbers.size() - 1);
        return numbers.joinIntoString (", ") + " and " + last;
    };

    // One clause per need, what the user can do first; "to blend" ends the first clause when
    // it says what to do or wait for.
    struct Clause
    {
        juce::String text;
        bool takesPurpose;
    };
    std::vector<Clause> clauses;
    if (const auto numbers = cornersNeeding (CornerNeed::preset); numbers.size() == (int) kCornerCount)
        clauses.push_back ({ "put a preset on every corner", true });
    else if (! numbers.isEmpty())
        clauses.push_back ({ "put a preset on corner" + juce::String (numbers.size() > 1 ? "s " : " ") + listed (numbers), true });
    if (const auto numbers = cornersNeeding (CornerNeed::readable); ! numbers.isEmpty())
        clauses.push_back ({ (numbers.size() > 1 ? "the presets of corners " : "the preset of corner ") + listed (numbers) + " could not be read",
                             false });
    if (const auto numbers = cornersNeeding (CornerNeed::link); ! numbers.isEmpty())
        clauses.push_back ({ (numbers.size() > 1 ? "corners " : "corner ") + listed (numbers) + (numbers.size() > 1 ? " wait" : " waits")
                                 + " for the instrument's link",
                             true });
    if (const auto numbers = cornersNeeding (CornerNeed::arrival); ! numbers.isEmpty())
        clauses.push_back ({ (numbers.size() > 1 ? "the presets of corners " : "the preset of corner ") + listed (numbers)
                                 + (numbers.size() > 1 ? " are on their way" : " is on its way"),
                             false });

    juce::String hint;
    for (std::size_t i = 0; i < clauses.size(); ++i)
    {
        const auto& clause = clauses[i];
        if (i == 0)
            hint = clause.text.substring (0, 1).toUpperCase() + clause.text.substring (1) + (clause.takesPurpose ? " to blend" : "");
        else
            hint << "; " << clause.text;
    }
    return hint;
}

juce::Rectangle<int> PresetBlenderDisplayComponent::hintBoundsFor (juce::Rectangle<int> area, const juce::String& text)
{
    const int width = std::max (0, std::min (kHintMaximumWidth, area.getWidth() - 2 * kHintMargin));
    const int textWidth = std::max (0, width - 2 * kHintPadding);
    // Wrapped as the label will draw it, so the picture holds every line.
    const auto layout = Vesk12LookAndFeel::layOutText (text, juce::Font (kHintFontHeight), { 0, 0, textWidth, 0 });
    const int lines = std::max (1, (int) layout.lines.size());
    const int height = std::min (area.getHeight(), lines * (int) kHintFontHeight + 2 * kHintPadding);
    return juce::Rectangle<int> (width, height).withCentre (area.getCentre());
}

juce::String PresetBlenderDisplayComponent::fittedCornerName (const juce::String& name, const juce::Font& font,
                                                              juce::Rectangle<int> area)
{
    // A name that draws nothing is shown so that the corner is seen to hold one.
    if (names_in_text::drawsNothing (name))
        return area.isEmpty() || name.isEmpty() ? names_in_text::shown (name)
                                                : SectionHeaderLabel::shortenedToFit (names_in_text::shown (name), font, area);

    // One blank between words, as a label lays them out: a button keeps repeated blanks,
    // which would make the fitted name wider than it was measured.
    juce::StringArray words;
    words.addTokens (name, " \t\r\n", {});
    words.removeEmptyStrings (true);
    const auto single = words.joinIntoString (" ");
    return area.isEmpty() ? single : SectionHeaderLabel::shortenedToFit (single, font, area);
}

std::optional<juce::Point<float>> PresetBlenderDisplayComponent::positionAt (juce::Point<int> point,
                                                                            juce::Rectangle<int> area, int nubW,
                                                                            int nubH)
{
    const auto x = axisPosition (point.x, area.getX(), area.getWidth(), nubW);
    const auto y = axisPosition (point.y, area.getY(), area.getHeight(), nubH);
    if (! x || ! y)
        return std::nullopt;
    return juce::Point<float> (*x, *y);
}

juce::Rectangle<int> PresetBlenderDisplayComponent::nubBoundsFor (juce::Point<float> p, juce::Rectangle<int> area,
                                                                   int nubW, int nubH)
{
    // A pad with no room keeps the nub at the area's corner instead of outside it.
    const int rangeX = std::max (0, area.getWidth() - nubW);
    const int rangeY = std::max (0, area.getHeight() - nubH);
    return { area.getX() + (int) (p.x * (float) rangeX), area.getY() + (int) (p.y * (float) rangeY), nubW, nubH };
}

//==============================================================================
PresetBlenderDisplayComponent::PresetBlenderDisplayComponent()
{
    frame.setImage (BinaryData::blend_pad_frame_png, BinaryData::blend_pad_frame_pngSize, kFrameInsetLeft,
                    kFrameInsetRight, kFrameInsetTop, kFrameInsetBottom);
    frame.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (frame);

    const auto labelPicture = makeResizableImage (BinaryData::blend_label_png, BinaryData::blend_label_pngSize,
                                                  kLabelPictureInset, kLabelPictureInset, kLabelPictureInset,
                                                  kLabelPictureInset);
    for (std::size_t k = 0; k < kCornerCount; ++k)
    {
        auto quadrant = std::make_shared<Quadrant> (k);
        addAndMakeVisible (*quadrant);
        quadrants.push_back (quadrant);

        auto label = std::make_shared<ResizableImageLabel>();
        label->setFont (juce::Font (kLabelFontHeight));
        label->setBackgroundImage (labelPicture);
        // A press on a label is not a press on the pad.
        label->setInterceptsMouseClicks (true, false);
        addAndMakeVisible (*label);
        labels.push_back (label);
    }

    nub.setImage (BinaryData::blend_nub_png, BinaryData::blend_nub_pngSize);
    nub.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (nub);

    // Over the nub, so a press never hides it; presses go through to the pad.
    hint.setFont (juce::Font (kHintFontHeight));
    hint.setBorderSize (juce::BorderSize<int> (kHintPadding));
    hint.setBackgroundImage (labelPicture);
    hint.setInterceptsMouseClicks (false, false);
    addChildComponent (hint);
}

PresetBlenderDisplayComponent::~PresetBlenderDisplayComponent() = default;

void PresetBlenderDisplayComponent::setQuadrantLabelWhenReady (std::future<std::string> name, std::size_t corner)
{
    if (corner >= kCornerCount)
        return;

    const auto generation = ++labelGenerations[corner];
    juce::Component::SafePointer<PresetBlenderDisplayComponent> pad (this);
    Continuation::then<std::string> (
        std::move (name),
        [pad, corner, generation] (std::string value) {
            // The pad may be gone, or the corner may have been given another preset since.
            if (pad == nullptr || pad->labelGenerations[corner] != generation)
                return;
            pad->names[corner] = juce::String::fromUTF8 (value.data(), (int) value.size());
            pad->showName (corner);
        },
        [pad, corner, generation] {
            // A name that cannot be read is not guessed: the label names nothing rather than
            // what the corner held before.
            if (pad == nullptr || pad->labelGenerations[corner] != generation)
                return;
            pad->names[corner].clear();
            pad->showName (corner);
        },
        Continuation::deliverOnMessageThread);
}

void PresetBlenderDisplayComponent::setQuadrantLabel (const juce::String& text, std::size_t corner)
{
    if (corner >= kCornerCount)
        return;

    ++labelGenerations[corner];
    names[corner] = text;
    showName (corner);
}

void PresetBlenderDisplayComponent::showName (std::size_t corner)
{
    auto& label = *labels[corner];
    // Kept clear of the picture's rim at both sides, as a shortened header is.
    const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds())
                              .reduced (SectionHeaderLabel::shortenedTextMargin, 0);
    label.setText (fittedCornerName (names[corner], label.getLookAndFeel().getLabelFont (label), textArea),
                   juce::dontSendNotification);
}

void PresetBlenderDisplayComponent::setCornerNeed (std::size_t corner, CornerNeed need)
{
    if (corner >= kCornerCount)
        return;

    quadrants[corner]->setAlpha (need != CornerNeed::nothing ? kEmptyCornerAlpha : 1.0f);
    cornerNeeds[corner] = need;
    showHint();
}

void PresetBlenderDisplayComponent::showHint()
{
    const auto text = hintFor (cornerNeeds);
    hint.setText (text, juce::dontSendNotification);
    hint.setBounds (hintBoundsFor (area, text));
    hint.setVisible (text.isNotEmpty());
}

//==============================================================================
void PresetBlenderDisplayComponent::resized()
{
    const auto layout = layoutFor (getLocalBounds());
    frame.setBounds (layout.frame);
    for (std::size_t k = 0; k < kCornerCount; ++k)
    {
        labels[k]->setBounds (layout.labels[k]);
        showName (k);
        quadrants[k]->setBounds (layout.quadrants[k]);
    }
    area = layout.area;
    placeNub();
    hint.setBounds (hintBoundsFor (area, hint.getText()));
}

void PresetBlenderDisplayComponent::placeNub()
{
    nub.setBounds (nubBoundsFor (position, area, nubWidth, nubHeight));
}

bool PresetBlenderDisplayComponent::follow (const juce::MouseEvent& event)
{
    const auto p = positionAt (event.getPosition(), area, nubWidth, nubHeight);
    if (! p)
        return false;
    position = *p;
    placeNub();
    return true;
}

void PresetBlenderDisplayComponent::mouseDown (const juce::MouseEvent& event)
{
    if (! follow (event))
        return; // too small to blend on

    held = true;
    listeners.call ([this] (Listener& l) { l.blendStarted (this, position); });
}

void PresetBlenderDisplayComponent::mouseDrag (const juce::MouseEvent& event)
{
    if (held && follow (event))
        listeners.call ([this] (Listener& l) { l.blendMoved (this, position); });
}

void PresetBlenderDisplayComponent::mouseUp (const juce::MouseEvent& event)
{
    if (! held)
        return;

    // The release is handed on where it moved the nub: the puck shows the blend the last
    // step sent, wherever the drag's last events were lost (to a box that opened, say).
    held = false;
    const auto before = position;
    if (follow (event) && position != before)
        listeners.call ([this] (Listener& l) { l.blendMoved (this, position); });
    listeners.call ([this] (Listener& l) { l.blendEnded (this); });
}
