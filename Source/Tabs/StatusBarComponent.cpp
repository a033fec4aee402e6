#include "Tabs/StatusBarComponent.h"

#include "AppConstants.h"
#include "Models/Binding.h"
#include "Models/FlashPresetBank.h"
#include "ProgramData.h"
#include "UI/BundledFonts.h"
#include "UI/FittedFont.h"
#include "UI/KeyboardController_fallback.h"
#include "UI/ProgramNameFilter.h"
#include "UI/Vesk12LookAndFeel.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

#include <cmath>
#include <tuple>

namespace
{
constexpr int kNameBackgroundInset = 32;
constexpr int kVoicesBackgroundInset = 40;

// Texts the fonts are sized for: the widest the labels will ever show.
const char* const kCurrentCaptionText = "CURRENT";
const char* const kVoicesCaptionText = "VOICES";
const char* const kWidestProgramNumberText = "M128:";
constexpr int kNameSizingCharacters = 16;

// Connected-model indices and their logos; 0 (no model identified yet) shows the
// Sorvanta12 word mark too.
constexpr int kNoModelIndex = 0;
constexpr int kSorvanta12Index = 1;
constexpr int kSorvanta12DIndex = 2;
constexpr int kSorvanta6Index = 3;
} // namespace

//==============================================================================
StatusBarComponent::VoicesDisplay::VoicesDisplay (int voiceCount)
{
    background.setImage (BinaryData::status_voices_background_png, BinaryData::status_voices_background_pngSize,
                         kVoicesBackgroundInset, kVoicesBackgroundInset, kVoicesBackgroundInset, kVoicesBackgroundInset);
    background.setDrawMode (ResizableImage::nineSliceWithCentre);
    setVoiceCount (voiceCount);
}

StatusBarComponent::VoicesDisplay::~VoicesDisplay()
{
    // The binding's callback points at this display: it goes before anything it touches.
    bindings.clear();
}

void StatusBarComponent::VoicesDisplay::setVoiceCount (int n)
{
    // A firmware reply that names no known model gives 0 voices: no lamps then.
    const auto count = static_cast<std::size_t> (juce::jlimit (0, kMaximumVoiceCount, n));

    while (lamps.size() > count)
    {
        removeChildComponent (lamps.back().get());
        lamps.pop_back();
    }
    while (numberLabels.size() > count)
    {
        removeChildComponent (numberLabels.back().get());
        numberLabels.pop_back();
    }

    while (numberLabels.size() < count)
    {
        auto label = std::make_shared<SliderBackgroundLabel>();
        label->setFont (juce::Font (kNumberFontHeight));
        addAndMakeVisible (label.get());
        numberLabels.push_back (std::move (label));
    }
    while (lamps.size() < count)
    {
        auto lamp = std::make_shared<LEDComponent>();
        addAndMakeVisible (lamp.get());
        lamps.push_back (std::move (lamp));
    }

    resized();
    showMask();
}

void StatusBarComponent::VoicesDisplay::setActiveVoices (std::uint16_t mask)
{
    activeVoices = mask;
    showMask();
}

void StatusBarComponent::VoicesDisplay::showMask()
{
    for (std::size_t i = 0; i < lamps.size(); ++i)
        lamps[i]->setOn ((activeVoices >> i) & 1u);
}

std::pair<RectangleList, RectangleList> StatusBarComponent::VoicesDisplay::cellsFor (juce::Rectangle<int> bounds, int n)
{
    if (n <= 0)
        return {};

    const auto rows = rowsScaled (bounds, 2, 1.0f);
    auto numbers = columnsScaled (rows[0], static_cast<std::size_t> (n), 1.0f);
    auto lampSquares = columnsScaled (rows[1], static_cast<std::size_t> (n), 1.0f);
    for (auto& cell : lampSquares)
        cell = centredSquare (cell);

    return { std::move (numbers), std::move (lampSquares) };
}

void StatusBarComponent::VoicesDisplay::paint (juce::Graphics& g)
{
    background.draw (g, getLocalBounds());
}

void StatusBarComponent::VoicesDisplay::resized()
{
    std::tie (labelCells, lampCells) = cellsFor (getLocalBounds(), getVoiceCount());
    applyBoundsToComponents (labelCells, numberLabels);
    applyBoundsToComponents (lampCells, lamps);

    // Numbers whose cells are too small for them at the legible height are left out
    // together: the lamps keep their order.
    const juce::Font font (kNumberFontHeight);
    bool legible = true;
    for (std::size_t i = 0; i < numberLabels.size() && legible; ++i)
    {
        const auto& label = *numberLabels[i];
        const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
        legible = Vesk12LookAndFeel::layOutText (juce::String (static_cast<int> (i) + 1), font, area).fits();
    }
    for (std::size_t i = 0; i < numberLabels.size(); ++i)
        numberLabels[i]->setText (legible ? juce::String (static_cast<int> (i) + 1) : juce::String(), juce::dontSendNotification);
}

