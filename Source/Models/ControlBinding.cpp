#include "ControlBinding.h"

// Both instantiations, and their factories, are compiled once here, so code that sees
// only Vesk12Synth.h can still call bindControl.
template class ControlBinding<int>;
template class ControlBinding<unsigned char>;

template std::shared_ptr<Binding> Vesk12Synth::bindControl<int> (int, Vesk12Control<int>*);
template std::shared_ptr<Binding> Vesk12Synth::bindControl<unsigned char> (int, Vesk12Control<unsigned char>*);
