#include "Tabs/PresetBlender/PresetBlenderComponent.h"

#include "AppConstants.h"
#include "Models/Continuation.h"
#include "Models/LocalPresetBank.h"
#include "Models/Logging.h"
#include "Models/NamesInText.h"
#include "Models/Preset.h"
#include "Models/PresetBank.h"
#include "Tabs/PageParts.h"
#include "UI/LayoutHelpers.h"
#include "UI/MessageBoxes.h"
#include "Vesk12Synth.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace
{
constexpr int kRightRowCount = 3;

/** A page too small for its parts gives them no room rather than negative sizes. */
juce::Rectangle<int> atLeastEmptyArea (juce::Rectangle<int> r)
{
    return r.withSize (std::max (0, r.getWidth()), std::max (0, r.getHeight()));
}
const std::vector<float> kRightRowWeights { 2.0f, 3.0f, 1.0f };

/** The synth model's blender; none before the model exists or after it is gone. */
PresetBlender* blender()
{
    auto* synth = Vesk12Synth::getInstance();
    return synth != nullptr ? &synth->getPresetBlender() : nullptr;
}
} // namespace

//==============================================================================
PresetBlenderComponent::Layout PresetBlenderComponent::layoutFor (juce::Rectangle<int> bounds)
{
    Layout layout;
    const auto a = trimRectangle (bounds, kMarginTop, kMarginBottom, kMarginSide, kMarginSide);

    // The pad is as wide as it is high less its two label strips, so its area is square.
    // Its width comes from the page's height, but never out of the lists' column: a tall
    // window gets a smaller pad (still square, at the top of its column) rather than lists
    // that lose their names or leave the page.
    const int wanted = a.getHeight() - kHeaderHeight - kHeaderGap - PresetBlenderDisplayComponent::kNubSize;
    const int padWidth = std::clamp (wanted, 0, std::max (0, a.getWidth() - kColumnGap - kListColumnWidth));
    const auto columns = columnsByWidths ({ padWidth, kColumnGap, a.getWidth() - padWidth - kColumnGap }, a);

    std::tie (layout.blenderHeader, layout.pad) = sliceTop (kHeaderHeight, columns[0], kHeaderGap);
    layout.pad.setHeight (std::min (layout.pad.getHeight(), padWidth + PresetBlenderDisplayComponent::kNubSize));

    const auto& right = columns[2];
    // Each row is the truncated share of the height less the gaps, stacked from the top.
    const int shared = right.getHeight() - kRowGap * (kRightRowCount - 1);
    int y = right.getY();
    RectangleList rows;
    for (const auto weight : kRightRowWeights)
    {
        const int h = std::max (0, (int) ((float) shared * weight / 6.0f));
        rows.push_back ({ right.getX(), y, right.getWidth(), h });
        y += h + kRowGap;
    }

    std::tie (layout.bankHeader, layout.bankList) = sliceTop (kHeaderHeight, rows[0], kHeaderGap);
    std::tie (layout.presetHeader, layout.presetList) = sliceTop (kHeaderHeight, rows[1], kHeaderGap);

    const auto cells = gridCells (rows[2], 2, 2, kButtonCellScale, kButtonCellScale);
    for (std::size_t k = 0; k < kCornerCount && k < cells.size(); ++k)
    {
        // A square as high as the cell, but never more than a quarter of it: in a tall window
        // the corner button keeps its width for the preset's name.
        const auto& cell = cells[k];
        const int side = std::min (cell.getHeight(), cell.getWidth() / 4);
        std::tie (layout.effectsButtons[k], layout.cornerButtons[k]) = sliceLeft (side, cell, 0);
        layout.effectsButtons[k] = layout.effectsButtons[k].withSizeKeepingCentre (side, side);
    }

    for (auto* r : { &layout.blenderHeader, &layout.pad, &layout.bankHeader, &layout.bankList, &layout.presetHeader,
                     &layout.presetList })
        *r = atLeastEmptyArea (*r);
    for (std::size_t k = 0; k < kCornerCount; ++k)
    {
        layout.effectsButtons[k] = atLeastEmptyArea (layout.effectsButtons[k]);
        layout.cornerButtons[k] = atLeastEmptyArea (layout.cornerButtons[k]);
    }
    return layout;
}

