/*
 * Checks VersionNumber, which reads major, minor and patch from the first three tokens of a text
 * and keeps each part as one byte. Parsing over an existing value replaces only the parts that
 * have a token. Comparison goes part by part, as unsigned bytes. The file also checks the helpers
 * that read version texts, a boot version and a model index from a fixed-size firmware block.
 */
#include "Models/VersionNumber.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST (VersionNumber, ParsesTheFirstThreeTokens)
{
    struct Case { const char* text; int major, minor, patch; };
    // Space, dot and dash all separate tokens. A token gives its leading digits, or 0 if it has
    // none, and only the low byte is kept, so 300 becomes 44. An empty token, as in 1..3 or before
    // the dash in -5, gives 0.
    const Case cases[] = {
        { "1.2.3", 1, 2, 3 },
        { "2.0", 2, 0, 0 },
        { "", 0, 0, 0 },
        { "1..3", 1, 0, 3 },
        { "ver1.2.3", 0, 2, 3 },
        { "1.2.3-beta 4", 1, 2, 3 },
        { "300.1.1", 44, 1, 1 },
        { "1.2.3.4", 1, 2, 3 },
        { "10 20-30", 10, 20, 30 },
        { "7a.8b.9c", 7, 8, 9 },
        { "99999999999999999999.1", 255, 1, 0 },   // the number's low byte: 10^20 - 1 = ...FF
        { "-5", 0, 5, 0 },
        { ".", 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const VersionNumber v { juce::String (c.text) };
        EXPECT_EQ (v.getMajor(), c.major) << c.text;
        EXPECT_EQ (v.getMinor(), c.minor) << c.text;
        EXPECT_EQ (v.getPatch(), c.patch) << c.text;
    }
}

TEST (VersionNumber, TextEndingInsideACharacterEndsThere)
{
    // Each text stops at a first byte that announces more bytes than follow. Parsed over
    // 7.8.9: a part without a token keeps its value.
    struct Case { std::string bytes; int major, minor, patch; };
    const Case cases[] = {
        { "\xF0", 0, 8, 9 },
        { "1.\xE8", 1, 0, 9 },
        { "1.2\xC3", 1, 2, 9 },
        { "4-5\xF4\x8F", 4, 5, 9 },
        { "12345.\xF0", 57, 0, 9 },
        { "1.2.3\xE2\x82", 1, 2, 3 },
        { "1.2x\xE2\x82\xAC.3", 1, 2, 3 },   // a whole character inside a token is stepped over
    };
    for (const auto& c : cases)
    {
        // The bytes as they stand, not re-encoded, so a read past their end is one.
        VersionNumber v (7, 8, 9);
        v.parse (testing_support::rawText (c.bytes));
        EXPECT_EQ (v.getMajor(), c.major) << c.bytes;
        EXPECT_EQ (v.getMinor(), c.minor) << c.bytes;
        EXPECT_EQ (v.getPatch(), c.patch) << c.bytes;
    }
}

TEST (VersionNumber, MissingPartsKeepTheirValue)
{
    VersionNumber v (4, 5, 6);
    v.parse ("7");
    EXPECT_EQ (v.toString(), "7.5.6");
    v.parse ("");
    EXPECT_EQ (v.toString(), "7.5.6");
    v.parse ("8.");
    EXPECT_EQ (v.toString(), "8.0.6") << "an empty token after a separator still counts";
}

TEST (VersionNumber, PrintsAndCompares)
{
    EXPECT_EQ (VersionNumber (juce::String ("1.2.3")).toString(), "1.2.3");
    EXPECT_EQ (VersionNumber().toString(), "0.0.0");
    EXPECT_EQ (VersionNumber (255, 0, 10).toString(), "255.0.10");

    // Parts compare as numbers, not as text, so a minor part of 10 is above a minor part of 9.
    EXPECT_TRUE (VersionNumber (juce::String ("1.10.0")) > VersionNumber (juce::String ("1.9.7")));
    EXPECT_FALSE (VersionNumber (juce::String ("1.9.7")) > VersionNumber (juce::String ("1.10.0")));
    EXPECT_TRUE (VersionNumber (2, 0, 0) > VersionNumber (1, 255, 255));
    EXPECT_TRUE (VersionNumber (1, 2, 4) > VersionNumber (1, 2, 3));
    EXPECT_TRUE (VersionNumber (1, 2, 3) == VersionNumber (juce::String ("1.2.3")));
    EXPECT_FALSE (VersionNumber (1, 2, 3) > VersionNumber (1, 2, 3));
    EXPECT_EQ (VersionNumber (1, 2, 3).compare (VersionNumber (1, 2, 3)), 0);
    EXPECT_LT (VersionNumber (0, 0, 1).compare (VersionNumber (0, 1, 0)), 0);
    EXPECT_GT (VersionNumber (200, 0, 0).compare (VersionNumber (100, 0, 0)), 0) << "parts compare unsigned";
}

TEST (FirmwareVersionBlock, TextsNumbersAndModelIndex)
{
    FirmwareVersionBlock block {};
    // The block holds four version fields ten bytes apart, at offsets 0, 10, 20 and 30. Each of
    // these ends at a zero byte.
    std::memcpy (block.data() + 0, "1.0.4", 5);
    std::memcpy (block.data() + 10, "2.1", 3);
    std::memcpy (block.data() + 20, "1.3.12", 6);
    std::memcpy (block.data() + 30, "0.9", 3);
    // Bytes 40 to 43 hold the boot version, least significant byte first: FE FF FF FF reads as
    // 0xFFFFFFFE, which is −2 when signed. Byte 44 is the model index.
    block[40] = 0xFE; block[41] = 0xFF; block[42] = 0xFF; block[43] = 0xFF;
    block[44] = 3;

    EXPECT_EQ (firmwareVersionText (block, 0), "1.0.4");
    EXPECT_EQ (firmwareVersionText (block, 1), "2.1");
    EXPECT_EQ (firmwareVersionText (block, 2), "1.3.12");
    EXPECT_EQ (firmwareVersionText (block, 3), "0.9");
    // Field index 4 lies past the four fields and gives an empty text.
    EXPECT_EQ (firmwareVersionText (block, 4), "");
    EXPECT_EQ (firmwareBootVersion (block), -2);
    EXPECT_EQ (firmwareModelIndex (block), 3);
    // The version number is parsed from the third field, at offset 20.
    EXPECT_EQ (firmwareVersionNumber (block), VersionNumber (1, 3, 12));
}

TEST (FirmwareVersionBlock, AFullFieldEndsAtItsTenthByte)
{
    FirmwareVersionBlock block;
    block.fill ('7');
    std::memcpy (block.data() + 20, "1.2.345678", 10);   // no zero byte, and field 3 follows at once
    EXPECT_EQ (firmwareVersionText (block, 2), "1.2.345678");
    EXPECT_EQ (firmwareVersionText (block, 3), "7777777777");
    // The patch token 345678 keeps only its low byte, 78.
    EXPECT_EQ (firmwareVersionNumber (block), VersionNumber (1, 2, (std::uint8_t) (345678 % 256)));
}
