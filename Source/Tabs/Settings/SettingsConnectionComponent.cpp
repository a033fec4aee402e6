#include "Tabs/Settings/SettingsConnectionComponent.h"

#include "Tabs/Settings/PageTexture.h"

SettingsConnectionComponent::SettingsConnectionComponent()
    : background (PageTexture::decode())
{
}

void SettingsConnectionComponent::paint (juce::Graphics& g)
{
    PageTexture::fill (g, background, getLocalBounds());
}
