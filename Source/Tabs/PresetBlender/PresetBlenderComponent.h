#pragma once

#include "Models/PresetBlender.h"
#include "Tabs/PageParts.h"
#include "Tabs/PresetManager/BankLibraryWatch.h"
#include "Tabs/PresetManager/LibraryActions.h"
#include "Tabs/PresetBlender/PresetBlenderDisplayComponent.h"
#include "Tabs/PresetManager/PresetBankTableViewComponent.h"
#include "Tabs/PresetManager/PresetTableViewComponent.h"
#include "UI/NavigationController.h"
#include "UI/SectionHeaderLabel.h"
#include "UI/StandardButton.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

/** The "Preset Blender" page: a bank list and the chosen bank's presets, four corner
    buttons that put the selected preset on a corner of the blend pad, four "FX" buttons
    that choose which corner gives the effect settings, and the pad, whose presses drive
    the synth model's blender. The corner assignments live in the blender, not here.
    Message thread only; build it after the synth model and destroy it before. */
class PresetBlenderComponent : public NavigationController::Element,
                               public PresetBlenderDisplayComponent::Listener,
                               public PresetBankTableViewComponent::Listener,
                               public PresetTableViewComponent::Listener,
                               public juce::Button::Listener,
                               public PresetBlender::Listener,
                               public juce::ActionListener
{
public:
    static constexpr std::size_t kCornerCount = PresetBlender::kCornerCount;
    /** Tags of the "FX" buttons are this plus the corner. */
    static constexpr std::uint64_t kEffectsButtonTag = 100;
    static constexpr int kMarginTop = 5, kMarginBottom = 10, kMarginSide = 20;
    static constexpr int kHeaderHeight = 20;
    static constexpr int kHeaderGap = 14;
    static constexpr int kColumnGap = 20;
    static constexpr int kRowGap = 10;
    static constexpr float kButtonCellScale = 0.95f;
    /** The lists' column is never narrower than at the window's opening size (1024 x 700),
        which its preset names and categories are made to fit; a page narrower than that
        column and the pad's gap gives it all its width. */
    static constexpr int kListColumnWidth = 417;

    /** Where the parts go for the page's bounds. */
    struct Layout
    {
        juce::Rectangle<int> blenderHeader, pad;
        juce::Rectangle<int> bankHeader, bankList, presetHeader, presetList;
        std::array<juce::Rectangle<int>, kCornerCount> effectsButtons, cornerButtons;
    };
    static Layout layoutFor (juce::Rectangle<int> bounds);

    PresetBlenderComponent();
    ~PresetBlenderComponent() override;

    // PresetBankTableViewComponent::Listener
    void bankSelectionChanged (PresetBankTableViewComponent* list, TableViewComponent::IndexPath path) override;
    /** A bank file renamed in the list is renamed as on the preset manager page. */
    void bankNameEdited (PresetBankTableViewComponent* list, TableViewComponent::IndexPath path, std::shared_ptr<PresetBank> bank,
                         std::string newName) override;
    // PresetTableViewComponent::Listener
    void presetSelectionChanged (PresetTableViewComponent* list, TableViewComponent::IndexPath path) override;
    // juce::Button::Listener
    void buttonClicked (juce::Button* button) override;
    // PresetBlender::Listener
    void effectsSourceChanged (std::size_t corner) override;
    void cornerChanged (std::size_t corner) override;
    void cornerLost (std::size_t corner, std::string reason) override;
    // PresetBlenderDisplayComponent::Listener
    void blendStarted (PresetBlenderDisplayComponent* pad, juce::Point<float> position) override;
    void blendMoved (PresetBlenderDisplayComponent* pad, juce::Point<float> position) override;
    void blendEnded (PresetBlenderDisplayComponent* pad) override;
    // juce::ActionListener: the synth model's link changes
    void actionListenerCallback (const juce::String& message) override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    PresetBlenderDisplayComponent& getPad() noexcept { return pad; }
    PresetBankTableViewComponent& getBankList() noexcept { return bankList; }
    PresetTableViewComponent& getPresetList() noexcept { return presetList; }
    SectionHeaderLabel& getPresetHeader() noexcept { return presetHeader; }
    StandardButton& getCornerButton (std::size_t corner) { return *cornerButtons.at (corner); }
    /** The name on corner button k whole; the button shows it fitted. */
    const juce::String& getCornerName (std::size_t corner) const { return cornerNames.at (corner); }
    StandardButton& getEffectsButton (std::size_t corner) { return *effectsButtons.at (corner); }

private:
    void assignSelectedPreset (std::size_t corner);
    void showCornerState (std::size_t corner);
    /** What the corner needs before it blends. */
    PresetBlenderDisplayComponent::CornerNeed needOf (std::size_t corner) const;
    /** The bank files the corners' presets come from, each once. */
    std::vector<std::shared_ptr<LocalPresetBank>> cornerBanks() const;
    /** Says why the list no longer shows the bank it showed, when another program took its
        file away (it is not among the banks listed now). */
    void tellIfTakenAway (const std::shared_ptr<PresetBank>& shownBefore, const std::vector<std::shared_ptr<PresetBank>>& banks);
    /** The one bank every one of the corners takes its preset from; null when they are several. */
    const PresetBank* bankOfAll (const std::vector<std::pair<std::size_t, juce::String>>& corners) const;
    /** The corner's quadrant label and button name its preset as it stands; empty without one. */
    void showCornerName (std::size_t corner);
    /** The corner button shows its name fitted to its text area. */
    void fitCornerButtonText (std::size_t corner);
    /** The bank list from the banks there are now, and the preset list asking its bank
        for names again. */
    void renewBanks();
    /** One box for the corners lost since the last: which, and why. */
    void tellLostCorners (int timesWaited = 0);

    juce::Image background;
    SectionHeaderLabel blenderHeader;
    SectionHeaderLabel bankHeader;
    SectionHeaderLabel presetHeader;
    PresetBankTableViewComponent bankList;
    PresetTableViewComponent presetList;
    PresetBlenderDisplayComponent pad;
    std::vector<std::shared_ptr<StandardButton>> cornerButtons;
    std::vector<std::shared_ptr<StandardButton>> effectsButtons;
    // The corner buttons' names whole; the buttons show them fitted.
    std::array<juce::String, kCornerCount> cornerNames;
    // Counts the assignments of each corner, so a name that arrives late is dropped.
    std::array<std::uint64_t, kCornerCount> cornerGenerations {};
    // The preset whose name each corner shows or waits for.
    std::array<std::shared_ptr<Preset>, kCornerCount> namedPresets;
    // A corner's bank file that another program changed is told, also when no other page shows it.
    PageParts::BankFileNotices bankFileNotices;
    std::vector<std::pair<std::size_t, juce::String>> lostCorners; // told together, once the loop comes round
    std::unique_ptr<BankLibraryWatch> libraryWatch; // the folder and the shown file, while on the screen
    LibraryActions actions; // what the user does to the banks listed here (a rename)

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBlenderComponent)
};
