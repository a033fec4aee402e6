// The pieces of the effects page: the slot items, the thumbnail button, the panel holder,
// the right column and the effect-mode selector.
#include "Effects/EffectsSectionComponent.h"

#include "Effects/EffectModels.h"
#include "Effects/EffectTypeInfo.h"
#include "Models/Bindings.h"
#include "UI/LayoutHelpers.h"
#include "UI/DrawnPictures.h"
#include "UI/SharedPictures.h"
#include "UI/TextSizingGroup.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
// Gain faders run from 0 to the parameter's own maximum, mix faders from 0 to 100; both ranges are
// set with this step in the item's constructor.
constexpr unsigned char gainRangeEnd = EffectParameterNumbers::maxGain;
constexpr unsigned char mixRangeEnd = 100;
constexpr unsigned char continuousStep = 0;

// Both flags are set together, so an inactive control takes no clicks itself or in any child, and
// shows at dimmedAlpha (0.2) rather than disappearing.
void setActive (juce::Component& control, bool active)
{
    control.setInterceptsMouseClicks (active, active);
    control.setAlpha (active ? 1.0f : EffectsSectionComponent::dimmedAlpha);
}
} // namespace

// ------------------------------------------------------------------ thumbnail button
EffectsSectionComponent::MaximisedImageButton::MaximisedImageButton()
{
    // Both colours are fully transparent, so the base TextButton paint leaves only the picture or
    // the empty mark visible.
    setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00000000));

    // Stretching does not distort, because resized gives the image component a rectangle already
    // of the picture's aspect; clicks fall through to the button.
    imageComponent.setImagePlacement (juce::RectanglePlacement::stretchToFit);
    imageComponent.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (imageComponent);
}

// The image component's bounds depend on the picture's size, and the empty mark depends on whether
// it is valid, so both layout and paint are redone.
void EffectsSectionComponent::MaximisedImageButton::setImage (const juce::Image& image)
{
    imageComponent.setImage (image);
    resized();
    repaint();
}

void EffectsSectionComponent::MaximisedImageButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // With a valid picture the child image component does the drawing, so nothing more is painted
    // here.
    juce::TextButton::paintButton (g, highlighted, down);
    if (imageComponent.getImage().isValid())
        return;

    // An empty slot has no picture, yet this button is the way back to the picker.
    const auto area = getLocalBounds().toFloat().reduced (emptyMarkLine);
    // The area is shrunk by the line width on every side, so a button 4 pixels or less across has
    // no room for the mark.
    if (area.isEmpty())
        return;

    g.setColour (juce::Colours::white.withAlpha (highlighted || down ? emptyMarkHighlightedAlpha : emptyMarkAlpha));
    g.drawRoundedRectangle (area, emptyMarkCorner, emptyMarkLine);

    // The plus scales with the button: an area of 100 x 60 gives arms of 60 x 0.22 = 13.2, a cross
    // 26.4 pixels wide.
    const float arm = juce::jmin (area.getWidth(), area.getHeight()) * emptyMarkArmShare;
    const auto centre = area.getCentre();
    g.drawLine (centre.x - arm, centre.y, centre.x + arm, centre.y, emptyMarkLine);
    g.drawLine (centre.x, centre.y - arm, centre.x, centre.y + arm, emptyMarkLine);
}

void EffectsSectionComponent::MaximisedImageButton::resized()
{
    const auto& image = imageComponent.getImage();
    // An invalid image has width and height 0, so fitPicture returns an empty rectangle; a 40 x 40
    // picture in a 120 x 60 button gets a 60 x 60 square.
    imageComponent.setBounds (fitPicture (getLocalBounds(), image.getWidth(), image.getHeight()));
}

// ------------------------------------------------------------------ panel holder
EffectsSectionComponent::EffectComponentHolder::~EffectComponentHolder()
{
    // Going through setEffectComponent removes the child and sweeps the picture caches before the
    // holder itself is destroyed.
    setEffectComponent (nullptr);
}

