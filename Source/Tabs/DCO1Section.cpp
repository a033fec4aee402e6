/*
 * Builds the OSC 1 section: eleven controls, each bound to one synth parameter when the parent
 * chain changes, and three text-sizing groups that pair each caption, button and box with its
 * shorter forms. It also supplies grid layouts for levels 0 and 2; level 1 gets only what
 * makeGridWithHeader gives. The nested WaveformButton paints its face and then an icon tinted with
 * the button's text colour for the current toggle state. Both tinted icons are rebuilt whenever
 * the colours change. The four faders are registered as child elements and listeners in the
 * constructor and unregistered in the destructor.
 */
#include "Tabs/DCO1Section.h"

#include "Models/Bindings.h"
#include "Models/ValueNames.h"
#include "Tabs/SectionOptions.h"
#include "UI/LayoutHelpers.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

DCO1Section::WaveformButton::WaveformButton (const void* iconData, int iconSizeToUse) : iconSize (iconSizeToUse)
{
    setIcon (iconData, iconSize);
    // Called here so both tinted icons exist before the first paint. Inside this constructor the
    // call resolves to WaveformButton's own colourChanged.
    colourChanged();
}

const LazyPicture& DCO1Section::WaveformButton::getIconForState() const noexcept
{
    // The toggle state XOR invert picks the face. On and not inverted gives the on-face icon; on
    // and inverted gives the off-face one.
    return getToggleState() != getInvert() ? onFaceIcon : offFaceIcon;
}

void DCO1Section::WaveformButton::paintButton (juce::Graphics& g, bool, bool)
{
    // The face is drawn first so the icon lies over it.
    getImageForState().draw (g, getLocalBounds());

    const auto& icon = getIconForState();
    if (! icon.isValid())
        return;

    // The button bounds are shrunk around their centre by the icon scale (0.9). The target is then
    // fitted to the icon's width-to-height ratio, so stretchToFit below cannot distort it.
    const auto area = scaleAroundCentre (getLocalBounds(), getIconScale(), getIconScale());
    const auto target = fitRectangleToAspectRatio ((float) icon.getWidth() / (float) icon.getHeight(), area);
    const auto image = icon.drawnAt (g, target);
    if (image.isValid())
        g.drawImageWithin (image, target.getX(), target.getY(), target.getWidth(), target.getHeight(),
                           juce::RectanglePlacement::stretchToFit, false);
}

void DCO1Section::WaveformButton::colourChanged()
{
    // Tinted when drawn, at the size drawn.
    const auto tinted = [this] (int colourId) {
        const auto& icon = getIconPicture();
        // With no icon data, a size of 0 is passed instead of iconSize.
        return LazyPicture (icon.getData(), icon.getData() != nullptr ? iconSize : 0, findColour (colourId));
    };
    offFaceIcon = tinted (juce::TextButton::textColourOffId);
    onFaceIcon = tinted (juce::TextButton::textColourOnId);
    // The base class updates its own colours, then the repaint shows the new icons.
    StandardButton::colourChanged();
    repaint();
}

DCO1Section::DCO1Section()
    : SectionComponent ("OSC 1"),
      sawtoothButton (BinaryData::icon_sawtooth_png, BinaryData::icon_sawtooth_pngSize),
      squareButton (BinaryData::icon_square_png, BinaryData::icon_square_pngSize)
{
    pitchModSourceBox.setOptions (toStringArray (oscPitchModSourceNames()));
    pulseWidthSourceBox.setOptions (toStringArray (oscModSourceNames()));
    rangeSelector.setOptions (oscRangeNames());
    targetSelector.setOptions (oscPitchModTargetNames(), { "1+2", "1" });

    sawtoothButton.setIconScale (iconScale);
    squareButton.setIconScale (iconScale);
    // The range selector puts its button to the left at every level here.
    rangeSelector.arrangement = ScreenSelectorControl::buttonLeft;

    for (auto* child : std::initializer_list<juce::Component*> { &pitchModFader, &pulseWidthFader, &aftertouchFader,
                                                                 &modWheelFader, &pitchModSourceBox, &pulseWidthSourceBox,
                                                                 &syncButton, &squareButton, &sawtoothButton,
                                                                 &rangeSelector, &targetSelector })
        addAndMakeVisible (child);

    // At level 0 these two faders lie horizontally, matching the 2-by-1 cells the level 0 layout
    // gives them.
    aftertouchFader.setOrientationForLevel (Vesk12Slider::horizontal, 0);
    modWheelFader.setOrientationForLevel (Vesk12Slider::horizontal, 0);

    for (auto* fader : { &pitchModFader, &pulseWidthFader, &aftertouchFader, &modWheelFader })
    {
        // Each fader is added as a child element and listener; the destructor removes the
        // listeners.
        addChildElement (fader);
        addListener (fader);
    }
}

DCO1Section::~DCO1Section()
{
    // Bindings go first, while the faders are still registered as listeners.
    bindings.clear();
    for (auto* fader : { &pitchModFader, &pulseWidthFader, &aftertouchFader, &modWheelFader })
        removeListener (fader);
}

