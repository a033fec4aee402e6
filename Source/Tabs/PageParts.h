#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Small pieces the arpeggiator and control-sequencer pages share. Message thread only. */
namespace PageParts
{
/** A value-name list as a drop-down box's options. */
juce::StringArray optionsOf (const std::vector<juce::String>& names);

/** The pages' 64 x 64 background tile. */
juce::Image backgroundTile();

/** Fills the whole clip with the tile repeated from (0, 0), fully opaque, so neighbouring
    components line their tiles up; a tile that did not decode fills nothing. */
void fillWithTile (juce::Graphics& g, const juce::Image& tile);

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
