// Names from outside (bank files, the instrument's names replies and edit buffer, its user
// category slots) as text: whatever bytes they hold, every reader hands on valid UTF-8, and
// the bytes stay stored as they came until the user renames. Run under the sanitiser
// build as well, which reports a read past a name's end.
#include "BankTestSupport.h"
#include "SynthTestFixture.h"

#include "InstrumentMessages.h"
#include "Models/FlashPresetBank.h"
#include "Models/NamesInText.h"
#include "UI/BundledFonts.h"
#include "ProgramData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using namespace synth_testing;

namespace
{
/** A name field's 16 bytes as they may arrive, and the text it reads as. */
struct NameCase
{
    const char* what;
    std::vector<std::uint8_t> bytes; // the field ends in zero bytes after them
    const char* text;
};

const NameCase nameCases[] {
    { "a character cut off at the end", { 'P', 'a', 'd', ' ', 'C', 'a', 'f', 0xE8 }, "Pad Caf" },
    { "a character cut off by the field's end",
      { 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 0xC3 }, "ABCDEFGHIJKLMNO" },
    { "two bytes of a three-byte character at the end", { 'E', 'u', 'r', 'o', ' ', 0xE2, 0x82 }, "Euro " },
    { "bytes that are no UTF-8 (Latin-1)", { 'C', 'a', 'f', 0xE9, ' ', 'N', 'o', 'i', 'r' }, "Caf\xc3\xa9 Noir" },
    { "a lone continuation byte", { 0x80, 'A', 'B' }, "\xc2\x80" "AB" },
    { "an overlong form", { 0xC0, 0xAF, 'x' }, "\xc3\x80\xc2\xaf" "x" },
    { "valid UTF-8", { 'C', 'a', 'f', 0xC3, 0xA9, ' ', 0xE2, 0x82, 0xAC }, "Caf\xc3\xa9 \xe2\x82\xac" },
    { "empty", {}, "" },
};

std::array<std::uint8_t, kProgramNameSize> fieldOf (const NameCase& c)
{
    std::array<std::uint8_t, kProgramNameSize> field {};
    std::copy (c.bytes.begin(), c.bytes.end(), field.begin());
    return field;
}

/** Valid UTF-8 that a juce::String keeps byte for byte. */
::testing::AssertionResult isValidText (const std::string& text)
{
    if (! juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size()))
        return ::testing::AssertionFailure() << "not UTF-8";
    if (juce::String::fromUTF8 (text.data(), (int) text.size()).toStdString() != text)
        return ::testing::AssertionFailure() << "not kept as it is";
    return ::testing::AssertionSuccess();
}

class NameText : public SynthFixture
{
};
} // namespace

