#include "Tabs/PresetManager/PresetTableViewComponent.h"

#include "AppConstants.h"
#include "Models/Continuation.h"
#include "Models/FlashPresetBank.h"
#include "ProgramData.h"
#include "Tabs/PresetManager/PresetBankTableViewComponent.h"
#include "Tabs/PresetManager/UserCategoryNameFilter.h"
#include "UI/KeyboardController_fallback.h"
#include "UI/MessageBoxes.h"
#include "UI/ProgramNameFilter.h"
#include "UI/Vesk12LookAndFeel.h"
#include "Vesk12Synth.h"

#include <BinaryData.h>

#include <cmath>
#include <utility>

namespace
{
KeyboardController_fallback& labelEditing() { return KeyboardController_fallback::getInstance(); }

juce::String categoryName (std::uint8_t category)
{
    if (auto* synth = Vesk12Synth::getInstance())
        return synth->getCategoryName (category);
    return {};
}
} // namespace

//==============================================================================
PresetTableViewComponent::Row::Row (PresetTableViewComponent& ownerList)
    : owner (ownerList)
{
    cell.setSelected (false);
    cell.setInterceptsMouseClicks (false, false);

    const auto font = juce::Font (labelFontHeight, juce::Font::plain);
    numberLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setJustificationType (juce::Justification::centredLeft);
    categoryLabel.setJustificationType (juce::Justification::centredLeft);

    for (auto* label : { &numberLabel, &nameLabel, &categoryLabel })
    {
        label->setFont (font);
        label->setInterceptsMouseClicks (false, false);
    }

    // A name of one word too long for the cell ends in an ellipsis, as the bank list's do.
    Vesk12LookAndFeel::endOverlongWordsInEllipsis (nameLabel);
    Vesk12LookAndFeel::showNames (nameLabel);

    // Only what is stored can be typed: 16 bytes in a program name, 7 one-byte
    // characters in a category name.
    ProgramNameFilter::applyTo (nameLabel);
    UserCategoryNameFilter::applyTo (categoryLabel, (int) kUserCategoryNameLength);

    for (auto& s : separators)
    {
        s.setImage (BinaryData::list_separator_png, BinaryData::list_separator_pngSize);
        s.setInterceptsMouseClicks (false, false);
    }

    favouriteMarker.setInterceptsMouseClicks (false, false);
    favouriteMarker.setPlacement (juce::RectanglePlacement::centred);
    favouriteMarker.setImage (BinaryData::favourite_off_png, BinaryData::favourite_off_pngSize);

    for (juce::Component* child : { (juce::Component*) &cell, (juce::Component*) &numberLabel, (juce::Component*) &nameLabel,
                                    (juce::Component*) &separators[0], (juce::Component*) &separators[1],
                                    (juce::Component*) &separators[2], (juce::Component*) &categoryLabel,
                                    (juce::Component*) &favouriteMarker })
        addAndMakeVisible (child);
}

void PresetTableViewComponent::Row::setIndexPath (TableViewComponent::IndexPath path)
{
    TableViewComponent::Row::setIndexPath (path);
    numberLabel.setText (juce::String (path.row + 1), juce::dontSendNotification);
}

bool PresetTableViewComponent::Row::isBeingEdited() const
{
    // Either editor: a row whose category is being typed must not be reused for another row.
    return labelEditing().isEditing (&nameLabel) || labelEditing().isEditing (&categoryLabel);
}

void PresetTableViewComponent::Row::showEditor()
{
    // The editor opens on the name as it reads, without the blanks that pad its field, and
    // reports the text after a cancel too; only a changed name is passed on, as the bytes
    // that keep it as the user left it on screen, to the preset the editor was opened for,
    // whatever the row shows by then (the list may show another bank meanwhile: its name is
    // shown, not the one typed). The preset's bank is kept until then, so that the name
    // reaches it or finds it gone.
    const auto shown = nameLabel.getText();
    const auto before = programNameForEditing (shown);
    nameLabel.setText (before, juce::dontSendNotification);
    juce::Component::SafePointer<Row> self (this);
    labelEditing().beginEditing (&nameLabel, [self, shown, before, edited = owner.getPreset (getIndexPath()),
                                              kept = owner.getBank()] (const juce::String& text) {
        if (self == nullptr)
            return;
        const auto stored = text != before ? programNameBytes (text) : std::nullopt;
        const bool stillShown = self->owner.getPreset (self->getIndexPath()) == edited;
        if (! stored)
            self->nameLabel.setText (shown, juce::dontSendNotification);
        editEnded (self->nameLabel, self->nameWhileEditing, stored.has_value() && stillShown);
        if (stored)
            self->owner.notifyPresetNameEdited (*self, stillShown ? self->getIndexPath() : TableViewComponent::IndexPath::none(),
                                                edited, *stored);
    });
}

