/*
 * Checks that an OptionalResult holds either a value or an error text, and throws std::logic_error
 * with a fixed message when asked for the side it does not hold. findRelease builds both kinds:
 * one from a returned Release, the other from an OptionalResultError. logicErrorText turns a
 * throwing access into its message so it can be compared. The juce::String case checks that a text
 * value and an error built through fromError stay on their own sides, including after a copy and a
 * move.
 */
#include "Models/OptionalResult.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace
{
const std::string valueMissing = "Attempting to access unavailable value in OptionalResult";
const std::string errorMissing = "Attempting to access unavailable error in OptionalResult";

// Returns the message of a std::logic_error thrown by access, or a marker when nothing is thrown,
// so a missing throw fails the comparison instead of passing unnoticed.
std::string logicErrorText (const std::function<void()>& access)
{
    try
    {
        access();
    }
    catch (const std::logic_error& e)
    {
        return e.what();
    }
    return "(nothing thrown)";
}

struct Release
{
    int major = 0;
    juce::String url;
};

OptionalResult<Release> findRelease (bool found)
{
    if (! found)
        return OptionalResultError { "No release available" };
    return Release { 3, "https://example.invalid/fw.bin" };
}

TEST (OptionalResult, ValueAnswersItsValueAndRefusesAnError)
{
    auto result = findRelease (true);
    ASSERT_TRUE (result.hasValue());
    EXPECT_EQ (result.getValue().major, 3);
    result.getValue().major = 4; // by reference
    EXPECT_EQ (result.getValue().major, 4);
    EXPECT_EQ (logicErrorText ([&] { result.getError(); }), errorMissing);
}

TEST (OptionalResult, ErrorAnswersItsTextAndRefusesAValue)
{
    const auto result = findRelease (false);
    ASSERT_FALSE (result.hasValue());
    EXPECT_EQ (result.getError(), "No release available");
    EXPECT_EQ (logicErrorText ([&] { result.getValue(); }), valueMissing);
}

// With a text as the value type the two sides must still be told apart.
TEST (OptionalResult, TextValueIsNotMistakenForAnError)
{
    const OptionalResult<juce::String> token = juce::String ("bearer-token");
    const auto failed = OptionalResult<juce::String>::fromError ("Authentication failed");

    EXPECT_EQ (token.getValue(), "bearer-token");
    EXPECT_EQ (logicErrorText ([&] { token.getError(); }), errorMissing);
    EXPECT_EQ (failed.getError(), "Authentication failed");
    EXPECT_EQ (logicErrorText ([&] { failed.getValue(); }), valueMissing);

    // Copies and moves keep the side they hold.
    auto copied = failed;
    auto moved = std::move (copied);
    EXPECT_FALSE (moved.hasValue());
    EXPECT_EQ (moved.getError(), "Authentication failed");
}
} // namespace
