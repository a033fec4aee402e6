#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <stdexcept>
#include <utility>

/** The error side of an OptionalResult, so that an error text can be told from a value
    even when the value type is itself a text: `return OptionalResultError { "No reply" };` */
struct OptionalResultError
{
    juce::String text;
};

/** The result of an operation that yields either a value or an error text. Reading the
    absent side throws std::logic_error. Copyable and movable when T is; like any value,
    one instance is used by one thread at a time. */
template <typename T>
class OptionalResult
{
public:
    OptionalResult (T resultValue) : value (std::move (resultValue)) {}
    OptionalResult (OptionalResultError resultError) : error (std::move (resultError.text)) {}

    static OptionalResult fromValue (T resultValue)      { return OptionalResult (std::move (resultValue)); }
    static OptionalResult fromError (juce::String text)  { return OptionalResult (OptionalResultError { std::move (text) }); }

    bool hasValue() const noexcept          { return value.has_value(); }
    explicit operator bool() const noexcept { return hasValue(); }

    T& getValue()
    {
        throwUnlessValue();
        return *value;
    }

    const T& getValue() const
    {
        throwUnlessValue();
        return *value;
    }

    juce::String getError() const
    {
        if (hasValue())
            throw std::logic_error ("Attempting to access unavailable error in OptionalResult");
        return error;
    }

private:
    void throwUnlessValue() const
    {
        if (! hasValue())
            throw std::logic_error ("Attempting to access unavailable value in OptionalResult");
    }

    std::optional<T> value;
    juce::String error;
};