void StatusBarComponent::VoicesDisplay::parentHierarchyChanged()
{
    bindings.clear();   // the old binding unregisters before the new one registers

    if (auto* synth = Vesk12Synth::getInstance())
        bindings.push_back (synth->bindCallback (Vesk12Synth::kVoiceActivityParameter,
                                                 [this] (std::uint16_t value) { setActiveVoices (value); }));
}

//==============================================================================
StatusBarComponent::StatusBarComponent()
{
    setOpaque (true);

    voicesCaption.setBorderSize (juce::BorderSize<int> (0));
    currentCaption.setBorderSize (juce::BorderSize<int> (0));
    addAndMakeVisible (currentCaption);

    nameBackground.setImage (BinaryData::status_name_background_png, BinaryData::status_name_background_pngSize,
                             kNameBackgroundInset, kNameBackgroundInset, kNameBackgroundInset, kNameBackgroundInset);
    nameBackground.setInterceptsMouseClicks (false, false);
    programNumberLabel.setInterceptsMouseClicks (false, false);
    nameLabel.setInterceptsMouseClicks (false, false);
    programNumberLabel.setJustificationType (juce::Justification::centredRight);
    nameLabel.setJustificationType (juce::Justification::centredLeft);

    addAndMakeVisible (nameBackground);
    addAndMakeVisible (programNumberLabel);
    addAndMakeVisible (nameLabel);
    addAndMakeVisible (voicesCaption);
    addAndMakeVisible (voicesDisplay);

    updateLogo();
    addAndMakeVisible (logo);
    noticeLabel.setJustificationType (juce::Justification::centred);
    noticeLabel.setText (kRepliesNobodyAskedForText, juce::dontSendNotification);
    addChildComponent (noticeLabel);

    // Text within the field's rim: descenders and the marks under a letter (a qamats under
    // shin) stay inside it at the largest font the group finds.
    nameLabel.setBorderSize (kNameFieldRim);
    Vesk12LookAndFeel::showNames (nameLabel);
    // A name shown as its code points can be longer than the field at the smallest font.
    Vesk12LookAndFeel::endOverlongWordsInEllipsis (nameLabel);
    // The instrument stores 16 bytes of name: no more can be typed.
    ProgramNameFilter::applyTo (nameLabel);
    programNumberLabel.setBorderSize (kNameFieldRim);
    currentCaption.setText (kCurrentCaptionText, juce::dontSendNotification);
    voicesCaption.setText (kVoicesCaptionText, juce::dontSendNotification);

    textSizingGroup.add (&currentCaption, kCurrentCaptionText);
    textSizingGroup.add (&voicesCaption, kVoicesCaptionText);
    textSizingGroup.add (&programNumberLabel, kWidestProgramNumberText);
    textSizingGroup.add (&nameLabel, juce::String::repeatedString ("M", kNameSizingCharacters));

    backgroundTile = juce::ImageCache::getFromMemory (BinaryData::background_tile_png, BinaryData::background_tile_pngSize);
}

StatusBarComponent::~StatusBarComponent()
{
    // A message already on its way must find this bar gone from the list, not reach a
    // destroyed object.
    if (auto* broadcaster = registeredWith.get())
        broadcaster->removeActionListener (this);
}

juce::String StatusBarComponent::programNumberText (int bank, int program)
{
    return juce::String (FlashPresetBank::programPlace (bank, program)) + ": ";
}

std::pair<const void*, int> StatusBarComponent::logoPicture (int modelIndex)
{
    switch (modelIndex)
    {
        case kNoModelIndex:
        case kSorvanta12Index:  return { BinaryData::logo_sorvanta12_png, BinaryData::logo_sorvanta12_pngSize };
        case kSorvanta12DIndex: return { BinaryData::logo_sorvanta12d_png, BinaryData::logo_sorvanta12d_pngSize };
        case kSorvanta6Index:   return { BinaryData::logo_sorvanta6_png, BinaryData::logo_sorvanta6_pngSize };
        default:                return { nullptr, 0 };
    }
}

bool StatusBarComponent::isLinked()
{
    auto* synth = Vesk12Synth::getInstance();
    return synth != nullptr && synth->takesEdits();
}

