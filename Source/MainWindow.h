#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The application's single document window. Message thread only.
class MainWindow : public juce::DocumentWindow
{
public:
    static constexpr int kDefaultWidth = 1024;
    static constexpr int kDefaultHeight = 700;
    static constexpr int kMinWidth = 800;
    static constexpr int kMinHeight = 500;
    static constexpr int kMaxWidth = 2048;
    static constexpr int kMaxHeight = 2048;

    MainWindow (const juce::String& name, bool addToDesktop);
    ~MainWindow() override;

    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
};
