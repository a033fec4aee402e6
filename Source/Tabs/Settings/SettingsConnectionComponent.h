#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The "Connections" tab of the settings page. For now it shows only the page texture;
    the port lists, "Resync" and the instrument's versions come later.
    Message thread only. */
class SettingsConnectionComponent : public juce::Component
{
public:
    SettingsConnectionComponent();
    ~SettingsConnectionComponent() override = default;

    void paint (juce::Graphics& g) override;

private:
    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsConnectionComponent)
};
