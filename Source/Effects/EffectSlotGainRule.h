#pragma once

#include "ProtocolTypes.h"

/** Whether a slot's gain takes effect under the program's routing (byte 165) and the slots
    that hold an effect (type bytes 166 + 13 k not 0). A slot outside 0 to 3, or a routing
    of 10 and above, is never active. Pure function: any thread. */
bool isEffectSlotGainActive (int slot, const part_t& program) noexcept;
