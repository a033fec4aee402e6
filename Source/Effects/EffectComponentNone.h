#pragma once

#include "Effects/EffectComponent.h"

/** The panel of an empty slot and of every type without a panel of its own: no size, no
    children, nothing drawn, nothing bound. Message thread only. */
class EffectComponentNone : public EffectComponent
{
public:
    explicit EffectComponentNone (int slot);
    ~EffectComponentNone() override = default;

    int getIdealWidth() override { return 0; }
    int getIdealHeight() override { return 0; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectComponentNone)
};