void EffectsSectionComponent::EffectComponentHolder::setEffectComponent (std::shared_ptr<EffectComponent> newPanel)
{
    if (panel != nullptr)
        removeChildComponent (panel.get());

    // Taken before the move, while panel still refers to the old panel.
    const bool replaced = panel != nullptr;
    panel = std::move (newPanel);

    // Panel pictures are large: those of the panel that went are freed now rather than when
    // the cache's timer comes, so a user trying type after type never holds them all.
    if (replaced)
    {
        // Runs after the holder dropped its reference, so the old panel's pictures count as unused
        // unless something else still holds them.
        SharedPictures::forgetUnused();
        DrawnPictures::sweepAfterWholePaint (*this);
    }

    if (panel != nullptr)
    {
        addAndMakeVisible (*panel);
        // The new panel gets its placement at once instead of waiting for the next layout of the
        // holder.
        resized();
    }
}

void EffectsSectionComponent::EffectComponentHolder::resized()
{
    if (panel == nullptr)
        return;

    // The panel keeps its ideal size as bounds and is shrunk only by the transform; a 400 x 300
    // holder and an 800 x 400 panel give bounds at (-200, -50) and a scale of min(0.5, 0.75) = 0.5
    // about (200, 150), showing 400 x 200.
    const auto placement = placePanel (getLocalBounds(), panel->getIdealWidth(), panel->getIdealHeight());
    panel->setTransform ({});
    panel->setBounds (placement.bounds);
    panel->setTransform (placement.transform);
}

// ------------------------------------------------------------------ effect-mode selector
EffectsSectionComponent::BypassStateControl::BypassStateControl()
    : Vesk12ControlComponent<unsigned char> (0, (unsigned char) (modeCount - 1), continuousStep)
{
    // Each button's index holds its mode, so valueChanged and buttonClicked map between buttons
    // and values without looking at positions.
    const char* texts[modeCount] = { "Ins", "Send", "Bypass" };

    for (int mode = 0; mode < modeCount; ++mode)
    {
        auto& button = buttons[(std::size_t) mode];
        button.setButtonText (texts[mode]);
        button.setIndex ((std::uint64_t) mode);
        button.addListener (this);
        addAndMakeVisible (button);
    }

    // Lights the button matching the value the control starts with.
    valueChanged();
}

EffectsSectionComponent::BypassStateControl::~BypassStateControl()
{
    for (auto& button : buttons)
        button.removeListener (this);
}

void EffectsSectionComponent::BypassStateControl::valueChanged()
{
    // Exactly one button is lit while the value stays in 0 to 2.
    for (auto& button : buttons)
        button.setToggleState ((int) button.getIndex() == (int) getValue(), juce::dontSendNotification);
}

void EffectsSectionComponent::BypassStateControl::resized()
{
    // A short window makes the squares narrower than "Bypass" in the smallest font a caption
    // may have: the buttons then grow wider than high, as far as their columns allow.
    const juce::Font smallest (legibleTextHeight);
    // The widest caption at the smallest legible font, rounded up with one spare pixel, plus the
    // button's left and right text insets.
    int captionWidth = 0;
    for (auto& button : buttons)
        captionWidth = juce::jmax (captionWidth, (int) std::ceil (smallest.getStringWidthFloat (button.getButtonText())) + 1
                                                     + button.getTextInsets().getLeftAndRight());

    const auto columns = columnsScaled (getLocalBounds(), (std::size_t) modeCount, 1.0f);
    for (std::size_t mode = 0; mode < buttons.size(); ++mode)
    {
        const auto square = centredSquare (columns[mode]);
        // A button may widen from its square up to its column less the gap; a 60-wide column, 40
        // square and 70 caption give width jlimit(40, 54, 70) = 54, while a 30 caption keeps it at
        // 40.
        const int widest = juce::jmax (square.getWidth(), columns[mode].getWidth() - buttonGap);
        buttons[mode].setBounds (square.withSizeKeepingCentre (juce::jlimit (square.getWidth(), widest, captionWidth),
                                                               square.getHeight()));
    }

    // In a small window the squares are narrower than "Bypass" at the full font, and a word
    // too wide is cut at both ends: the three texts share the largest font that fits them.
    TextSizingGroup<VeskButton> texts;
    for (auto& button : buttons)
        texts.add (&button, button.getButtonText());
    // Laid out after the bounds are final, since the shared font depends on the buttons' sizes.
    texts.fitText (0, 0, maximumFontHeight);
}

