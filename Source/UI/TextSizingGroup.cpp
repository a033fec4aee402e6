/*
 * Holds the group's two instantiations, which the header's extern declarations send every other
 * file to.
 */
#include "UI/TextSizingGroup.h"

template class TextSizingGroup<juce::Label>;
template class TextSizingGroup<VeskButton>;