//==============================================================================
PresetBlenderComponent::PresetBlenderComponent()
    : background (PageParts::backgroundTile()),
      actions (*this, { [this] (bool) { renewBanks(); }, {} })
{
    setOpaque (true);
    setTitle ("Preset Blender");

    blenderHeader.setText ("Blender", juce::dontSendNotification);
    bankHeader.setText ("Preset Bank", juce::dontSendNotification);
    presetList.setEditable (false);
    presetList.addListener (this);
    bankList.addListener (this);
    pad.addListener (this);

    for (auto* c : std::initializer_list<juce::Component*> { &blenderHeader, &bankHeader, &presetHeader, &bankList,
                                                             &presetList, &pad })
        addAndMakeVisible (c);

    for (std::size_t k = 0; k < kCornerCount; ++k)
    {
        auto corner = std::make_shared<StandardButton>();
        corner->setIndex (k);
        corner->addListener (this);
        addAndMakeVisible (*corner);
        cornerButtons.push_back (corner);

        auto effects = std::make_shared<StandardButton>();
        effects->setIndex (kEffectsButtonTag + k);
        effects->setButtonText ("FX");
        effects->addListener (this);
        addAndMakeVisible (*effects);
        effectsButtons.push_back (effects);
    }

    if (auto* b = blender())
    {
        b->addListener (this);
        effectsSourceChanged (b->getEffectsSource());
    }
    for (std::size_t k = 0; k < kCornerCount; ++k)
    {
        showCornerState (k);
        showCornerName (k);
    }

    bankList.setBanks (PresetBank::getAllBanks());
    bankList.selectRow ({ 0, 0 }, true);

    // Built before the link is up, the first bank's names fail: ask again once it is.
    if (auto* synth = Vesk12Synth::getInstance())
        synth->addActionListener (this);

    BankLibraryWatch::Callbacks watched;
    watched.isShowing = [this] { return isShowing(); };
    watched.shownBanks = [this] {
        // The corners' banks are looked at as the listed one is: a corner whose file another
        // program removed or spoiled is told without waiting for a blend.
        std::vector<std::shared_ptr<LocalPresetBank>> shown;
        if (auto local = std::dynamic_pointer_cast<LocalPresetBank> (presetList.getBank()))
            shown.push_back (std::move (local));
        for (const auto& bank : cornerBanks())
            shown.push_back (bank);
        return shown;
    };
    watched.folderChanged = [this] { renewBanks(); };
    watched.fileChanged = [this] (const std::shared_ptr<LocalPresetBank>& bank) {
        // A corner's bank that can no longer be read is told with its corners (cornerLost).
        const auto corners = cornerBanks();
        if (std::find (corners.begin(), corners.end(), bank) != corners.end())
            BankLibraryWatch::readAgainIfChanged (bank);
        else
            BankLibraryWatch::readAgainAndTellIfUnreadable (bank, this);
    };
    libraryWatch = std::make_unique<BankLibraryWatch> (std::move (watched));
}

PresetBlenderComponent::~PresetBlenderComponent()
{
    if (auto* synth = Vesk12Synth::getInstance())
        synth->removeActionListener (this);

    if (auto* b = blender())
    {
        // A page taken away under a held pad must not leave the blend loop running.
        if (pad.isHeld())
            b->stop();
        b->removeListener (this);
    }
}

//==============================================================================
void PresetBlenderComponent::bankSelectionChanged (PresetBankTableViewComponent* list, TableViewComponent::IndexPath path)
{
    const auto bank = list != nullptr ? list->getBank (path) : nullptr;
    presetList.setBank (bank);
    presetHeader.setTextShortenedToFit (bank != nullptr ? juce::String::fromUTF8 (bank->getName().c_str()) : juce::String());
}

void PresetBlenderComponent::bankNameEdited (PresetBankTableViewComponent*, TableViewComponent::IndexPath path,
                                             std::shared_ptr<PresetBank> bank, std::string newName)
{
    actions.renameBank (std::move (bank), ! path.isNone(), std::move (newName));
}

void PresetBlenderComponent::presetSelectionChanged (PresetTableViewComponent*, TableViewComponent::IndexPath)
{
}

