#pragma once

#include "Effects/EffectModel.h"

#include <juce_core/juce_core.h>

#include <array>

/** What the picker tiles and the slot items know of an effect type: its thumbnail picture
    (embedded PNG bytes) and its model. A value type; the table it is copied from is built
    once and read-only after that, so any thread may read it. */
struct EffectTypeInfo
{
    const void* thumbnailData = nullptr; // embedded PNG, null when the type has no picture
    int thumbnailSize = 0;               // bytes, 0 when the type has no picture
    int type = 0;
    const EffectModel* model = nullptr;

    /** The model's display name. */
    juce::String getName() const;

    /** The model's mix parameter index (255: no mix parameter). */
    unsigned char getMixParameterIndex() const noexcept;
};

/** The number of types that have a record and a thumbnail table entry (0 to 35). */
constexpr int effectTypeInfoCount = 36;

/** One record: the picture given, the type and the model of that type (a type outside the
    catalogue takes the model of type 0). */
EffectTypeInfo initEffectTypeInfo (const void* data, int size, int type);

/** The records of types 0 to 35 in type order; type 0 has no picture. Built on first use. */
const std::array<EffectTypeInfo, effectTypeInfoCount>& initEffectThumbnailTable();

namespace EffectModels
{
/** The record of a type. A type without one (36, or anything the instrument might send
    above 35) logs a warning and gives a record without picture, the requested type and
    the model of that type (type 0's for a type outside the catalogue). Message thread. */
EffectTypeInfo getEffectWithFxType (int type);
} // namespace EffectModels