void DCO1Section::parentHierarchyChanged()
{
    SectionComponent::parentHierarchyChanged();

    auto* synth = Vesk12Synth::getInstance();
    // Without a synth instance, bindings is left untouched here.
    if (synth == nullptr)
        return;

    // A complete new set first; assigning it lets the previous one unregister.
    std::vector<std::shared_ptr<Binding>> made;
    // The first argument is the synth parameter number; the template argument is the value type
    // the control is bound with.
    made.push_back (synth->bindControl<unsigned char> (21, &pitchModFader));
    made.push_back (synth->bindControl<unsigned char> (25, &pulseWidthFader));
    made.push_back (synth->bindControl<unsigned char> (23, &aftertouchFader));
    made.push_back (synth->bindControl<unsigned char> (24, &modWheelFader));
    made.push_back (synth->bindControl<int> (22, &pitchModSourceBox));
    made.push_back (synth->bindControl<int> (16, &pulseWidthSourceBox));
    made.push_back (synth->bindButton (20, &syncButton));
    made.push_back (synth->bindButton (18, &squareButton));
    made.push_back (synth->bindButton (19, &sawtoothButton));
    made.push_back (synth->bindControl<int> (14, &rangeSelector));
    made.push_back (synth->bindControl<int> (38, &targetSelector));
    // The old set is released only after the new one is complete.
    bindings = std::move (made);
}

TextSizingGroup<juce::Label> DCO1Section::getCaptionSizingGroup()
{
    TextSizingGroup<juce::Label> group;
    // Each StringArray lists the long text first, then shorter forms.
    group.add (pitchModFader.getTitleLabel().get(), juce::StringArray { "PITCH MOD", "P. MOD" });
    group.add (pulseWidthFader.getTitleLabel().get(), juce::StringArray { "PWM" });
    // The two modulation routes read alike: a short form beside a long one looks like
    // another kind of control.
    group.addAlike ({ { aftertouchFader.getTitleLabel().get(), { "AFT > P.MOD", "AF>P.MD", "A > P" } },
                      { modWheelFader.getTitleLabel().get(), { "MOD > P.MOD", "MD>P.MD", "M > P" } } });
    return group;
}

TextSizingGroup<VeskButton> DCO1Section::getButtonSizingGroup()
{
    TextSizingGroup<VeskButton> group;
    group.add (&syncButton, "SYNC");
    group.add (&rangeSelector.getButton(), juce::StringArray { "RANGE", "RNG" });
    group.add (&targetSelector.getButton(), "P.MOD MODE");
    return group;
}

TextSizingGroup<DropDownBox> DCO1Section::getDropDownSizingGroup()
{
    TextSizingGroup<DropDownBox> group;
    group.add (&pitchModSourceBox, juce::StringArray { "P.MOD SOURCE", "P.MOD SRC" });
    group.add (&pulseWidthSourceBox, juce::StringArray { "PWM SOURCE", "PWM SRC" });
    return group;
}

GridLayout::Size DCO1Section::getSizeForLevelOfDetail (int level) const
{
    // Sizes are columns by rows and match the layouts' extents. At level 0 the widest control ends
    // at column 5 + 1 = 6 and the lowest at row 1 + 4 = 5. At level 2 they end at 10 + 2 = 12 and
    // 1 + 10 = 11. Any other level returns a default Size.
    switch (level)
    {
        case 0: return { 6, 5 };
        case 1: return { 10, 8 };
        case 2: return { 12, 11 };
        default: return {};
    }
}

GridLayout DCO1Section::getGridLayoutForLevelOfDetail (int level)
{
    auto layout = makeGridWithHeader (level);
    const float p = controlPadding;
    // At level 0 all controls start from row 1, below the header. The target selector uses
    // compactButtonPadding instead of the usual padding.
    if (level == 0)
        layout.add (pitchModFader, 0, 1, 1, 4, p, pulseWidthFader, 5, 1, 1, 4, p, aftertouchFader, 1, 3, 2, 1, p,
                    modWheelFader, 1, 4, 2, 1, p, pitchModSourceBox, 1, 2, 2, 1, p, pulseWidthSourceBox, 3, 3, 2, 1, p,
                    syncButton, 4, 1, 1, 1, p, squareButton, 4, 2, 1, 1, p, sawtoothButton, 3, 2, 1, 1, p, rangeSelector, 1,
                    1, 2, 1, p, targetSelector, 3, 4, 2, 1, compactButtonPadding);
    else if (level == 2)
        layout.add (pitchModFader, 0, 1, 2, 10, p, pulseWidthFader, 10, 1, 2, 10, p, aftertouchFader, 2, 3, 2, 8, p,
                    modWheelFader, 4, 3, 2, 8, p, pitchModSourceBox, 2, 1, 4, 2, p, pulseWidthSourceBox, 6, 7, 4, 2, p,
                    syncButton, 6, 3, 2, 2, p, squareButton, 8, 5, 2, 2, p, sawtoothButton, 6, 5, 2, 2, p, rangeSelector, 6,
                    1, 4, 2, p, targetSelector, 6, 9, 4, 2, p);
    // At level 1 no controls are added, so only the header grid is returned.
    return layout;
}