void PresetTableViewComponent::Row::showArrived (juce::Label& label, std::optional<juce::String>& waiting,
                                                 const juce::String& text)
{
    if (label.isBeingEdited())
    {
        waiting = text;
        return;
    }
    waiting.reset();
    label.setText (text, juce::dontSendNotification);
}

void PresetTableViewComponent::Row::editEnded (juce::Label& label, std::optional<juce::String>& waiting, bool changed)
{
    const auto arrived = std::exchange (waiting, std::nullopt);
    if (arrived.has_value() && ! changed)
        label.setText (*arrived, juce::dontSendNotification);
}

void PresetTableViewComponent::Row::hideEditor (bool discard)
{
    labelEditing().endEditing (labelEditing().isEditing (&categoryLabel) ? &categoryLabel : &nameLabel, discard);
}

void PresetTableViewComponent::Row::setNameWhenReady (std::future<std::string> name)
{
    // On a slow link the names of the bank shown before may still be on their way.
    const auto generation = ++nameGeneration;
    juce::Component::SafePointer<Row> self (this);
    Continuation::then<std::string> (
        std::move (name),
        [self, generation] (std::string value) {
            if (self != nullptr && self->nameGeneration == generation)
                showArrived (self->nameLabel, self->nameWhileEditing, juce::String::fromUTF8 (value.data(), (int) value.size()));
        },
        [self, generation] {
            // A name the bank cannot give now is shown as none, never as the one before.
            if (self != nullptr && self->nameGeneration == generation)
                showArrived (self->nameLabel, self->nameWhileEditing, {});
        },
        Continuation::deliverOnMessageThread);
}

void PresetTableViewComponent::Row::setCategoryWhenReady (std::future<unsigned char> future)
{
    // The row may be gone (a shorter table, a closed page) or asked again by the time the
    // category comes.
    const auto generation = ++categoryGeneration;
    juce::Component::SafePointer<Row> self (this);
    Continuation::then<unsigned char> (
        std::move (future),
        [self, generation] (unsigned char value) {
            if (self != nullptr && self->categoryGeneration == generation)
                self->setCategory (value);
        },
        [self, generation] {
            if (self != nullptr && self->categoryGeneration == generation)
                self->forgetCategory();
        },
        Continuation::deliverOnMessageThread);
}

void PresetTableViewComponent::Row::showNothingFromTheBank()
{
    // As both reads failing would show it, at once; answers still on their way are dropped.
    ++nameGeneration;
    ++categoryGeneration;
    showArrived (nameLabel, nameWhileEditing, {});
    forgetCategory();
}

void PresetTableViewComponent::Row::setCategory (std::uint8_t value)
{
    category = value;
    categoryKnown = true;
    showArrived (categoryLabel, categoryWhileEditing, categoryName (category));
}

void PresetTableViewComponent::Row::forgetCategory()
{
    // No category to show or to rename until the bank can give one again.
    categoryKnown = false;
    showArrived (categoryLabel, categoryWhileEditing, {});
}

void PresetTableViewComponent::Row::refreshCategoryName()
{
    if (categoryKnown)
        showArrived (categoryLabel, categoryWhileEditing, categoryName (category));
}

void PresetTableViewComponent::Row::setFavourite (bool shouldBeFavourite)
{
    favourite = shouldBeFavourite;
    if (favourite)
        favouriteMarker.setImage (BinaryData::favourite_on_png, BinaryData::favourite_on_pngSize);
    else
        favouriteMarker.setImage (BinaryData::favourite_off_png, BinaryData::favourite_off_pngSize);
}

void PresetTableViewComponent::Row::setFavouriteVisible (bool visible)
{
    if (favouriteMarker.isVisible() == visible)
        return;
    favouriteMarker.setVisible (visible);
    resized();
}

