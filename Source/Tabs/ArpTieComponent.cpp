/*
 * Shows one tie button per arpeggiator step, with a link image between neighbouring buttons, and
 * keeps both in step with the instrument's gate and pattern-length parameters. The constructor
 * binds one callback to each step's gate and one to the length; the callbacks feed gateChanged and
 * setPatternLength, which set the toggle states, fade and disable steps, and show links through
 * isLinkShown. A click reads the current gate and writes the other side of the tie threshold back
 * to the instrument. That write comes back through the gate binding to change the button. Layout
 * is a static pure function, so resized only applies its rectangles and font.
 */
#include "Tabs/ArpTieComponent.h"

#include "Models/Bindings.h"
#include "UI/FittedFont.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

ArpTieComponent::TieButton::TieButton()
{
    // The same inset goes to all four sides of each of the four pictures.
    constexpr int i = pictureInset;
    setImages (makeResizableImage (BinaryData::arp_tie_selected_png, BinaryData::arp_tie_selected_pngSize, i, i, i, i),
               makeResizableImage (BinaryData::arp_tie_selected_pressed_png, BinaryData::arp_tie_selected_pressed_pngSize, i, i, i, i),
               makeResizableImage (BinaryData::arp_tie_unselected_png, BinaryData::arp_tie_unselected_pngSize, i, i, i, i),
               makeResizableImage (BinaryData::arp_tie_unselected_pressed_png, BinaryData::arp_tie_unselected_pressed_pngSize, i, i, i, i));
    // Black numbers in both states, since the on and off pictures carry the difference.
    setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    // The state follows the step's gate from the instrument, never the click itself.
    setClickingTogglesState (false);
}

//==============================================================================
ArpTieComponent::Layout ArpTieComponent::computeLayout (juce::Rectangle<int> bounds, int left, int right, int count)
{
    Layout layout;
    const auto area = bounds.withLeft (left).withRight (right);
    // A negative count is clamped to 0, which gives no columns, no links and no font.
    layout.buttons = columnsScaled (area, (size_t) juce::jmax (0, count), 1.0f);

    // Only buttons that are laid out get a link, so with 8 columns links 0 to 7 get bounds and the
    // rest keep their old ones.
    for (size_t i = 0; i < (size_t) linkCount && i < layout.buttons.size(); ++i)
    {
        const auto& button = layout.buttons[i];
        // For example, a 40-pixel-high button gives a margin of 6, so a link is 28 high.
        const int margin = (int) ((float) button.getHeight() * linkMargin);
        layout.links.push_back (button.translated (button.getWidth() / 2, 0).withTrimmedTop (margin).withTrimmedBottom (margin));
    }

    if (! layout.buttons.empty())
    {
        // The columns differ by a pixel at most; the last is the narrowest.
        const auto textArea = juce::BorderSize<int> (VeskButton::defaultTextInset).subtractedFrom (layout.buttons.back());
        // The font may be no taller than the text area. With a 5-pixel-high area, 5 is under the
        // 7-pixel floor and numberFont stays 0.
        const float tallest = juce::jmin (numberFontHeight, (float) textArea.getHeight());
        // No number fits a button without room for text (one not laid out yet): measuring
        // the numbers would not change that.
        if (textArea.getWidth() > 0 && tallest >= smallestNumberFontHeight)
            layout.numberFont = fittedFontHeight (widestNumber(), textArea.getWidth(), tallest, smallestNumberFontHeight);
    }

    return layout;
}

juce::String ArpTieComponent::widestNumber()
{
    // Each number is measured at the full font height, and the first of equally wide numbers is
    // kept. The empty start string measures 0, so "1" is taken first.
    const juce::Font font (numberFontHeight);
    juce::String widest;
    for (int i = 1; i <= buttonCount; ++i)
        if (font.getStringWidthFloat (juce::String (i)) > font.getStringWidthFloat (widest))
            widest = juce::String (i);
    return widest;
}

bool ArpTieComponent::isLinkShown (int step, std::uint8_t gate, std::uint16_t lengthValue) noexcept
{
    // lengthValue is the length minus 1. With a length of 8 (value 7), steps 0 to 6 can show a
    // link and step 7 cannot.
    return step >= 0 && step < linkCount && gate >= tiedGate && step < (int) lengthValue;
}

