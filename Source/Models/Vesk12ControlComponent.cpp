/*
 * Compiles the int and unsigned char forms of the component once.
 */
#include "Models/Vesk12ControlComponent.h"

template class Vesk12ControlComponent<int>;
template class Vesk12ControlComponent<unsigned char>;
