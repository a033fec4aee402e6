/*
 * Builds the lookup of effect types 0 to 35, where each record pairs a type with its embedded
 * thumbnail bytes and its catalogue model. The pictures table and the records table are both
 * function-local statics. Each is built on its first call and returned by reference after that.
 * The records table reads the pictures table while it is being built. A lookup by type scans the
 * records and, for a type without a record, makes one on the spot with no picture.
 */
#include "Effects/EffectTypeInfo.h"

#include "Effects/EffectModels.h"
#include "Models/Logging.h"

#include <BinaryData.h>

namespace
{
// An embedded picture: its bytes and their count.
struct Thumbnail
{
    const char* data;
    int size;
};

// The pictures of types 1 to 35, in type order; type 0 has none.
const std::array<Thumbnail, effectTypeInfoCount - 1>& thumbnails()
{
    // Indexed by type minus 1, so entry 0 is type 1's picture and the array holds one fewer entry
    // than there are records.
    static const std::array<Thumbnail, effectTypeInfoCount - 1> pictures { {
        { BinaryData::effect_thumbnail_01_png, BinaryData::effect_thumbnail_01_pngSize },
        { BinaryData::effect_thumbnail_02_png, BinaryData::effect_thumbnail_02_pngSize },
        { BinaryData::effect_thumbnail_03_png, BinaryData::effect_thumbnail_03_pngSize },
        { BinaryData::effect_thumbnail_04_png, BinaryData::effect_thumbnail_04_pngSize },
        { BinaryData::effect_thumbnail_05_png, BinaryData::effect_thumbnail_05_pngSize },
        { BinaryData::effect_thumbnail_06_png, BinaryData::effect_thumbnail_06_pngSize },
        { BinaryData::effect_thumbnail_07_png, BinaryData::effect_thumbnail_07_pngSize },
        { BinaryData::effect_thumbnail_08_png, BinaryData::effect_thumbnail_08_pngSize },
        { BinaryData::effect_thumbnail_09_png, BinaryData::effect_thumbnail_09_pngSize },
        { BinaryData::effect_thumbnail_10_png, BinaryData::effect_thumbnail_10_pngSize },
        { BinaryData::effect_thumbnail_11_png, BinaryData::effect_thumbnail_11_pngSize },
        { BinaryData::effect_thumbnail_12_png, BinaryData::effect_thumbnail_12_pngSize },
        { BinaryData::effect_thumbnail_13_png, BinaryData::effect_thumbnail_13_pngSize },
        { BinaryData::effect_thumbnail_14_png, BinaryData::effect_thumbnail_14_pngSize },
        { BinaryData::effect_thumbnail_15_png, BinaryData::effect_thumbnail_15_pngSize },
        { BinaryData::effect_thumbnail_16_png, BinaryData::effect_thumbnail_16_pngSize },
        { BinaryData::effect_thumbnail_17_png, BinaryData::effect_thumbnail_17_pngSize },
        { BinaryData::effect_thumbnail_18_png, BinaryData::effect_thumbnail_18_pngSize },
        { BinaryData::effect_thumbnail_19_png, BinaryData::effect_thumbnail_19_pngSize },
        { BinaryData::effect_thumbnail_20_png, BinaryData::effect_thumbnail_20_pngSize },
        { BinaryData::effect_thumbnail_21_png, BinaryData::effect_thumbnail_21_pngSize },
        { BinaryData::effect_thumbnail_22_png, BinaryData::effect_thumbnail_22_pngSize },
        { BinaryData::effect_thumbnail_23_png, BinaryData::effect_thumbnail_23_pngSize },
        { BinaryData::effect_thumbnail_24_png, BinaryData::effect_thumbnail_24_pngSize },
        { BinaryData::effect_thumbnail_25_png, BinaryData::effect_thumbnail_25_pngSize },
        { BinaryData::effect_thumbnail_26_png, BinaryData::effect_thumbnail_26_pngSize },
        { BinaryData::effect_thumbnail_27_png, BinaryData::effect_thumbnail_27_pngSize },
        { BinaryData::effect_thumbnail_28_png, BinaryData::effect_thumbnail_28_pngSize },
        { BinaryData::effect_thumbnail_29_png, BinaryData::effect_thumbnail_29_pngSize },
        { BinaryData::effect_thumbnail_30_png, BinaryData::effect_thumbnail_30_pngSize },
        { BinaryData::effect_thumbnail_31_png, BinaryData::effect_thumbnail_31_pngSize },
        { BinaryData::effect_thumbnail_32_png, BinaryData::effect_thumbnail_32_pngSize },
        { BinaryData::effect_thumbnail_33_png, BinaryData::effect_thumbnail_33_pngSize },
        { BinaryData::effect_thumbnail_34_png, BinaryData::effect_thumbnail_34_pngSize },
        { BinaryData::effect_thumbnail_35_png, BinaryData::effect_thumbnail_35_pngSize },
    } };
    return pictures;
}
} // namespace

juce::String EffectTypeInfo::getName() const
{
    // A record with no model, such as a default-constructed one, falls back to type 0's display
    // name instead of dereferencing null.
    return juce::String (model != nullptr ? model->displayName : EffectModels::getModel (fxNone).displayName);
}

unsigned char EffectTypeInfo::getMixParameterIndex() const noexcept
{
    // Without a model the answer is the no-mix marker, so callers treat the record as a type
    // without a mix parameter.
    return model != nullptr ? model->mixParameterIndex : EffectModel::noMixParameter;
}

EffectTypeInfo initEffectTypeInfo (const void* data, int size, int type)
{
    EffectTypeInfo info;
    info.thumbnailData = data;
    // A null picture forces the size to 0, so a caller that passes a size with no data still gets
    // a consistent empty picture.
    info.thumbnailSize = data != nullptr ? size : 0;
    info.type = type;
    // Every record takes its model here, so record 0 gets fxNone's model and each later record
    // gets its own type's model.
    info.model = &EffectModels::getModel (type);
    return info;
}

const std::array<EffectTypeInfo, effectTypeInfoCount>& initEffectThumbnailTable()
{
    // Filled inside a lambda so the const static is initialised once, on the first call, under
    // C++'s thread-safe initialisation of local statics.
    static const auto table = []
    {
        std::array<EffectTypeInfo, effectTypeInfoCount> records;
        // Type 0 is set apart because it has no picture, and the loop then starts at 1.
        records[0] = initEffectTypeInfo (nullptr, 0, fxNone);

        for (int type = 1; type < effectTypeInfoCount; ++type)
        {
            // The subtraction is needed because the pictures table has no entry for type 0: type 1
            // reads entry 0 and type 35 reads entry 34.
            const auto& picture = thumbnails()[(size_t) (type - 1)];
            records[(size_t) type] = initEffectTypeInfo (picture.data, picture.size, type);
        }

        return records;
    }();

    return table;
}

namespace EffectModels
{
EffectTypeInfo getEffectWithFxType (int type)
{
    // A linear scan of the records in type order, returning a copy of the first whose type
    // matches.
    for (const auto& record : initEffectThumbnailTable())
        if (record.type == type)
            return record;

    VESK_LOG (LogWarning, "EffectModels::getEffectWithFxType", "Currently selected effect is unimplemented");
    // The fallback keeps the requested type instead of 0, so the caller can still see which type
    // it asked for.
    return initEffectTypeInfo (nullptr, 0, type);
}
} // namespace EffectModels
