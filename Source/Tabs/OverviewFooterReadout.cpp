#include "Tabs/OverviewFooterReadout.h"

#include "UI/BundledFonts.h"
#include "UI/TextSizingGroup.h"
#include "UI/Vesk12LookAndFeel.h"

#include <BinaryData.h>

namespace
{
/** The room a label leaves its text: the picture's rim at the sides, a pixel above and below. */
juce::BorderSize<int> textBorder()
{
    return { OverviewFooterReadout::valueTextBorder, OverviewFooterReadout::valueTextMargin,
             OverviewFooterReadout::valueTextBorder, OverviewFooterReadout::valueTextMargin };
}

/** Whether the label leaves its text less than no height: then no text fits it at any
    width, since even a text of no lines needs a height of zero. */
bool hasNoRoomForText (juce::Rectangle<int> label)
{
    return textBorder().subtractedFrom (label).getHeight() < 0;
}

bool fitsLegibly (const juce::String& text, juce::Rectangle<int> label)
{
    return OverviewFooterReadout::fittedFontHeight (text, label) > 0.0f;
}

/** The narrowest label of the bounds' height, no wider than the bounds, in which the text
    is drawn whole at the font height; 0 when none is. */
int narrowestFor (const juce::String& text, juce::Rectangle<int> bounds, float height)
{
    if (hasNoRoomForText (bounds))
        return 0;

    // Each word stands whole on some line, and a line is at least as wide as its words:
    // no label narrower than the widest word and the margins can hold the text.
    const juce::Font font (height);
    auto words = Vesk12LookAndFeel::splitIntoWords (text);
    words.removeEmptyStrings (true);
    int narrowest = 1;
    for (const auto& word : words)
        narrowest = juce::jmax (narrowest, static_cast<int> (BundledFonts::widthInReadingOrder (font, word))
                                               + textBorder().getLeftAndRight());

    for (int width = narrowest; width <= bounds.getWidth(); ++width)
        if (Vesk12LookAndFeel::layOutText (text, font, textBorder().subtractedFrom (bounds.withWidth (width))).fits())
            return width;
    return 0;
}

ResizableImage footerPicture (const void* data, int size)
{
    constexpr int i = OverviewFooterReadout::pictureInset;
    ResizableImage image;
    image.setImage (data, size, i, i, i, i);
    return image;
}
} // namespace

OverviewFooterReadout::OverviewFooterReadout()
    : Vesk12ControlComponent<unsigned char> ((unsigned char) 0, (unsigned char) 255, (unsigned char) 0)
{
    for (auto* label : { &titleLabel, &valueLabel })
    {
        label->setFont (juce::Font (fontHeight));
        label->setJustificationType (juce::Justification::centred);
        // The fitting above leaves the text these margins, not the label's usual wider ones.
        label->setBorderSize (textBorder());
        addAndMakeVisible (*label);
    }

    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    titleLabel.setBackgroundImage (footerPicture (BinaryData::footer_effects_background_png,
                                                  BinaryData::footer_effects_background_pngSize));

    // A summary: clicks go to nothing here.
    setInterceptsMouseClicks (false, false);

    lit = false;
    applyLook();
}

OverviewFooterReadout::~OverviewFooterReadout() = default;

void OverviewFooterReadout::setTitle (const juce::String& text)
{
    titleLabel.setText (text, juce::dontSendNotification);
    layOutLabels();
}

void OverviewFooterReadout::setLit (bool shouldBeLit)
{
    if (shouldBeLit == lit)
        return;

    lit = shouldBeLit;
    applyLook();
}

void OverviewFooterReadout::applyLook()
{
    // Black text needs the amber face and white text the dark one; the other pairing would
    // leave the text unreadable.
    if (lit)
        valueLabel.setBackgroundImage (footerPicture (BinaryData::footer_segment_selected_png,
                                                      BinaryData::footer_segment_selected_pngSize));
    else
        valueLabel.setBackgroundImage (footerPicture (BinaryData::footer_segment_unselected_png,
                                                      BinaryData::footer_segment_unselected_pngSize));

    valueLabel.setColour (juce::Label::textColourId, lit ? juce::Colours::black : juce::Colours::white);
    valueLabel.repaint();
}

void OverviewFooterReadout::setShortValueTexts (std::vector<juce::String> texts)
{
    shortValueTexts = std::move (texts);
    layOutLabels();
}

void OverviewFooterReadout::valueChanged()
{
    setLit (getValue() == 1 && getRange().getEnd() == 1);
    layOutLabels();
}