void StatusBarComponent::updatePresetName()
{
    // Setting a label's text closes its editor and would drop what the user is typing;
    // the name shows once editing ends.
    if (nameLabel.isBeingEdited())
        return;

    if (! isLinked())
    {
        // The last instrument's sound is not what plays now, nor can it be edited.
        const auto* synth = Vesk12Synth::getInstance();
        const bool anotherCopy = synth != nullptr && synth->isLinkHeldByAnotherCopy();
        nameLabel.setText (anotherCopy ? kAnotherCopyLinkedText : kNoInstrumentText, juce::dontSendNotification);
        fitNameFont();
        return;
    }

    if (auto* synth = Vesk12Synth::getInstance())
        nameLabel.setText (synth->getEditBufferName(), juce::dontSendNotification);
    fitNameFont();
}

void StatusBarComponent::fitNameFont()
{
    constexpr float smallestHeight = 6.0f;
    const auto area = nameLabel.getBorderSize().subtractedFrom (nameLabel.getLocalBounds());
    if (area.isEmpty())
    {
        nameLabel.setFont (labelFont);
        return;
    }
    // Measured as drawn. A name that draws nothing is shown as its code points and ends in
    // "…" where the field ends, at the bar's own size: made smaller, it would only be unreadable.
    const auto text = Vesk12LookAndFeel::textShownBy (nameLabel);
    auto height = text != nameLabel.getText() ? labelFont.getHeight()
                                              : fittedWrappedFontHeight (text, labelFont, area, labelFont.getHeight(), smallestHeight);

    // Marks stacked under a letter (a Thai vowel under a letter with a tail) may reach below
    // the font's descent: smaller until their ink, centred as the label draws it, stays in.
    const auto shown = BundledFonts::inReadingOrder (text);
    for (; height > smallestHeight; height -= 1.0f)
    {
        const auto font = labelFont.withHeight (height);
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, shown, 0.0f, 0.0f);
        juce::Path outlines;
        glyphs.createPath (outlines);
        const auto ink = outlines.getBounds();
        const auto baseline = static_cast<float> (area.getCentreY()) - font.getHeight() / 2.0f + font.getAscent();
        if (ink.isEmpty() || (baseline + ink.getBottom() <= static_cast<float> (area.getBottom()) && baseline + ink.getY() >= static_cast<float> (area.getY())))
            break;
    }
    nameLabel.setFont (labelFont.withHeight (juce::jmax (height, smallestHeight)));
}

void StatusBarComponent::updateProgramNumber()
{
    if (! isLinked())
    {
        programNumberLabel.setText ({}, juce::dontSendNotification);
        return;
    }

    if (auto* synth = Vesk12Synth::getInstance())
        programNumberLabel.setText (programNumberText (synth->getCurrentBank(), synth->getCurrentProgram()),
                                    juce::dontSendNotification);
}

void StatusBarComponent::showLinkState()
{
    // An editor left open when the link went would rename a sound no instrument holds.
    if (! isLinked() && nameLabel.isBeingEdited())
        KeyboardController_fallback::getInstance().endEditing (&nameLabel, true);

    updateProgramNumber();
    updatePresetName();
    updateNotice();
}

void StatusBarComponent::updateNotice()
{
    auto* synth = Vesk12Synth::getInstance();
    const bool heard = synth != nullptr && synth->heardRepliesNobodyAskedFor();
    if (! heard)
        noticeDismissed = false;
    const bool shown = heard && ! noticeDismissed;
    if (shown == noticeLabel.isVisible())
        return;
    noticeLabel.setVisible (shown);
    for (auto* hidden : { static_cast<juce::Component*> (&logo), static_cast<juce::Component*> (&voicesCaption),
                          static_cast<juce::Component*> (&voicesDisplay) })
        hidden->setVisible (! shown);
}

void StatusBarComponent::connectedHardwareChanged()
{
    voicesDisplay.setVoiceCount (getConnectedModelVoiceCount());
    updateLogo();
}

void StatusBarComponent::updateLogo()
{
    const auto [data, size] = logoPicture (getConnectedModelIndex());
    logo.setImage (data, size);
    // 0 when there is no picture or it does not decode: the logo then gets no room.
    logoAspectRatio = logo.getAspectRatio();
    resized();
}