void EffectsSectionComponent::BypassStateControl::buttonClicked (juce::Button* button)
{
    // sendNotification lets the control's listeners, such as a binding, hear the new mode.
    for (auto& candidate : buttons)
        if (button == &candidate)
            setValue ((unsigned char) candidate.getIndex(), juce::sendNotification);
}

// ------------------------------------------------------------------ right column
EffectsSectionComponent::RightSection::RightSection()
{
    routingLabel.setText ("Effect Routing", juce::dontSendNotification);
    pageLabel.setText ("Effect Page", juce::dontSendNotification);
    modeLabel.setText ("Effect Mode", juce::dontSendNotification);

    for (auto* child : std::initializer_list<juce::Component*> { &routingLabel, &routingSelector, &pageLabel, &modeLabel,
                                                                  &modeSelector })
        addAndMakeVisible (child);

    // Shown by the page once it holds a panel of two pages.
    addChildComponent (pageSelector);

    // The page selector's rows 5 and 6 stay reserved while it is hidden, so the mode rows never
    // move.
    grid.add (routingLabel, 0, 0, rightColumns, 1, labelCellInset);
    grid.add (routingSelector, 0, 1, rightColumns, 3, controlCellInset);
    grid.add (pageLabel, 0, 4, rightColumns, 1, labelCellInset);
    grid.add (pageSelector, 0, 5, rightColumns, 2, controlCellInset);
    grid.add (modeLabel, 0, 7, rightColumns, 1, labelCellInset);
    grid.add (modeSelector, 0, 8, rightColumns, 2, controlCellInset);
}

void EffectsSectionComponent::RightSection::resized()
{
    grid.layoutComponents (getLocalBounds());
}

// ------------------------------------------------------------------ slot item
EffectsSectionComponent::Item::Item (int s, EffectsSectionComponent& owner, const juce::Image& pageTexture)
    : slot (s), texture (pageTexture), page (owner)
{
    // The two frames get insets of 8 and 16 on every edge.
    unselectedFrame = makeResizableImage (BinaryData::effect_slot_frame_png, BinaryData::effect_slot_frame_pngSize,
                                          unselectedFrameInset, unselectedFrameInset, unselectedFrameInset, unselectedFrameInset);
    selectedFrame = makeResizableImage (BinaryData::effect_selected_frame_png, BinaryData::effect_selected_frame_pngSize,
                                        selectedFrameInset, selectedFrameInset, selectedFrameInset, selectedFrameInset);

    titleLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (titleLabel);

    thumbnail.addListener (this);
    addAndMakeVisible (thumbnail);

    // Holding references means the loop configures the item's own faders, not copies.
    struct FaderSetup
    {
        OverviewFader& fader;
        unsigned char rangeEnd;
        const char* caption;
    };
    for (const auto& setup : { FaderSetup { gainFader, gainRangeEnd, "Gain" }, FaderSetup { mixFader, mixRangeEnd, "Mix" } })
    {
        setup.fader.setRange (0, setup.rangeEnd, continuousStep);
        // The level sets the label sizes from the grid; these faders keep fixed ones.
        setup.fader.setLevelOfDetail (fadersLevelOfDetail);
        setup.fader.setTitleLabelSize (faderLabelSize);
        setup.fader.setValueLabelSize (faderLabelSize);
        setup.fader.setTitleLabelText (setup.caption);
        addAndMakeVisible (setup.fader);
    }

    grid.add (titleLabel, 0, 0, itemColumns, 1, labelCellInset);
    grid.add (thumbnail, 0, 1, itemColumns, 2, controlCellInset);
    grid.add (gainFader, 0, 3, 2, 7, controlCellInset);
    grid.add (mixFader, 4, 3, 2, 7, controlCellInset);

    // With a synth the type reaches the item through the binding's callback; without one the item
    // is set to the empty type directly, so its name, empty mark and dimmed mix still show.
    if (auto* synth = Vesk12Synth::getInstance())
    {
        typeBinding = synth->bindCallback (EffectParameterNumbers::type (slot),
                                           [this] (std::uint16_t type) { effectTypeChanged ((int) type); });
        gainBinding = synth->bindControl<unsigned char> (EffectParameterNumbers::gain (slot), &gainFader);
    }
    else
    {
        effectTypeChanged (fxNone);
    }
}

