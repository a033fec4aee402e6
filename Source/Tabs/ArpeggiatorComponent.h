#pragma once

#include "Models/Binding.h"
#include "Tabs/ArpTieComponent.h"
#include "Tabs/ArpeggiatorDisplay.h"
#include "Tabs/ArpeggiatorSettingsComponent.h"
#include "Tabs/ArpeggiatorTableView.h"
#include "UI/ColouredComponent.h"
#include "UI/GridLayout.h"
#include "UI/LEDButton.h"
#include "UI/NavigationController.h"
#include "UI/OverviewFader.h"
#include "UI/SectionHeaderLabel.h"
#include "UI/StandardBlueButton.h"
#include "UI/StandardButton.h"
#include "UI/StandardDropDownBox.h"
#include "UI/TextSizingGroup.h"

#include <cstdint>
#include <memory>
#include <vector>

/** The "Arpeggiator" page: the program's arpeggiator settings, the 32-step pattern being
    edited on the instrument with its tie row, the list of the instrument's patterns (load
    one into the program, or save the edited pattern into a user slot) and a settings
    panel for the arpeggiator's global settings that opens over the page.
    Every control is bound to its parameter when the page is made (nothing is bound
    without a synth model). Message thread only. */
class ArpeggiatorComponent : public NavigationController::Element,
                             public juce::Button::Listener,
                             public TableViewComponent::Listener
{
public:
    static constexpr int columns = 28;
    static constexpr int rows = 22;
    static constexpr int onParameter = 155;
    static constexpr int modeParameter = 156;
    static constexpr int rateParameter = 157;
    static constexpr int clockParameter = 158;
    static constexpr int keySyncParameter = 159;
    static constexpr int gateTimeParameter = 160;
    static constexpr int holdParameter = 161;
    static constexpr int patternParameter = 162;
    static constexpr int swingParameter = 163;
    static constexpr int octaveParameter = 164;
    static constexpr int patternLengthParameter = 891;
    static constexpr int swingRangeEnd = 25;
    static constexpr float swingTextOffset = 50.0f;
    static constexpr float dimmedAlpha = 0.2f;
    static constexpr int detailedLevel = 2;
    /** The least a header's text shrinks to in a short window. */
    static constexpr float smallestHeaderFont = 7.0f;
    static const juce::Colour overlayColour;

    ArpeggiatorComponent();
    ~ArpeggiatorComponent() override;

    /** Shows the settings panel over the page; the step display and tie row stay in view
        but take no clicks while it is open. */
    void openSettings();
    /** Hides the panel; the step display and tie row take clicks again. */
    void closeSettings();
    bool isSettingsOpen() const noexcept { return settingsPanel.isVisible(); }

    /** From the pattern binding: the header names the pattern; only a user pattern has a
        length of its own to edit. */
    void patternChanged (std::uint16_t value);

    /** The page's grid (28 x 22). */
    const GridLayout& getGrid() const noexcept { return grid; }

    ArpeggiatorDisplay& getStepDisplay() noexcept { return stepDisplay; }
    ArpTieComponent& getTieRow() noexcept { return tieRow; }
    LEDButton& getOnButton() noexcept { return onButton; }
    StandardBlueButton& getHoldButton() noexcept { return holdButton; }
    StandardButton& getKeySyncButton() noexcept { return keySyncButton; }
    StandardButton& getVelocityGateButton() noexcept { return velocityGateButton; }
    StandardButton& getSettingsButton() noexcept { return settingsButton; }
    StandardDropDownBox& getOctaveBox() noexcept { return octaveBox; }
    StandardDropDownBox& getModeBox() noexcept { return modeBox; }
    StandardDropDownBox& getClockBox() noexcept { return clockBox; }
    StandardDropDownBox& getPatternLengthBox() noexcept { return patternLengthBox; }
    OverviewFader& getSwingFader() noexcept { return swingFader; }
    OverviewFader& getRateFader() noexcept { return rateFader; }
    OverviewFader& getGateFader() noexcept { return gateFader; }
    SectionHeaderLabel& getPatternHeader() noexcept { return patternHeader; }
    ArpeggiatorTableView& getPatternTable() noexcept { return patternTable; }
    StandardButton& getLoadButton() noexcept { return loadButton; }
    StandardButton& getSaveButton() noexcept { return saveButton; }
    ColouredComponent& getOverlay() noexcept { return overlay; }
    ArpeggiatorSettingsComponent& getSettingsPanel() noexcept { return settingsPanel; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}
    void rowSelected (TableViewComponent* table, const TableViewComponent::IndexPath& path) override;

private:
    static bool isUserPatternRow (const TableViewComponent::IndexPath& path) noexcept;
    static bool isUserPattern (int value) noexcept;
    void loadSelectedPattern();
    void saveToSelectedPattern();
    void showEnabled (juce::Component& component, bool enabled);

    juce::Image backgroundTile;
    GridLayout grid;
    SectionHeaderLabel titleLabel;
    ArpeggiatorDisplay stepDisplay;
    ArpTieComponent tieRow;
    LEDButton onButton;
    StandardBlueButton holdButton;
    StandardButton keySyncButton;
    StandardButton velocityGateButton;
    StandardButton settingsButton;
    StandardDropDownBox octaveBox;
    StandardDropDownBox modeBox;
    StandardDropDownBox clockBox;
    StandardDropDownBox patternLengthBox;
    OverviewFader swingFader;
    OverviewFader rateFader;
    OverviewFader gateFader;
    SectionHeaderLabel patternHeader;
    ArpeggiatorTableView patternTable;
    StandardButton loadButton;
    StandardButton saveButton;
    ColouredComponent overlay;
    ArpeggiatorSettingsComponent settingsPanel;
    // After every control they bind: released first.
    std::vector<std::shared_ptr<Binding>> bindings;
    TextSizingGroup<VeskButton> buttonTexts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpeggiatorComponent)
};