TEST (NameTextOf, BytesFromOutside)
{
    for (const auto& c : nameCases)
    {
        SCOPED_TRACE (c.what);
        const auto text = readableText (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (text, c.text);
        EXPECT_TRUE (isValidText (text));
    }

    // A zero byte ends the text; the field's form stops at 16 bytes.
    const std::uint8_t zero[] { 'A', 0, 0xE8 };
    EXPECT_EQ (readableText (zero, sizeof (zero)), "A");
    const std::uint8_t field[] { 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q' };
    EXPECT_EQ (programNameText (field), "ABCDEFGHIJKLMNOP");
}

TEST_F (NameText, EveryReaderHandsOnValidTextAndTheBytesStayAsTheyCame)
{
    // Program n of a bank file and of flash bank C carry case n's bytes.
    bank_testing::ScopedHome home;
    auto programs = bank_testing::markedPrograms (0);
    ProgramNamesBlock names {};
    for (std::size_t n = 0; n < std::size (nameCases); ++n)
    {
        const auto field = fieldOf (nameCases[n]);
        std::copy (field.begin(), field.end(), programs[n].begin() + kProgramNameOffset);
        std::copy (field.begin(), field.end(), names.begin() + (std::ptrdiff_t) (n * kProgramNameSize));
    }
    const auto file = home.bankFolder().getChildFile ("Sent to me.syx");
    ASSERT_TRUE (bank_testing::writeBankFile (file, programs));
    const auto image = bank_testing::contentOf (file);

    connect();
    auto local = LocalPresetBank::forFile (file);
    std::vector<std::future<std::string>> flashNames;
    for (std::uint8_t n = 0; n < std::size (nameCases); ++n)
        flashNames.push_back (synth->getFlashPresetName (2, n));
    receive ({ bytesOf (createProgramNamesResponse (synth->getDeviceId(), 2, names)) });

    for (std::uint8_t n = 0; n < std::size (nameCases); ++n)
    {
        const auto& c = nameCases[n];
        SCOPED_TRACE (c.what);

        auto fromFile = local->getPresetName (n);
        ASSERT_TRUE (bank_testing::settles (fromFile));
        const auto fileText = fromFile.get();
        EXPECT_TRUE (isValidText (fileText)) << "bank file";
        EXPECT_EQ (fileText, std::string (c.text)) << "bank file";

        ASSERT_TRUE (bank_testing::settles (flashNames[n]));
        const auto flashText = flashNames[n].get();
        EXPECT_TRUE (isValidText (flashText)) << "names reply";
        // A received name is kept as sent, its field filled with blanks after it.
        const auto& stored = synth->getFlashPresetBank (2)->rawPresetData (n);
        auto blankPadded = c.bytes;
        blankPadded.resize (kProgramNameSize, ' ');
        EXPECT_TRUE (std::equal (blankPadded.begin(), blankPadded.end(), stored.begin() + kProgramNameOffset)) << "stored as sent";
        EXPECT_EQ (flashText, readableText (blankPadded.data(), blankPadded.size())) << "names reply";

        const auto field = fieldOf (c);
        for (std::size_t i = 0; i < kProgramNameSize; ++i)
            synth->setParameter ((int) (kProgramNameOffset + i), field[i], false);
        const auto editBuffer = synth->getEditBufferName().toStdString();
        EXPECT_TRUE (isValidText (editBuffer)) << "edit buffer";
        EXPECT_EQ (editBuffer, std::string (c.text)) << "edit buffer";

        // A user category slot holds one character per byte.
        UserCategoryBlock block {};
        std::copy_n (c.bytes.begin(), std::min (c.bytes.size(), kUserCategoryNameLength), block.begin());
        EXPECT_TRUE (isValidText (categoryName (block, 13).toStdString())) << "user category";
    }

    // Another program renamed: the file keeps the other names' bytes as they were.
    local->setPresetName (100, "Renamed");
    const auto after = bank_testing::contentOf (file);
    ASSERT_EQ (after.getSize(), image.getSize());
    for (std::size_t n = 0; n < std::size (nameCases); ++n)
    {
        const auto offset = n * kProgramDumpSize;
        EXPECT_EQ (std::memcmp (static_cast<const char*> (after.getData()) + offset,
                                static_cast<const char*> (image.getData()) + offset, kProgramDumpSize), 0)
            << nameCases[n].what;
    }
}

// A name the user edited is stored as it read on screen, with the user's edit: each
// character as it was shown (a Windows program's 0x92 as its apostrophe), in a form the
// field reads back as the same name: UTF-8 when it fits, one byte per character when only
// that fits; nothing when neither does, so nothing is cut unseen.
TEST (NameTextOf, AnEditedNameIsStoredAsItReadOnScreen)
{
    const auto text = [] (const char* utf8) { return juce::String::fromUTF8 (utf8); };
    struct Case
    {
        const char* what;
        juce::String edited;
        std::optional<std::string> stored;
    };
    const Case cases[] {
        { "plain", "Plain nameX", std::string ("Plain nameX") },
        { "blanks at the end pad the field", "Pad   ", std::string ("Pad") },
        { "a C1 control as the character it was shown as", text ("Don\xc2\x92t stopX"), std::string ("Don\xe2\x80\x99t stopX") },
        { "the apostrophe typed", text ("Don\xe2\x80\x99t"), std::string ("Don\xe2\x80\x99t") },
        { "Latin-1 too long for UTF-8 keeps one byte each", text ("\xc3\x89t\xc3\xa9 \xc3\xa0 Cr\xc3\xa8me br\xc3\xbb"),
          std::string ("\xc9t\xe9 \xe0 Cr\xe8me br\xfb") },
        { "Windows-1252 characters in one byte each", text ("\xe2\x80\x9cQuoted\xe2\x80\x9d caf\xc3\xa9 \xe2\x82\xac"),
          std::string ("\x93Quoted\x94 caf\xe9 \x80") },
        { "one byte each would read as UTF-8", text ("\xc3\x83\xc2\xa9\xc3\x83\xc2\xa9\xc3\x83\xc2\xa9\xc3\x83\xc2\xa9\xc3\x83"),
          std::nullopt },
        { "a character with no byte of its own", text ("\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xce\xa9"),
          std::nullopt },
        { "too long", "A name longer than sixteen", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto stored = programNameBytes (c.edited);
        EXPECT_EQ (stored, c.stored);
        if (! stored)
            continue;
        // Read back from the field, it is the name the user left.
        part_t program {};
        setProgramName (*stored, program);
        const auto readBack = juce::String::fromUTF8 (programNameText (program.data() + kProgramNameOffset).c_str());
        EXPECT_EQ (names_in_text::asShown (readBack).trimCharactersAtEnd (" "), names_in_text::editable (c.edited).trimCharactersAtEnd (" "));
    }
}

// An editor opens on the name as it reads, without the blanks that only pad its field, on
// one line, and no longer than the field can store.
TEST (NameTextOf, AnEditorOpensOnTheNameAsItReadsWithoutItsPadding)
{
    const auto text = [] (const char* utf8) { return juce::String::fromUTF8 (utf8); };
    const std::pair<juce::String, juce::String> cases[] {
        { "Plain name      ", "Plain name" },
        { "   Pad          ", "   Pad" },
        { "                ", "                " }, // blanks alone stay
        { text ("cr\r\nlf"), "cr  lf" },
        { text ("Don\xc2\x92t stop"), text ("Don\xe2\x80\x99t stop") },
        { text ("\xc3\x89t\xc3\xa9 \xc3\xa0 Cr\xc3\xa8me br\xc3\xbbl"), text ("\xc3\x89t\xc3\xa9 \xc3\xa0 Cr\xc3\xa8me br\xc3\xbbl") },
        // UTF-8 with a C1 control and a letter Windows-1252 lacks: the apostrophe takes a byte more.
        { text ("\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xc2\x92"), text ("\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xce\xa9\xce\xa9") },
    };
    for (const auto& [name, opened] : cases)
        EXPECT_EQ (programNameForEditing (name), opened) << name;
}

// A path in a sentence reads from part to part, each part kept to itself: an override
// opened in a folder's name ends with that name, and the words around stay in order.
TEST (NameTextOf, EachPartOfAPathInASentenceKeepsItsDirectionToItself)
{
    const auto rlo = juce::String::charToString (0x202e);
    const juce::String hebrew = juce::String::fromUTF8 ("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d");
    const std::pair<juce::String, juce::String> cases[] {
        { "/home/" + rlo + "RLO dir/Second.syx", "Second.syx" },
        { hebrew + "/ab/Second.syx", "/ab/Second.syx" },
        { "/plain/Second.syx", "/plain/Second.syx" },
    };
    for (const auto& [path, inOrder] : cases)
    {
        const auto shown = BundledFonts::inReadingOrder ("The bank file " + names_in_text::isolated (path) + " could not be deleted.");
        EXPECT_TRUE (shown.startsWith ("The bank file ")) << shown;
        EXPECT_TRUE (shown.endsWith (" could not be deleted.")) << shown;
        EXPECT_TRUE (shown.contains (inOrder)) << shown;
    }
    EXPECT_EQ (names_in_text::isolated ("/plain/Second.syx"), "/plain/Second.syx") << "a path that reorders nothing stands as it is";
}
