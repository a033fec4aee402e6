#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class PresetBank;

/** Small pieces the pages share. Message thread only. */
namespace PageParts
{
/** A value-name list as a drop-down box's options. */
juce::StringArray optionsOf (const std::vector<juce::String>& names);

/** The pages' 64 x 64 background tile. */
juce::Image backgroundTile();

/** Fills the whole clip with the tile repeated from (0, 0), fully opaque, so neighbouring
    components line their tiles up; a tile that did not decode fills nothing. */
void fillWithTile (juce::Graphics& g, const juce::Image& tile);

/** Tells the user what another program did to a bank's file, under "Bank file changed":
    news of one bank is told in one box at a time (MessageBoxes::tellAbout), so a file saved
    again and again while its notice is open stacks no boxes. */
void tellBankFileNews (const PresetBank& bank, const juce::String& message, juce::Component* concerning = nullptr);

/** tellBankFileNews that the bank's file is gone (another program renamed, moved or deleted
    it), followed by what the list that showed it shows now (a sentence). */
void tellBankFileGone (const PresetBank& gone, const juce::String& nowShown, juce::Component* concerning);

/** The name of the bank as a sentence shows it, quoted; "no bank" without one. */
juce::String quotedBankName (const PresetBank* bank);

/** While one exists, a bank file that another program changed is told in a message box,
    "Bank file changed", once per change, whichever page's read found it: each page that
    reads bank files keeps one. */
class BankFileNotices
{
public:
    BankFileNotices();
    ~BankFileNotices();

private:
    JUCE_DECLARE_NON_COPYABLE (BankFileNotices)
};
} // namespace PageParts
