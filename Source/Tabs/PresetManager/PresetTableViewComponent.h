#pragma once

#include "Models/Preset.h"
#include "Models/PresetBank.h"
#include "UI/PresetCellLabel.h"
#include "UI/ResizableImage.h"
#include "UI/SliderBackgroundLabel.h"
#include "UI/TableViewComponent.h"
#include "UI/VeskImageComponent.h"

#include <array>
#include <future>
#include <memory>
#include <optional>
#include <string>

/** The 128 programs of one preset bank as a list of 44-pixel rows: number, name, category
    and, for a flash bank, a favourite marker. Keeps one selected row; in place it renames
    presets (through its listeners) and user categories, and toggles favourites (through
    the synth model). Follows the bank's changed presets and the synth model's favourites
    and category names. Message thread only. */
class PresetTableViewComponent : public juce::Component,
                                 public TableViewComponent::DataSource,
                                 public TableViewComponent::Listener,
                                 public PresetBank::Listener,
                                 public juce::ActionListener
{
public:
    static constexpr int rowHeightPixels = 44;
    static constexpr int presetRows = (int) kProgramsPerBank;
    static constexpr int numberWidth = 42;
    static constexpr int markerStripWidth = 50;
    static constexpr int markerInset = 6;
    static constexpr int separatorWidth = 2;
    static constexpr float categoryShare = 0.25f;
    static constexpr int categoryInset = 6;
    static constexpr int nameLeftInset = 10;
    static constexpr float labelFontHeight = 16.0f;
    static constexpr std::uint8_t firstUserCategory = 13;
    static constexpr std::uint8_t lastUserCategory = 16;
    static constexpr int messageInset = 12;

    /** Said in place of a flash bank's rows while no instrument is linked. */
    static constexpr const char* noInstrumentText =
        "No instrument linked. The presets in the instrument's banks show here once it is linked: "
        "choose its ports on the Settings page.";

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void presetSelectionChanged (PresetTableViewComponent* list, TableViewComponent::IndexPath path) = 0;
        /** A preset name typed in place; only told when the text differs from the name shown.
            The preset is the one the editor was opened for (none when the list showed no
            bank); path is its row, or none when the list shows another bank now. */
        virtual void presetNameEdited (PresetTableViewComponent* list, TableViewComponent::IndexPath path,
                                       std::shared_ptr<Preset> preset, std::string newName)
        {
            juce::ignoreUnused (list, path, preset, newName);
        }
        virtual void presetDoubleClicked (PresetTableViewComponent* list, TableViewComponent::IndexPath path,
                                          std::shared_ptr<Preset> preset)
        {
            juce::ignoreUnused (list, path, preset);
        }
    };

    /** One program's row. Its name and category arrive later than the row is laid out. */
    class Row : public TableViewComponent::Row
    {
    public:
        explicit Row (PresetTableViewComponent& owner);
        ~Row() override = default;

        void setIndexPath (TableViewComponent::IndexPath path) override;
        void setSelected (bool selected) override { cell.setSelected (selected); }
        bool isEditable() const override { return true; }
        bool isBeingEdited() const override;
        void showEditor() override;
        void hideEditor (bool discard) override;

        void setNameWhenReady (std::future<std::string> name);
        void setCategoryWhenReady (std::future<unsigned char> category);
        /** Shows what failed reads of the name and the category show (no name, no
            category), asking nothing; answers still on their way are not shown. */
        void showNothingFromTheBank();
        void setCategory (std::uint8_t category);
        /** The bank could not give the category: none is shown, and none can be renamed. */
        void forgetCategory();
        std::uint8_t getCategory() const noexcept { return category; }
        /** False while no category has come from the bank (then none can be renamed). */
        bool hasCategory() const noexcept { return categoryKnown; }
        void refreshCategoryName();
        void setFavourite (bool favourite);
        bool isFavourite() const noexcept { return favourite; }
        void setFavouriteVisible (bool visible);
        /** Empties the name and category texts. */
        void clear();

        void handleLongPress (juce::Point<int> point);
        /** Opens the category editor, for a user category only. */
        void beginCategoryEdit();
        void handleFavouriteTap (juce::Point<int> point);
        bool isOutsideFavourite (juce::Point<int> point) const;

        SliderBackgroundLabel& getNumberLabel() noexcept { return numberLabel; }
        SliderBackgroundLabel& getNameLabel() noexcept { return nameLabel; }
        SliderBackgroundLabel& getCategoryLabel() noexcept { return categoryLabel; }
        VeskImageComponent& getFavouriteMarker() noexcept { return favouriteMarker; }
        PresetCellLabel& getCell() noexcept { return cell; }
        VeskImageComponent& getSeparator (int index) noexcept { return separators[(std::size_t) index]; }

        void resized() override;

    private:
        PresetTableViewComponent& owner;
        PresetCellLabel cell;
        SliderBackgroundLabel numberLabel, nameLabel;
        std::array<VeskImageComponent, 3> separators;
        SliderBackgroundLabel categoryLabel;
        VeskImageComponent favouriteMarker;
        bool favourite = false;
        std::uint8_t category = 0;
        bool categoryKnown = false;
        // Counted up by every request and by clear(): a name or category that arrives
        // after the row was asked again (another bank, a reload) is dropped, never shown
        // over the newer one.
        std::uint64_t nameGeneration = 0, categoryGeneration = 0;
        // A text that arrived while the user edits its label, shown once the editor closes.
        std::optional<juce::String> nameWhileEditing, categoryWhileEditing;

        /** Shows a text that arrived for the label; while the user edits the label it waits
            for the editor to close, so that the editor never closes under their fingers. */
        static void showArrived (juce::Label& label, std::optional<juce::String>& waiting, const juce::String& text);
        /** The label's editor closed: a text that arrived meanwhile is shown, unless the
            user changed the text (the change brings the text anew). */
        static void editEnded (juce::Label& label, std::optional<juce::String>& waiting, bool changed);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Row)
    };

    PresetTableViewComponent();
    ~PresetTableViewComponent() override;

    /** Shows the bank (may be empty) and ends with no selected row, told to the listeners. */
    void setBank (std::shared_ptr<PresetBank> bank);
    std::shared_ptr<PresetBank> getBank() const { return bank; }
    /** The preset at the path, or empty without a bank, for none or past row 127. */
    std::shared_ptr<Preset> getPreset (TableViewComponent::IndexPath path) const;
    TableViewComponent::IndexPath getSelectedIndexPath() const { return table.getSelectedIndexPath(); }
    std::shared_ptr<Preset> getSelectedPreset() const { return getPreset (getSelectedIndexPath()); }
    void selectRow (TableViewComponent::IndexPath path, bool notify);
    /** Empties every row, then fills them again from the bank when there is one. */
    void reload();
    void setEditable (bool shouldBeEditable) noexcept { editable = shouldBeEditable; }
    bool isEditable() const noexcept { return editable; }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    TableViewComponent& getTable() noexcept { return table; }
    /** Shown instead of the rows while the list shows a flash bank and no instrument is linked. */
    const juce::Label& getNoInstrumentMessage() const noexcept { return noInstrumentMessage; }
    /** The row's component, made for the asking when it has none. */
    Row* getRowComponent (std::uint64_t row) const;
    /** The row's component only when it has one now (a row out of view is filled when shown). */
    Row* getLiveRowComponent (std::uint64_t row) const;

    // Called by the rows.
    void toggleFavourite (Row& row, TableViewComponent::IndexPath path);
    /** The preset is the one the row's editor was opened for; path is the row's, or none when
        the row shows another preset now. */
    void notifyPresetNameEdited (Row& row, TableViewComponent::IndexPath path, const std::shared_ptr<Preset>& preset,
                                 const std::string& name);
    /** Renames the preset's category when, fetched now, it is one of the user categories. */
    void renameUserCategory (Row& row, TableViewComponent::IndexPath path, const std::string& name);

    // TableViewComponent::DataSource
    std::uint64_t rowsInSection (TableViewComponent&, std::uint64_t) override { return (std::uint64_t) presetRows; }
    std::shared_ptr<TableViewComponent::Row> createRow() override;
    void configureRow (TableViewComponent&, TableViewComponent::Row& row) override;
    int rowHeight (TableViewComponent&, const TableViewComponent::IndexPath&) override { return rowHeightPixels; }

    // TableViewComponent::Listener
    void rowSelected (TableViewComponent*, const TableViewComponent::IndexPath& path) override;
    void rowLongPressed (TableViewComponent*, const TableViewComponent::IndexPath& path, juce::Point<int> point) override;
    void rowDoubleClicked (TableViewComponent*, const TableViewComponent::IndexPath& path, juce::Point<int> point) override;
    void rowClicked (TableViewComponent*, const TableViewComponent::IndexPath& path, juce::Point<int> point) override;

    // PresetBank::Listener
    void presetChanged (PresetBank* bank, std::uint8_t program) override;

    // juce::ActionListener
    void actionListenerCallback (const juce::String& message) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Whether the rows stand for programs no linked instrument can give: the list then shows
        why instead of its rows. */
    bool isWaitingForInstrument() const;

private:
    void refreshFavourites();
    void refreshCategoryNames();
    /** A change the instrument did not take: shown in a message box, as the page shows its own. */
    static void tellUser (const juce::String& title, const juce::String& message);
    void fillRow (Row& row, std::uint8_t program, bool withFavourite);
    /** The instrument's bank number when the bank is a flash bank. */
    int flashBankNumber() const;
    /** The rows, or why there are none; filled again when the instrument has come. */
    void showLinkState();

    bool editable = false;
    TableViewComponent table;
    std::shared_ptr<PresetBank> bank;
    ResizableImage frame;
    juce::ListenerList<Listener> listeners;
    SliderBackgroundLabel noInstrumentMessage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetTableViewComponent)
};
