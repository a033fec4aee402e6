#pragma once

#include "Models/PresetBank.h"
#include "UI/PresetCellLabel.h"
#include "UI/ResizableImage.h"
#include "UI/TableViewComponent.h"
#include "UI/VeskImageComponent.h"

#include <memory>
#include <string>
#include <vector>

/** The scrolling list of preset banks the user picks a bank from: one 44-pixel row per
    bank with its name, the instrument's flash banks marked with an instrument icon. Keeps
    one selected row and lets the user rename a bank file in place; it never changes a bank
    itself, its listeners decide. Message thread only. */
class PresetBankTableViewComponent : public juce::Component,
                                     public TableViewComponent::DataSource,
                                     public TableViewComponent::Listener
{
public:
    static constexpr int rowHeightPixels = 44;
    static constexpr int iconMargin = 6;
    static constexpr int iconRightMargin = 20;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void bankSelectionChanged (PresetBankTableViewComponent* list, TableViewComponent::IndexPath path) = 0;
        /** A bank name typed in place; only told when the text differs from the name shown.
            The bank is the one the editor was opened for; path is its row now, or none when
            the list no longer holds it. */
        virtual void bankNameEdited (PresetBankTableViewComponent* list, TableViewComponent::IndexPath path,
                                     std::shared_ptr<PresetBank> bank, std::string newName)
        {
            juce::ignoreUnused (list, path, bank, newName);
        }
    };

    /** One bank's row; follows the bank's renames. */
    class Row : public TableViewComponent::Row,
                public PresetBank::Listener
    {
    public:
        explicit Row (PresetBankTableViewComponent& owner);
        ~Row() override;

        /** Shows the bank; the bank the row already shows changes nothing. */
        void setBank (std::shared_ptr<PresetBank> bank);
        std::shared_ptr<PresetBank> getBank() const { return bank; }

        void bankRenamed (PresetBank* bank, std::string newName) override;

        void setSelected (bool selected) override { cell.setSelected (selected); }
        /** Flash banks keep their names. */
        bool isEditable() const override;
        bool isBeingEdited() const override;
        void showEditor() override;
        void hideEditor (bool discard) override;

        PresetCellLabel& getCell() noexcept { return cell; }
        VeskImageComponent& getFlashIcon() noexcept { return flashIcon; }

        void resized() override;

        /** What the row shows for a bank name: a blank name quoted, so the row is not
            empty, and a name too long for the row cut with an ellipsis. */
        static juce::String shownName (const juce::String& name, const juce::Font& font, juce::Rectangle<int> area);

    private:
        /** Shows the bank's name as it fits the cell; the editor gets the whole name. */
        void showName();

        PresetBankTableViewComponent& owner;
        PresetCellLabel cell;
        VeskImageComponent flashIcon;
        std::shared_ptr<PresetBank> bank;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Row)
    };

    PresetBankTableViewComponent();
    ~PresetBankTableViewComponent() override;

    /** Replaces the banks and reloads. The selected bank stays selected wherever it now
        stands (banks listed above it or names sorted anew move it), without a word to the
        listeners: it is the same bank. When it is gone, a selection past the new end moves
        to the last row, and a selection whose row now shows another bank is told to the
        listeners again, so that nobody keeps acting on the bank that stood there before. */
    void setBanks (std::vector<std::shared_ptr<PresetBank>> banks);
    const std::vector<std::shared_ptr<PresetBank>>& getBanks() const noexcept { return banks; }

    /** The bank at the path, or empty for none or a row past the end. */
    std::shared_ptr<PresetBank> getBank (TableViewComponent::IndexPath path) const;
    TableViewComponent::IndexPath getSelectedIndexPath() const { return table.getSelectedIndexPath(); }
    std::shared_ptr<PresetBank> getSelectedBank() const { return getBank (getSelectedIndexPath()); }
    void selectRow (TableViewComponent::IndexPath path, bool notify);
    /** Selects the first bank with exactly this name; false when none has it. */
    bool selectBankNamed (const std::string& name, bool notify);
    /** Selects the row of this very bank (two files may read alike); false when it is not listed. */
    bool selectBank (const std::shared_ptr<PresetBank>& bank, bool notify);
    void reload() { table.reloadData(); }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    TableViewComponent& getTable() noexcept { return table; }

    // TableViewComponent::DataSource
    std::uint64_t rowsInSection (TableViewComponent&, std::uint64_t section) override;
    std::shared_ptr<TableViewComponent::Row> createRow() override;
    void configureRow (TableViewComponent&, TableViewComponent::Row& row) override;
    int rowHeight (TableViewComponent&, const TableViewComponent::IndexPath&) override { return rowHeightPixels; }

    // TableViewComponent::Listener
    void rowSelected (TableViewComponent*, const TableViewComponent::IndexPath& path) override;
    void rowLongPressed (TableViewComponent*, const TableViewComponent::IndexPath& path, juce::Point<int>) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void notifyBankNameEdited (const std::shared_ptr<PresetBank>& bank, const juce::String& text);

    std::vector<std::shared_ptr<PresetBank>> banks;
    TableViewComponent table;
    ResizableImage frame;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBankTableViewComponent)
};

/** The list frame shared by the bank and preset lists. */
ResizableImage makePresetListFrame();
