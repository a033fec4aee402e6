/*
 * Builds a ProductKey from three words, copied as given without changing case.
 */
#include "ProductKey.h"

ProductKey makeDeviceDescriptor (const juce::String& brand, const juce::String& family, const juce::String& model)
{
    return { brand, family, model };
}