EffectsSectionComponent::Item::~Item()
{
    // The bindings point at the faders and call back into the item, so they go before anything
    // else is torn down.
    mixBinding.reset();
    gainBinding.reset();
    typeBinding.reset();
    thumbnail.removeListener (this);
}

int EffectsSectionComponent::Item::getMixParameterNumber (const EffectModel& model) const noexcept
{
    return EffectParameterNumbers::mix (slot, model);
}

void EffectsSectionComponent::Item::effectTypeChanged (int type)
{
    // An empty slot (fxNone) is looked up like any other type.
    const auto info = EffectModels::getEffectWithFxType (type);
    thumbnail.setImage (decodePicture (info.thumbnailData, info.thumbnailSize));
    titleLabel.setText (info.getName(), juce::dontSendNotification);

    auto* synth = Vesk12Synth::getInstance();
    const bool hasMix = info.model != nullptr && info.model->hasMixParameter();

    // The old binding goes first so that the fader never answers two parameters.
    mixBinding.reset();
    // Stays -1 when the type has no mix, or when it has one but there is no synth to bind to.
    boundMixParameter = -1;

    if (hasMix)
    {
        setActive (mixFader, true);
        if (synth != nullptr)
        {
            boundMixParameter = getMixParameterNumber (*info.model);
            mixBinding = synth->bindControl<unsigned char> (boundMixParameter, &mixFader);
        }
    }
    else
    {
        // Releasing the binding above already keeps a type without a mix from driving the fader;
        // dimming also stops clicks on it.
        setActive (mixFader, false);
    }
}

void EffectsSectionComponent::Item::setGainActive (bool active)
{
    setActive (gainFader, active);
}

void EffectsSectionComponent::Item::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;
    // Only paint changes with selection, so a repaint suffices.
    repaint();
}

void EffectsSectionComponent::Item::paint (juce::Graphics& g)
{
    g.setTiledImageFill (texture, 0, 0, 1.0f);
    g.fillRect (getLocalBounds());
    (selected ? selectedFrame : unselectedFrame).draw (g, getLocalBounds());
}

void EffectsSectionComponent::Item::resized()
{
    // A margin of 5 pixels keeps the grid inside the frame drawn in paint.
    grid.layoutComponents (getLocalBounds().reduced (itemMargin));

    // A caption kept at the usual font stood lower than the page's other texts from the
    // opening size on, and never grew; it follows its fader instead.
    for (auto* fader : { &gainFader, &mixFader })
        if (const auto& caption = fader->getTitleLabel())
            caption->setFont (caption->getFont().withHeight (captionFontHeightFor (fader->getHeight())));
}

// The title label ignores clicks, so a click on it also selects the slot.
void EffectsSectionComponent::Item::mouseUp (const juce::MouseEvent&)
{
    page.selectSlot (slot);
}

void EffectsSectionComponent::Item::buttonClicked (juce::Button* button)
{
    if (button != &thumbnail)
        return;

    // The order matters: selectSlot hides the picker for a slot holding an effect, and the picker
    // is then shown on top regardless.
    page.selectSlot (slot);
    page.showEffectPicker (true);
}