ArpTieComponent::ArpTieComponent()
{
    constexpr int linkSide = 12;
    constexpr int linkEnd = 32;

    for (auto& link : links)
    {
        link.setImage (BinaryData::arp_tie_link_png, BinaryData::arp_tie_link_pngSize, linkSide, linkSide, linkEnd, linkEnd);
        // A link overlaps the halves of two buttons, so it must let clicks through to them.
        link.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (link);
    }

    for (int i = 0; i < buttonCount; ++i)
    {
        auto& button = buttons[(size_t) i];
        button.setIndex ((std::uint64_t) i);
        button.setButtonText (juce::String (i + 1));
        button.addListener (this);
        addAndMakeVisible (button);
    }

    // Shows all 32 and runs the first layout. The edges are still 0 until setHorizontalExtent is
    // called.
    setActiveButtonCount (buttonCount);

    if (auto* synth = Vesk12Synth::getInstance())
    {
        for (int i = 0; i < buttonCount; ++i)
            bindings.push_back (synth->bindCallback (firstGateParameter + i, [this, i] (std::uint16_t gate) { gateChanged (i, gate); }));
        bindings.push_back (synth->bindCallback (patternLengthParameter, [this] (std::uint16_t value) { setPatternLength (value); }));
    }
}

ArpTieComponent::~ArpTieComponent()
{
    // The bindings are released before anything else, as their callbacks write to the buttons and
    // links.
    bindings.clear();
    for (auto& button : buttons)
        button.removeListener (this);
}

void ArpTieComponent::setHorizontalExtent (int left, int right)
{
    leftEdge = left;
    rightEdge = right;
    resized();
}

void ArpTieComponent::setActiveButtonCount (int count)
{
    activeButtonCount = count;
    for (int i = 0; i < buttonCount; ++i)
        buttons[(size_t) i].setVisible (i < count);
    resized();
}

void ArpTieComponent::resized()
{
    const auto layout = computeLayout (getLocalBounds(), leftEdge, rightEdge, activeButtonCount);
    for (size_t i = 0; i < layout.buttons.size() && i < buttons.size(); ++i)
    {
        buttons[i].setBounds (layout.buttons[i]);
        // With no fitting font, the buttons keep whatever font they last had.
        if (layout.numberFont > 0.0f)
            buttons[i].setFont (juce::Font (layout.numberFont));
    }

    for (size_t i = 0; i < layout.links.size(); ++i)
        links[i].setBounds (layout.links[i]);
}

void ArpTieComponent::buttonClicked (juce::Button* clicked)
{
    auto* synth = Vesk12Synth::getInstance();
    auto* button = dynamic_cast<TieButton*> (clicked);
    if (synth == nullptr || button == nullptr)
        return;

    const int step = (int) button->getIndex();
    const auto gate = synth->getParameter (firstGateParameter + step);
    const auto lengthValue = synth->getParameter (patternLengthParameter);

    // The last step of the pattern has no next step to tie to.
    if (step < (int) lengthValue)
        synth->setParameter (firstGateParameter + step, gate < tiedGate ? tiedGate : longestUntiedGate, true);
}

void ArpTieComponent::gateChanged (int step, std::uint16_t gate)
{
    if (step < 0 || step >= buttonCount)
        return;

    buttons[(size_t) step].setToggleState (gate >= tiedGate, juce::dontSendNotification);

    // The same rule as on a change of length: a tie out of the pattern's last step, or
    // beyond it, links to nothing the instrument plays.
    if (step < linkCount)
    {
        const auto* synth = Vesk12Synth::getInstance();
        // The binding passes only the gate, so the length is read here. Without an instrument the
        // length reads 0 and no link shows.
        const std::uint16_t lengthValue = synth != nullptr ? synth->getParameter (patternLengthParameter) : 0;
        // The gate is clamped before it is narrowed, so a value such as 300 still counts as tied.
        links[(size_t) step].setVisible (isLinkShown (step, (std::uint8_t) juce::jmin<std::uint16_t> (gate, 255), lengthValue));
    }
}

void ArpTieComponent::setPatternLength (std::uint16_t value)
{
    const auto* synth = Vesk12Synth::getInstance();

    for (int i = 0; i < buttonCount; ++i)
    {
        // A value of 7 (a length of 8) leaves buttons 0 to 7 active. Inactive buttons take no
        // clicks, so buttonClicked never sees them.
        const bool active = i <= (int) value;
        auto& button = buttons[(size_t) i];
        button.setAlpha (active ? 1.0f : inactiveAlpha);
        button.setInterceptsMouseClicks (active, active);

        if (i < linkCount)
        {
            const std::uint8_t gate = synth != nullptr ? synth->getParameter (firstGateParameter + i) : 0;
            // A change of length can show or hide links without any gate changing, so each link is
            // checked again against the current gates.
            links[(size_t) i].setVisible (isLinkShown (i, gate, value));
        }
    }
}