void PresetTableViewComponent::Row::clear()
{
    ++nameGeneration;
    ++categoryGeneration;
    nameWhileEditing.reset();
    categoryWhileEditing.reset();
    categoryKnown = false;
    // An open name editor stays open: what is typed still goes to the preset it was opened for.
    showArrived (nameLabel, nameWhileEditing, {});
    categoryLabel.setText ({}, juce::dontSendNotification);
}

void PresetTableViewComponent::Row::handleLongPress (juce::Point<int> point)
{
    if (nameLabel.getBounds().contains (point))
        showEditor();
    else if (categoryLabel.getBounds().contains (point))
        beginCategoryEdit();
}

void PresetTableViewComponent::Row::beginCategoryEdit()
{
    if (! categoryKnown || category < firstUserCategory || category > lastUserCategory)
        return;

    const auto before = categoryLabel.getText();
    juce::Component::SafePointer<Row> self (this);
    labelEditing().beginEditing (&categoryLabel, [self, before] (const juce::String& text) {
        if (self == nullptr)
            return;
        editEnded (self->categoryLabel, self->categoryWhileEditing, text != before);
        if (text != before)
            self->owner.renameUserCategory (*self, self->getIndexPath(), text.toStdString());
    });
}

void PresetTableViewComponent::Row::handleFavouriteTap (juce::Point<int> point)
{
    if (favouriteMarker.isVisible() && favouriteMarker.getBounds().contains (point))
        owner.toggleFavourite (*this, getIndexPath());
}

bool PresetTableViewComponent::Row::isOutsideFavourite (juce::Point<int> point) const
{
    return ! (favouriteMarker.isVisible() && favouriteMarker.getBounds().contains (point));
}

void PresetTableViewComponent::Row::resized()
{
    const auto bounds = getLocalBounds();
    cell.setBounds (bounds);

    auto rest = bounds;
    numberLabel.setBounds (rest.removeFromLeft (numberWidth));

    const bool marker = favouriteMarker.isVisible();
    separators[2].setVisible (marker);
    if (marker)
    {
        const auto strip = rest.removeFromRight (markerStripWidth);
        favouriteMarker.setBounds (strip.reduced (markerInset));
        separators[2].setBounds (rest.removeFromRight (separatorWidth));
    }

    const auto categoryStrip = rest.removeFromRight ((int) std::floor ((float) bounds.getWidth() * categoryShare));
    categoryLabel.setBounds (categoryStrip.reduced (categoryInset, 0));
    separators[1].setBounds (rest.removeFromRight (separatorWidth));
    separators[0].setBounds (rest.removeFromLeft (separatorWidth));
    nameLabel.setBounds (rest.withTrimmedLeft (nameLeftInset));
}

//==============================================================================
PresetTableViewComponent::PresetTableViewComponent()
    : table (*this),
      frame (makePresetListFrame())
{
    setOpaque (true);
    table.addListener (this);
    addAndMakeVisible (table);
    noInstrumentMessage.setText (noInstrumentText, juce::dontSendNotification);
    noInstrumentMessage.setFont (juce::Font (labelFontHeight));
    noInstrumentMessage.setJustificationType (juce::Justification::centred);
    addChildComponent (noInstrumentMessage);
    if (auto* synth = Vesk12Synth::getInstance())
        synth->addActionListener (this);
}

PresetTableViewComponent::~PresetTableViewComponent()
{
    if (auto* synth = Vesk12Synth::getInstance())
        synth->removeActionListener (this);
    if (bank != nullptr)
        bank->removeListener (this);
    table.removeListener (this);
}

void PresetTableViewComponent::setBank (std::shared_ptr<PresetBank> newBank)
{
    if (bank != nullptr)
        bank->removeListener (this);
    bank = std::move (newBank);
    if (bank != nullptr)
        bank->addListener (this);

    reload();
    selectRow (TableViewComponent::IndexPath::none(), true);
    showLinkState();
}

std::shared_ptr<Preset> PresetTableViewComponent::getPreset (TableViewComponent::IndexPath path) const
{
    if (bank == nullptr || path.isNone() || path.row >= (std::uint64_t) presetRows)
        return {};
    return bank->getPreset ((std::uint8_t) path.row);
}

void PresetTableViewComponent::selectRow (TableViewComponent::IndexPath path, bool notify)
{
    table.selectRow (path, true, notify);
}

