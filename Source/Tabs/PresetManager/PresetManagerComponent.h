#pragma once

#include "Models/PresetBank.h"
#include "Models/Vesk12Control.h"
#include "Tabs/PageParts.h"
#include "Tabs/PresetManager/BankLibraryWatch.h"
#include "Tabs/PresetManager/LibraryActions.h"
#include "Tabs/PresetManager/PresetBankTableViewComponent.h"
#include "Tabs/PresetManager/PresetTableViewComponent.h"
#include "UI/NavigationController.h"
#include "UI/SectionHeaderLabel.h"
#include "UI/SliderBackgroundLabel.h"
#include "UI/StandardButton.h"
#include "UI/StandardDropDownBox.h"
#include "UI/TextSizingGroup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/** The "Preset Manager" page: two identical panes side by side, each a bank list with
    four bank buttons over the preset list of the bank chosen there, with four preset
    buttons and a "Category" drop-down. Banks are made, duplicated, deleted and copied
    between the panes; presets saved, loaded, reset and copied; ".syx" bank files dropped
    on the page are imported as new banks.

    The page lays out its parts, keeps the panes' selections and routes what the user
    does to the library's actions (LibraryActions), which ask, act and tell.

    Message thread only. Bank operations may report progress and bank changes from worker
    threads: those reports are carried over to the message thread before the page uses them. */