StatusBarComponent::Layout StatusBarComponent::layoutFor (juce::Rectangle<int> bounds, float logoAspectRatio)
{
    Layout layout;
    const auto content = trimRectangle (bounds, kMarginTop, kMarginBottom, kMarginLeftRight, kMarginLeftRight);
    const auto columns = columnsByWeights ({ 3.0f, 2.0f, 3.0f }, content, kColumnGap);

    const auto left = columnsByWeights ({ 1.0f, 3.0f }, columns[0], 0);
    layout.currentCaption = left[0];
    layout.nameBackground = left[1];

    const auto numberAndName = columnsByWeights ({ 1.0f, 3.0f }, layout.nameBackground, kNumberNameGap);
    layout.programNumber = numberAndName[0];
    layout.name = numberAndName[1];

    if (logoAspectRatio > 0.0f && std::isfinite (logoAspectRatio) && ! columns[1].isEmpty())
        layout.logo = fitRectangleToAspectRatio (logoAspectRatio, columns[1]);
    else
        layout.logo = juce::Rectangle<int> (columns[1].getCentreX(), columns[1].getCentreY(), 0, 0);

    const auto right = columnsByWeights ({ 1.0f, 3.0f }, columns[2], 0);
    layout.voicesCaption = right[0];
    layout.voicesDisplay = right[1];
    // The logo's and the voices' columns together: the logo's alone is too narrow for
    // the notice's two lines at a legible height.
    layout.notice = columns[1].getUnion (columns[2]);
    return layout;
}

void StatusBarComponent::paint (juce::Graphics& g)
{
    g.setTiledImageFill (backgroundTile, 0, getHeight(), 1.0f);
    g.fillAll();
}

void StatusBarComponent::resized()
{
    const auto layout = layoutFor (getLocalBounds(), logoAspectRatio);
    currentCaption.setBounds (layout.currentCaption);
    nameBackground.setBounds (layout.nameBackground);
    programNumberLabel.setBounds (layout.programNumber);
    nameLabel.setBounds (layout.name);
    logo.setBounds (layout.logo);
    voicesCaption.setBounds (layout.voicesCaption);
    voicesDisplay.setBounds (layout.voicesDisplay);
    // The notice in the largest font its words fit whole.
    noticeLabel.setBounds (layout.notice);
    noticeLabel.setFont (noticeLabel.getFont().withHeight (
        fittedWrappedFontHeight (kRepliesNobodyAskedForText, noticeLabel.getFont(), layout.notice, kMaximumNoticeFontHeight,
                                 legibleTextHeight)));

    // One font for the four labels, from their widest texts; the texts they show stay.
    labelFont = textSizingGroup.findCommonFont (0, 0, kMaximumFontHeight);
    for (auto* label : textSizingGroup.getComponents())
        label->setFont (labelFont);
    if (! nameLabel.isBeingEdited())
        fitNameFont();
}

void StatusBarComponent::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.getEventRelativeTo (this).getPosition();
    if (noticeLabel.isVisible() && noticeLabel.getBounds().contains (position))
    {
        noticeDismissed = true;
        updateNotice();
        return;
    }
    if (! nameLabel.getBounds().contains (position) || ! isLinked())
        return;

    // Only a name the user changed is sent: Escape, or a click elsewhere without typing,
    // must not write the name back (by then the instrument may hold another sound).
    // The editor opens on the name as it reads on one line, without the blanks that pad its
    // field.
    nameWhenEditingBegan = programNameForEditing (nameLabel.getText());
    nameLabel.setText (nameWhenEditingBegan, juce::dontSendNotification);
    juce::Component::SafePointer<StatusBarComponent> self (this);
    KeyboardController_fallback::getInstance().beginEditing (&nameLabel, [self] (const juce::String& text) {
        if (self == nullptr)
            return;
        if (auto* synth = Vesk12Synth::getInstance(); synth != nullptr && text != self->nameWhenEditingBegan)
            synth->setEditBufferName (text);
        self->updatePresetName();
    });
}

void StatusBarComponent::parentHierarchyChanged()
{
    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr || registeredWith == synth)
        return;

    if (auto* previous = registeredWith.get())
        previous->removeActionListener (this);
    synth->addActionListener (this);
    registeredWith = synth;
    showLinkState();
}

void StatusBarComponent::actionListenerCallback (const juce::String& message)
{
    if (message == Vesk12SynthEditBufferPresetNameChanged)
        updatePresetName();
    else if (message == Vesk12SynthProgramIndexChanged)
        updateProgramNumber();
    else if (message == ConnectedHardwareChangedMessageID)
        connectedHardwareChanged();
    else if (message == Vesk12SynthConnectionStateChange)
        showLinkState();
    else if (message == RepliesNobodyAskedForMessageID)
        updateNotice();
}