void PresetTableViewComponent::reload()
{
    // Only the rows that exist: one out of view is filled when it is shown.
    table.forEachLiveRow ([] (TableViewComponent::Row& row) {
        if (auto* presetRow = dynamic_cast<Row*> (&row))
            presetRow->clear();
    });

    if (bank != nullptr)
        table.reloadData();
}

PresetTableViewComponent::Row* PresetTableViewComponent::getRowComponent (std::uint64_t row) const
{
    return dynamic_cast<Row*> (table.getRow (0, row).get());
}

PresetTableViewComponent::Row* PresetTableViewComponent::getLiveRowComponent (std::uint64_t row) const
{
    return dynamic_cast<Row*> (table.getLiveRow ({ 0, row }).get());
}

int PresetTableViewComponent::flashBankNumber() const
{
    if (auto* flash = dynamic_cast<FlashPresetBank*> (bank.get()))
        return flash->getBankIndex();
    return -1;
}

bool PresetTableViewComponent::isWaitingForInstrument() const
{
    auto* synth = Vesk12Synth::getInstance();
    return flashBankNumber() >= 0 && (synth == nullptr || ! synth->isConnected());
}

void PresetTableViewComponent::showLinkState()
{
    // 128 blank rows say nothing; the rows come back, asked again, with the instrument.
    const bool waiting = isWaitingForInstrument();
    const bool wasWaiting = noInstrumentMessage.isVisible();
    noInstrumentMessage.setVisible (waiting);
    table.setVisible (! waiting);
    if (wasWaiting && ! waiting)
        reload();
}

void PresetTableViewComponent::fillRow (Row& row, std::uint8_t program, bool withFavourite)
{
    // While the instrument is away the table is hidden, and every row is asked again when
    // it comes (showLinkState): asked now, a flash bank would only fail (or answer from
    // what it last heard, which nobody sees).
    if (isWaitingForInstrument())
        row.showNothingFromTheBank();
    else
    {
        const auto preset = bank->getPreset (program);
        row.setNameWhenReady (preset->getName());
        row.setCategoryWhenReady (preset->getCategory());
    }

    if (withFavourite)
    {
        const int flash = flashBankNumber();
        auto* synth = Vesk12Synth::getInstance();
        row.setFavouriteVisible (flash >= 0);
        row.setFavourite (synth != nullptr && synth->isFavourite (flash >= 0 ? flash : 0, program));
    }
}

std::shared_ptr<TableViewComponent::Row> PresetTableViewComponent::createRow()
{
    return std::make_shared<Row> (*this);
}

void PresetTableViewComponent::configureRow (TableViewComponent&, TableViewComponent::Row& row)
{
    auto* presetRow = dynamic_cast<Row*> (&row);
    const auto program = row.getIndexPath().row;
    if (bank == nullptr || presetRow == nullptr || program >= (std::uint64_t) presetRows)
        return;
    fillRow (*presetRow, (std::uint8_t) program, true);
}

void PresetTableViewComponent::rowSelected (TableViewComponent*, const TableViewComponent::IndexPath& path)
{
    listeners.call ([this, path] (Listener& l) { l.presetSelectionChanged (this, path); });
}

void PresetTableViewComponent::rowLongPressed (TableViewComponent*, const TableViewComponent::IndexPath& path,
                                               juce::Point<int> point)
{
    if (! editable || path.isNone())
        return;
    // The row being edited is the one highlighted (and the one the buttons act on).
    if (getSelectedIndexPath() != path)
        selectRow (path, true);
    if (auto* row = getRowComponent (path.row))
        row->handleLongPress (point);
}

void PresetTableViewComponent::rowDoubleClicked (TableViewComponent*, const TableViewComponent::IndexPath& path,
                                                 juce::Point<int> point)
{
    if (path.isNone())
        return;
    auto* row = getRowComponent (path.row);
    const auto preset = getPreset (path);
    if (row == nullptr || preset == nullptr)
        return;

    if (row->isOutsideFavourite (point))
        listeners.call ([&] (Listener& l) { l.presetDoubleClicked (this, path, preset); });
    else
        row->handleFavouriteTap (point);
}

void PresetTableViewComponent::rowClicked (TableViewComponent*, const TableViewComponent::IndexPath& path,
                                           juce::Point<int> point)
{
    if (path.isNone())
        return;
    if (auto* row = getRowComponent (path.row))
        row->handleFavouriteTap (point);
}