class PresetManagerComponent : public NavigationController::Element,
                               public juce::FileDragAndDropTarget,
                               public PresetBankTableViewComponent::Listener,
                               public PresetTableViewComponent::Listener,
                               public juce::Button::Listener,
                               public juce::ActionListener,
                               public PresetBank::Listener,
                               public Vesk12Control<int>::Listener
{
public:
    enum Side : std::size_t
    {
        leftSide = 0,
        rightSide = 1
    };

    enum BankButton : std::size_t
    {
        newBankButton = 0,
        duplicateBankButton = 1,
        deleteBankButton = 2,
        copyBankButton = 3
    };

    enum PresetButton : std::size_t
    {
        savePresetButton = 0,
        loadPresetButton = 1,
        resetPresetButton = 2,
        copyPresetButton = 3
    };

    static constexpr std::size_t buttonsPerRow = 4;
    static constexpr int topMargin = 15;
    static constexpr float columnShare = 0.9f;
    static constexpr int rowGap = 10;
    static constexpr int headerHeight = 20;
    static constexpr int gap = 4;
    static constexpr int stripHeight = 70;
    static constexpr int iconRowHeight = 50;
    static constexpr int captionRowHeight = 20;
    /** A short page (the smallest window) first shrinks the icon rows down to this... */
    static constexpr int smallestIconRowHeight = 36;
    /** ...and then moves height from the preset panes to the bank panes, so that a bank
        list shows at least this many whole rows while a preset list keeps as many. */
    static constexpr int leastVisibleRows = 2;
    /** The lists' rows and the frame pixel above and below them. */
    static constexpr int listRowHeight = 44;
    static constexpr int listFrame = 1;
    static constexpr float iconScale = 0.8f;
    static constexpr int captionBorder = 2;
    static constexpr int captionMinimumFont = 0;
    static constexpr int captionThresholdFont = 16;
    static constexpr int captionMaximumFont = 40;
    /** The drop-down's value while it names no category (no preset, or its read failed). */
    static constexpr int noCategory = -1;

    /** Where one pane's parts go. */
    struct PaneLayout
    {
        juce::Rectangle<int> bankHeader, bankList;
        std::array<juce::Rectangle<int>, buttonsPerRow> bankButtons, bankCaptions;
        juce::Rectangle<int> presetHeader, presetList;
        std::array<juce::Rectangle<int>, buttonsPerRow> presetButtons, presetCaptions;
        juce::Rectangle<int> category;
    };

    /** The two panes' parts in a page of these bounds (left pane first): the rows split
        2 : 3 between bank and preset panes, unless that leaves a bank list fewer than
        leastVisibleRows whole rows (see smallestIconRowHeight). */
    static std::array<PaneLayout, 2> layoutFor (juce::Rectangle<int> bounds);

    PresetManagerComponent();
    ~PresetManagerComponent() override;

    // ---- parts, for the window's owner and for tests
    PresetBankTableViewComponent& getBankList (Side side) noexcept { return panes[side].banks; }
    PresetTableViewComponent& getPresetList (Side side) noexcept { return panes[side].presets; }
    SectionHeaderLabel& getBankHeader (Side side) noexcept { return panes[side].bankHeader; }
    SectionHeaderLabel& getPresetHeader (Side side) noexcept { return panes[side].presetHeader; }
    StandardButton& getBankButton (Side side, BankButton which) { return *panes[side].bankButtons.at (which); }
    StandardButton& getPresetButton (Side side, PresetButton which) { return *panes[side].presetButtons.at (which); }
    SliderBackgroundLabel& getBankCaption (Side side, BankButton which) { return *panes[side].bankCaptions.at (which); }
    SliderBackgroundLabel& getPresetCaption (Side side, PresetButton which) { return *panes[side].presetCaptions.at (which); }
    StandardDropDownBox& getCategoryBox (Side side) noexcept { return panes[side].category; }
    /** The open progress window, or null. */
    juce::AlertWindow* getProgressWindow() const noexcept { return actions.getProgressWindow(); }
    /** The fraction the progress window's bar shows. */
    double getProgress() const noexcept { return actions.getProgress(); }
    bool isDropHighlighted() const noexcept { return dropHighlight; }

    // ---- juce::FileDragAndDropTarget
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray&, int, int) override {}
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // ---- the lists
    void bankSelectionChanged (PresetBankTableViewComponent* list, TableViewComponent::IndexPath path) override;
    void bankNameEdited (PresetBankTableViewComponent* list, TableViewComponent::IndexPath path,
                         std::shared_ptr<PresetBank> bank, std::string newName) override;
    void presetSelectionChanged (PresetTableViewComponent* list, TableViewComponent::IndexPath path) override;
    void presetNameEdited (PresetTableViewComponent* list, TableViewComponent::IndexPath path,
                           std::shared_ptr<Preset> preset, std::string newName) override;
    void presetDoubleClicked (PresetTableViewComponent* list, TableViewComponent::IndexPath path,
                              std::shared_ptr<Preset> preset) override;

    // ---- buttons, synth messages, banks, drop-downs
    void buttonClicked (juce::Button* button) override;
    void actionListenerCallback (const juce::String& message) override;
    /** May come on any thread: handled on the message thread. */
    void presetChanged (PresetBank* bank, std::uint8_t program) override;
    void bankRenamed (PresetBank* bank, std::string newName) override;
    void presetChangeFailed (PresetBank* bank, std::uint8_t program, std::string reason) override;
    void controlValueChanged (Vesk12Control<int>* control, int newValue) override;

    // ---- juce::Component
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    struct Pane
    {
        SectionHeaderLabel bankHeader, presetHeader;
        PresetBankTableViewComponent banks;
        PresetTableViewComponent presets;
        std::vector<std::shared_ptr<StandardButton>> bankButtons, presetButtons;
        std::vector<std::shared_ptr<SliderBackgroundLabel>> bankCaptions, presetCaptions;
        StandardDropDownBox category;
        int shownCategory = noCategory; // what the instrument or file last said, to go back to after a refusal
    };

    /** Lists the banks again; a pane whose bank file another program took away moves on and,
        unless the user was told already, says so. */
    void refreshBanks (bool tellWhatWentAway = true);
    /** Tells of the banks whose files another program took away while a pane showed them
        (left pane's, right pane's), and what each pane shows now. */
    void tellBanksTakenAway (const std::array<std::shared_ptr<LocalPresetBank>, 2>& takenAway);
    /** A whole bank was copied: both preset lists and the categories shown ask again. */
    void showReplacedBanks();
    /** Shows a bank an action made in the pane. */
    LibraryActions::ShowBank showIn (Side side);
    /** The page shows the bank folder and the shown banks as they are now: listed again when
        the folder changed, and each shown bank file read again when another program wrote it. */
    void refreshLibrary();
    /** Gives the pane's preset list its bank list's selected bank, and listens to it. */
    void showSelectedBank (Side side);
    void updateBankButtons();
    void updatePresetButtons();
    void updateCategoryOptions();
    void updateCategory (Side side);
    /** The drop-down names the category the bank last told, or nothing (noCategory). */
    void showCategory (Side side, int category);
    void closePopups();

    Side sideOf (const void* part) const;

    juce::Image background;
    std::array<Pane, 2> panes;
    bool dropHighlight = false;
    bool refreshingBanks = false; // the lists' reports while they take new banks wait for the refresh
    TextSizingGroup<juce::Label> captionSizing;
    PageParts::BankFileNotices bankFileNotices; // a bank file another program changed is told
    std::unique_ptr<BankLibraryWatch> libraryWatch; // the folder and the shown files, while on the screen
    LibraryActions actions; // last, so destroyed first: its progress window closes before the parts it covers go

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerComponent)
};
