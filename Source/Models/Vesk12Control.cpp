#include "Models/Vesk12Control.h"

// The two instantiations are compiled once here rather than in every user.
template class Vesk12Control<int>;
template class Vesk12Control<unsigned char>;
