/*
 * Keeps two page buttons in step with the control's value: a click sets the value with
 * notification, and valueChanged lights only the button of the current page. setNumPages decides
 * how many buttons show, and resized lays those out as centred squares in equal columns.
 */
#include "Effects/EffectPageSelectionButton.h"

#include "UI/LayoutHelpers.h"

EffectPageSelectionButton::EffectPageSelectionButton()
    : Vesk12ControlComponent<unsigned char> (0, (unsigned char) maxPages, 1)
{
    for (int page = 0; page < maxPages; ++page)
    {
        auto& button = buttons[(std::size_t) page];
        button.setButtonText (juce::String (page + 1));
        button.setIndex (page);
        button.addListener (this);
        addChildComponent (button);
    }

    setValue (0, juce::dontSendNotification);
    // Called directly so that button "1" starts lit.
    valueChanged();
}

EffectPageSelectionButton::~EffectPageSelectionButton()
{
    for (auto& button : buttons)
        button.removeListener (this);
}

void EffectPageSelectionButton::setNumPages (int n)
{
    // Clamped to 0 to 2; with 0 both buttons hide, since resized returns before laying any out.
    numPages = juce::jlimit (0, maxPages, n);
    resized();
}

void EffectPageSelectionButton::valueChanged()
{
    for (int page = 0; page < maxPages; ++page)
        buttons[(std::size_t) page].setToggleState (page == (int) getValue(), juce::dontSendNotification);
}

void EffectPageSelectionButton::resized()
{
    for (int page = 0; page < maxPages; ++page)
        buttons[(std::size_t) page].setVisible (page < numPages);

    if (numPages <= 0)
        return;

    const auto columns = columnsScaled (getLocalBounds(), (std::size_t) numPages, 1.0f);
    for (int page = 0; page < numPages; ++page)
        buttons[(std::size_t) page].setBounds (centredSquare (columns[(std::size_t) page]));
}

void EffectPageSelectionButton::buttonClicked (juce::Button* button)
{
    for (int page = 0; page < maxPages; ++page)
        if (button == &buttons[(std::size_t) page])
            setValue ((unsigned char) page, juce::sendNotification);
}