float OverviewFooterReadout::fittedFontHeight (const juce::String& text, juce::Rectangle<int> label)
{
    constexpr float step = 0.5f;
    if (hasNoRoomForText (label))
        return 0.0f;
    const auto area = textBorder().subtractedFrom (label);
    for (float height = fontHeight; height >= legibleTextHeight; height -= step)
        if (Vesk12LookAndFeel::layOutText (text, juce::Font (height), area).fits())
            return height;
    return 0.0f;
}

OverviewFooterReadout::Layout OverviewFooterReadout::layoutFor (juce::Rectangle<int> bounds, const juce::String& title,
                                                                const juce::StringArray& valueForms)
{
    const int width = bounds.getWidth();
    const int share = static_cast<int> (valueWidthShare * static_cast<float> (width));
    const int shortest = valueForms.size() - 1;
    // A longer form takes over from a shorter one only where it and the title both stand at
    // the usual font, so that a growing readout never shows a shorter form or a lower text.
    const auto fitsAt = [shortest] (int form, const juce::String& text, juce::Rectangle<int> label) {
        return form == shortest ? fitsLegibly (text, label) : fittedFontHeight (text, label) >= fontHeight;
    };

    // Side by side: the value at its share, or wider when it needs it for the usual font,
    // else for the legible one, else as narrow as it may be, so that the title has the rest.
    for (int form = 0; form < valueForms.size(); ++form)
    {
        const int needed = narrowestFor (valueForms[form], bounds, form == shortest ? legibleTextHeight : fontHeight);
        if (needed == 0)
            continue;
        // 0 when the usual font does not fit at any width: then the legible width is tried.
        const int neededForUsualFont = form == shortest ? narrowestFor (valueForms[form], bounds, fontHeight) : needed;
        for (const int valueWidth : { juce::jmax (share, neededForUsualFont, needed), juce::jmax (share, needed), needed })
        {
            const auto titleArea = bounds.withWidth (width - valueWidth);
            if (fitsAt (form, title, titleArea))
                return { titleArea, bounds.withTrimmedLeft (width - valueWidth), false, true, true, form };
        }
    }

    const auto top = bounds.withHeight (bounds.getHeight() / 2);
    const auto bottom = bounds.withTrimmedTop (top.getHeight());
    for (int form = 0; form < valueForms.size(); ++form)
        if (fitsAt (form, title, top) && fitsAt (form, valueForms[form], bottom))
            return { top, bottom, true, true, true, form };

    // The value alone, in a readout too small for its title: the shortest form, which the
    // readout keeps once it grows room for the title beside it.
    for (int form = shortest; form >= 0; --form)
        if (fitsLegibly (valueForms[form], bounds))
            return { {}, bounds, false, false, true, form };

    return { {}, {}, false, false, false, 0 };
}

juce::StringArray OverviewFooterReadout::valueForms() const
{
    juce::StringArray forms (valueMapper.getText (getValue(), getNormalisedValue()));
    const auto index = static_cast<std::size_t> (getValue() - getRange().getStart());
    if (index < shortValueTexts.size() && shortValueTexts[index].isNotEmpty())
        forms.addIfNotAlreadyThere (shortValueTexts[index]);
    return forms;
}

void OverviewFooterReadout::layOutLabels()
{
    LayoutInputs inputs { getLocalBounds(), titleLabel.getText(), valueForms() };
    // The labels show this layout already: the search would find the same again.
    if (inputs == laidOutFor)
        return;

    // Without a size (while the sections build and bind it) nothing fits: no search needed
    // to know that; resized lays it out.
    const auto layout = hasNoRoomForText (inputs.bounds) ? Layout { {}, {}, false, false, false, 0 }
                                                         : layoutFor (inputs.bounds, inputs.title, inputs.valueForms);
    valueLabel.setText (inputs.valueForms[layout.valueForm], juce::dontSendNotification);
    valueLabel.setBounds (layout.value);
    titleLabel.setBounds (layout.title);
    valueLabel.setVisible (layout.valueShown);
    titleLabel.setVisible (layout.titleShown);

    for (auto* label : { &valueLabel, &titleLabel })
    {
        const float height = fittedFontHeight (label->getText(), label->getBounds());
        label->setFont (juce::Font (height > 0.0f ? height : legibleTextHeight));
    }
    laidOutFor = std::move (inputs);
}

void OverviewFooterReadout::resized()
{
    layOutLabels();
}