void PresetBlenderComponent::buttonClicked (juce::Button* button)
{
    const auto* standard = dynamic_cast<StandardButton*> (button);
    if (standard == nullptr)
        return;

    const auto tag = standard->getIndex();
    if (tag >= kEffectsButtonTag)
    {
        if (auto* b = blender())
            b->setEffectsSource ((std::size_t) (tag - kEffectsButtonTag)); // answered by effectsSourceChanged
    }
    else if (tag < kCornerCount)
    {
        assignSelectedPreset ((std::size_t) tag);
    }
}

void PresetBlenderComponent::assignSelectedPreset (std::size_t corner)
{
    auto* b = blender();
    if (b == nullptr)
        return;

    // A list waiting for the instrument shows no presets: nothing the user can see is taken.
    if (presetList.isWaitingForInstrument())
    {
        MessageBoxes::tell ("Couldn't put a preset on corner " + juce::String ((int) corner + 1),
                            "The instrument is not connected, so the presets of "
                                + names_in_text::quoted (juce::String::fromUTF8 (presetList.getBank()->getName().c_str()))
                                + " are not shown. Choose a bank file's preset, or connect the instrument first.",
                            this);
        return;
    }

    // The corner's name follows (cornerChanged).
    try
    {
        b->setPreset ((int) corner, presetList.getSelectedPreset());
    }
    catch (const DeallocatedPresetBankAccess&)
    {
        VESK_LOG (LogError, "PresetBlenderComponent::assignSelectedPreset", "The preset's bank is gone");
    }
}

void PresetBlenderComponent::showCornerName (std::size_t corner)
{
    const auto* b = blender();
    const auto preset = b != nullptr ? b->getPreset (corner) : nullptr;
    const auto generation = ++cornerGenerations[corner];

    // Asked anew each time, so the corner shows its preset's name as it stands now.
    std::future<std::string> forPad, forButton;
    bool named = false;
    try
    {
        if (preset != nullptr)
        {
            forPad = preset->getName();
            forButton = preset->getName();
            named = true;
        }
    }
    catch (const DeallocatedPresetBankAccess&)
    {
    }

    // Another preset's name is never shown on the corner, not even while this one's is on
    // its way; the same preset keeps its name until the new one arrives.
    if (! named || preset != namedPresets[corner])
    {
        pad.setQuadrantLabel ({}, corner);
        cornerNames[corner].clear();
        fitCornerButtonText (corner);
    }
    namedPresets[corner] = named ? preset : nullptr;
    if (! named)
        return;

    pad.setQuadrantLabelWhenReady (std::move (forPad), corner);
    juce::Component::SafePointer<PresetBlenderComponent> page (this);
    const auto show = [page, corner, generation] (const juce::String& name) {
        // The page may be gone, or the corner may have been given another preset since.
        if (page == nullptr || page->cornerGenerations[corner] != generation)
            return;
        page->cornerNames[corner] = name;
        page->fitCornerButtonText (corner);
    };
    Continuation::then<std::string> (
        std::move (forButton), [show] (std::string value) { show (juce::String::fromUTF8 (value.data(), (int) value.size())); },
        [show] { show ({}); }, // a name that cannot be read is not guessed: asked again when the link is back
        Continuation::deliverOnMessageThread);
}

void PresetBlenderComponent::fitCornerButtonText (std::size_t corner)
{
    auto& button = *cornerButtons[corner];
    button.setButtonText (PresetBlenderDisplayComponent::fittedCornerName (cornerNames[corner], button.getFont(),
                                                                          button.getTextArea()));
}

void PresetBlenderComponent::effectsSourceChanged (std::size_t corner)
{
    for (std::size_t i = 0; i < effectsButtons.size(); ++i)
        effectsButtons[i]->setToggleState (i == corner, juce::dontSendNotification);
}

void PresetBlenderComponent::cornerChanged (std::size_t corner)
{
    showCornerState (corner);
    showCornerName (corner);
}

