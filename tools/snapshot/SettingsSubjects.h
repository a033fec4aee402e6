#pragma once

#include <Tabs/Settings/SettingsConnectionComponent.h>

/** What the settings and firmware snapshots share. Message thread only. */
namespace SettingsSnapshots
{
/** The connections tab as a connected instrument shows it: the devices in both lists with
    the instrument chosen, a USB link and the instrument's versions. */
void fillConnectionsTab (SettingsConnectionComponent& tab, const juce::StringArray& devices);
} // namespace SettingsSnapshots