void PresetTableViewComponent::presetChanged (PresetBank* changedBank, std::uint8_t program)
{
    // Banks tell their listeners on the message thread; a bank we no longer show is ignored.
    if (changedBank != bank.get() || bank == nullptr || program >= presetRows)
        return;
    if (auto* row = getLiveRowComponent (program))
        fillRow (*row, program, false);
}

void PresetTableViewComponent::actionListenerCallback (const juce::String& message)
{
    if (message == FavouritedPresetsChangedMessageID)
        refreshFavourites();
    else if (message == PresetCategoryStringsChangedMessageID)
        refreshCategoryNames();
    else if (message == Vesk12SynthConnectionStateChange)
        showLinkState();
}

void PresetTableViewComponent::refreshFavourites()
{
    const int flash = flashBankNumber();
    auto* synth = Vesk12Synth::getInstance();
    table.forEachLiveRow ([flash, synth] (TableViewComponent::Row& row) {
        if (auto* presetRow = dynamic_cast<Row*> (&row))
        {
            presetRow->setFavouriteVisible (flash >= 0);
            if (flash >= 0)
                presetRow->setFavourite (synth != nullptr && synth->isFavourite (flash, (int) row.getIndexPath().row));
        }
    });
}

void PresetTableViewComponent::refreshCategoryNames()
{
    table.forEachLiveRow ([] (TableViewComponent::Row& row) {
        if (auto* presetRow = dynamic_cast<Row*> (&row))
            presetRow->refreshCategoryName();
    });
}

void PresetTableViewComponent::toggleFavourite (Row&, TableViewComponent::IndexPath path)
{
    const int flash = flashBankNumber();
    auto* synth = Vesk12Synth::getInstance();
    if (flash < 0 || synth == nullptr || path.isNone() || path.row >= (std::uint64_t) presetRows)
        return;
    const int program = (int) path.row;
    const auto result = synth->toggleFavourite (flash, program);
    if (result.failed())
        tellUser ("Couldn't change favourite", result.getErrorMessage());
}

void PresetTableViewComponent::notifyPresetNameEdited (Row&, TableViewComponent::IndexPath path, const std::shared_ptr<Preset>& preset,
                                                       const std::string& name)
{
    listeners.call ([&] (Listener& l) { l.presetNameEdited (this, path, preset, name); });
}

void PresetTableViewComponent::renameUserCategory (Row&, TableViewComponent::IndexPath path, const std::string& name)
{
    const auto preset = getPreset (path);
    if (preset == nullptr)
        return;

    // Without a link nothing can be written, whatever the preset's category.
    if (auto* synth = Vesk12Synth::getInstance(); synth != nullptr && ! synth->isConnected())
    {
        refreshCategoryNames();
        tellUser ("Couldn't rename category", "The instrument is not connected, so the category was not renamed.");
        return;
    }

    // The category is asked again: it may have changed while the editor was open, and only
    // the four user categories have names the instrument lets us write. Whatever is not
    // written, the rows show the names the instrument holds again, not the typed one.
    juce::Component::SafePointer<PresetTableViewComponent> self (this);
    Continuation::then<unsigned char> (
        preset->getCategory(),
        [self, name] (unsigned char category) {
            auto* synth = Vesk12Synth::getInstance();
            if (self == nullptr || synth == nullptr)
                return;
            if (category < firstUserCategory || category > lastUserCategory)
            {
                self->refreshCategoryNames();
                return;
            }
            const auto result = synth->setUserCategoryName (juce::String::fromUTF8 (name.c_str()), category);
            if (result.failed())
            {
                self->refreshCategoryNames();
                tellUser ("Couldn't rename category", result.getErrorMessage());
            }
        },
        [self] {
            if (self == nullptr)
                return;
            self->refreshCategoryNames();
            tellUser ("Couldn't rename category",
                      "The preset's category could not be read, so the category was not renamed.");
        },
        Continuation::deliverOnMessageThread);
}

void PresetTableViewComponent::tellUser (const juce::String& title, const juce::String& message)
{
    MessageBoxes::tell (title, message);
}

void PresetTableViewComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    frame.draw (g, getLocalBounds());
}

void PresetTableViewComponent::resized()
{
    table.setBounds (getLocalBounds().reduced (1));
    noInstrumentMessage.setBounds (getLocalBounds().reduced (messageInset));
}