void PresetBlenderComponent::cornerLost (std::size_t corner, std::string reason)
{
    // The corners of one bank file go together: told in one box once they have all been told.
    lostCorners.emplace_back (corner, juce::String::fromUTF8 (reason.c_str()).trim());
    if (lostCorners.size() > 1)
        return;
    juce::Component::SafePointer<PresetBlenderComponent> self (this);
    juce::MessageManager::callAsync ([self] {
        if (self != nullptr)
            self->tellLostCorners();
    });
}

const PresetBank* PresetBlenderComponent::bankOfAll (const std::vector<std::pair<std::size_t, juce::String>>& corners) const
{
    // News of one bank file is told in that bank's box (which may be open already).
    const PresetBank* shared = nullptr;
    for (const auto& [corner, reason] : corners)
    {
        const auto* b = blender();
        const auto preset = b != nullptr ? b->getPreset (corner) : nullptr;
        const auto bank = preset != nullptr ? preset->getBank() : nullptr;
        if (bank == nullptr || (shared != nullptr && shared != bank.get()))
            return nullptr;
        shared = bank.get();
    }
    return shared;
}

void PresetBlenderComponent::tellLostCorners (int timesWaited)
{
    // Corners whose programs are still on their way are waited for a little, so that the
    // corners of one bank file are told in one box whatever order their reads end in.
    constexpr int waitMs = 50, mostTimesWaited = 40;
    if (const auto* b = blender(); b != nullptr && b->isFetchingAny() && timesWaited < mostTimesWaited)
    {
        juce::Component::SafePointer<PresetBlenderComponent> self (this);
        juce::Timer::callAfterDelay (waitMs, [self, timesWaited] {
            if (self != nullptr)
                self->tellLostCorners (timesWaited + 1);
        });
        return;
    }
    auto lost = std::exchange (lostCorners, {});
    std::sort (lost.begin(), lost.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    juce::StringArray numbers, reasons;
    for (const auto& [corner, reason] : lost)
    {
        numbers.addIfNotAlreadyThere (juce::String ((int) corner + 1));
        reasons.addIfNotAlreadyThere (reason.endsWithChar ('.') ? reason : reason + ".");
    }
    if (numbers.isEmpty())
        return;
    const bool one = numbers.size() == 1;
    const auto last = numbers[numbers.size() - 1];
    numbers.remove (numbers.size() - 1);
    const auto which = one ? "Corner " + last + " is empty" : "Corners " + numbers.joinIntoString (", ") + " and " + last + " are empty";
    MessageBoxes::tellAbout (bankOfAll (lost), which, reasons.joinIntoString (" ") + " Put another preset on " + (one ? "the corner" : "them") + " to blend.",
                             this);
}

void PresetBlenderComponent::showCornerState (std::size_t corner)
{
    pad.setCornerNeed (corner, needOf (corner));
}

PresetBlenderDisplayComponent::CornerNeed PresetBlenderComponent::needOf (std::size_t corner) const
{
    using Need = PresetBlenderDisplayComponent::CornerNeed;
    const auto* b = blender();
    const auto preset = b != nullptr ? b->getPreset (corner) : nullptr;
    if (preset == nullptr)
        return Need::preset;
    if (b->getSource (corner).hasPreset)
        return Need::nothing;
    if (b->isFetching (corner))
        return Need::arrival;
    // Only the instrument's presets wait for its link; a bank file's that could not be read
    // waits for nothing but another preset.
    const auto bank = preset->getBank();
    const auto* synth = Vesk12Synth::getInstance();
    if (bank != nullptr && ! bank->isLocal() && (synth == nullptr || ! synth->isConnected()))
        return Need::link;
    return Need::readable;
}

//==============================================================================
void PresetBlenderComponent::blendStarted (PresetBlenderDisplayComponent*, juce::Point<float> position)
{
    if (auto* b = blender())
    {
        b->start();
        b->requestNearestCorner();
        b->setPosition (position.x, position.y);
    }
}

void PresetBlenderComponent::blendMoved (PresetBlenderDisplayComponent*, juce::Point<float> position)
{
    if (auto* b = blender())
        b->setPosition (position.x, position.y);
}

void PresetBlenderComponent::blendEnded (PresetBlenderDisplayComponent*)
{
    if (auto* b = blender())
        b->stop();
}

//==============================================================================
std::vector<std::shared_ptr<LocalPresetBank>> PresetBlenderComponent::cornerBanks() const
{
    std::vector<std::shared_ptr<LocalPresetBank>> banks;
    if (const auto* b = blender())
        for (std::size_t k = 0; k < kCornerCount; ++k)
            if (const auto preset = b->getPreset (k))
                if (auto local = std::dynamic_pointer_cast<LocalPresetBank> (preset->getBank());
                    local != nullptr && std::find (banks.begin(), banks.end(), local) == banks.end())
                    banks.push_back (std::move (local));
    return banks;
}

void PresetBlenderComponent::renewBanks()
{
    const auto shownBefore = presetList.getBank();
    const auto banks = PresetBank::getAllBanks();
    bankList.setBanks (banks);
    tellIfTakenAway (shownBefore, banks);

    // The flash banks come back as the same objects, which tells the preset list nothing:
    // it fills its rows again itself, or keeps the names that failed before the link was up.
    const auto selected = bankList.getSelectedBank();
    if (presetList.getBank() != selected)
    {
        bankSelectionChanged (&bankList, bankList.getSelectedIndexPath());
    }
    else
    {
        presetList.reload();
        // Renamed on another page meanwhile: the header names the bank as it is called now.
        presetHeader.setTextShortenedToFit (selected != nullptr ? juce::String::fromUTF8 (selected->getName().c_str()) : juce::String());
    }
}

void PresetBlenderComponent::tellIfTakenAway (const std::shared_ptr<PresetBank>& shownBefore,
                                              const std::vector<std::shared_ptr<PresetBank>>& banks)
{
    // Another program renamed, moved or deleted the listed bank's file: the list moved on,
    // and says why (a bank this page's user deleted elsewhere needs no word).
    const auto local = std::dynamic_pointer_cast<LocalPresetBank> (shownBefore);
    if (! isShowing() || local == nullptr || local->wasDeleted() || std::find (banks.begin(), banks.end(), shownBefore) != banks.end())
        return;
    PageParts::tellBankFileGone (*local, "The blender now shows " + PageParts::quotedBankName (bankList.getSelectedBank().get()) + ".",
                                 this);
}

void PresetBlenderComponent::actionListenerCallback (const juce::String& message)
{
    if (message != Vesk12SynthConnectionStateChange)
        return;

    // A corner of the instrument's that lacks its program waits for the link while it is
    // down; once it is up, the blender fetches it and tells (cornerChanged).
    auto* synth = Vesk12Synth::getInstance();
    if (synth == nullptr || ! synth->isConnected())
    {
        for (std::size_t k = 0; k < kCornerCount; ++k)
            showCornerState (k);
        return;
    }

    // The corners' names that could not be read without the link are asked for again.
    const auto* b = blender();
    for (std::size_t k = 0; k < kCornerCount; ++k)
        if (b != nullptr && b->getPreset (k) != nullptr)
            showCornerName (k);

    // A hidden page asks when it is shown, not in the middle of the connection's burst.
    if (isVisible())
        renewBanks();
}

void PresetBlenderComponent::visibilityChanged()
{
    if (! isVisible())
        return;
    renewBanks();
    // The shown bank as its file holds it now, whoever wrote it meanwhile.
    BankLibraryWatch::readAgainIfChanged (std::dynamic_pointer_cast<LocalPresetBank> (presetList.getBank()));
    libraryWatch->checkNow();
}

void PresetBlenderComponent::parentHierarchyChanged()
{
    renewBanks();
}

void PresetBlenderComponent::paint (juce::Graphics& g)
{
    PageParts::fillWithTile (g, background);
}

void PresetBlenderComponent::resized()
{
    const auto layout = layoutFor (getLocalBounds());
    blenderHeader.setBounds (layout.blenderHeader);
    pad.setBounds (layout.pad);
    bankHeader.setBounds (layout.bankHeader);
    bankList.setBounds (layout.bankList);
    presetHeader.setBounds (layout.presetHeader);
    presetList.setBounds (layout.presetList);
    for (std::size_t k = 0; k < kCornerCount; ++k)
    {
        effectsButtons[k]->setBounds (layout.effectsButtons[k]);
        cornerButtons[k]->setBounds (layout.cornerButtons[k]);
        fitCornerButtonText (k);
    }
}
