// The status bar: its layout maths, the voice lamps, the logo per model, the action
// messages it follows (and stops following when destroyed) and in-place renaming.
#include "BindingAudit.h"
#include "DrawnTextRecorder.h"
#include "WidgetTestSupport.h"
#include "support/TestSupport.h"

#include "AppConstants.h"
#include "Models/PresetBank.h"
#include "ProgramData.h"
#include "Tabs/StatusBarComponent.h"
#include "SysexMessages.h"
#include "UI/KeyboardController_fallback.h"
#include "UI/TextSizingGroup.h"
#include "UI/Vesk12LookAndFeel.h"

#include <gtest/gtest.h>

#include <optional>

using testing_support::pumpUntil;

namespace
{
constexpr int kBarWidth = 984;   // the bar in a window of the default width
constexpr int kBarHeight = 40;

//==============================================================================
struct ProgramNumberCase
{
    int bank, program;
    const char* text;
};

TEST (StatusBarLayout, ProgramNumberTextIsBankLetterProgramFromOneColonAndBlank)
{
    for (const auto& c : { ProgramNumberCase { 0, 0, "A1: " }, ProgramNumberCase { 1, 9, "B10: " },
                           ProgramNumberCase { 7, 127, "H128: " } })
        EXPECT_EQ (StatusBarComponent::programNumberText (c.bank, c.program), juce::String (c.text)) << c.bank << "/" << c.program;
}

TEST (StatusBarLayout, ColumnsCaptionsAndNameFollowTheWeightsAndGaps)
{
    const auto layout = StatusBarComponent::layoutFor ({ 0, 0, kBarWidth, kBarHeight }, 980.0f / 128.0f);

    // Content: 10 px in from the sides, 5 from the top, 3 from the bottom; three columns
    // 3 : 2 : 3 of the width less two gaps of 20.
    const int available = kBarWidth - 20 - 40;
    const int left = available * 3 / 8, middle = available * 2 / 8;
    EXPECT_EQ (layout.currentCaption, juce::Rectangle<int> (10, 5, left / 4, 32));
    EXPECT_EQ (layout.nameBackground, juce::Rectangle<int> (10 + left / 4, 5, static_cast<int> (left * 0.75f), 32));
    EXPECT_EQ (layout.programNumber.getX(), layout.nameBackground.getX());
    EXPECT_EQ (layout.name.getX() - layout.programNumber.getRight(), 10);
    EXPECT_EQ (layout.voicesCaption.getX(), 10 + left + 20 + middle + 20);
    EXPECT_EQ (layout.voicesDisplay.getHeight(), 32);

    // The logo keeps its picture's proportions inside the middle column.
    const juce::Rectangle<int> middleColumn (10 + left + 20, 5, middle, 32);
    EXPECT_TRUE (middleColumn.contains (layout.logo)) << layout.logo.toString();
    EXPECT_NEAR (static_cast<float> (layout.logo.getWidth()) / static_cast<float> (layout.logo.getHeight()), 980.0f / 128.0f, 0.3f);
}

TEST (StatusBarLayout, WithoutALogoPictureTheLogoGetsNoRoom)
{
    // No picture (ratio 0), or one that could not be measured: never a NaN rectangle.
    for (float ratio : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
        EXPECT_TRUE (StatusBarComponent::layoutFor ({ 0, 0, kBarWidth, kBarHeight }, ratio).logo.isEmpty()) << ratio;
}

TEST (StatusBarLayout, VoiceCellsFillTheRowsAndNoVoicesGiveNoCells)
{
    const auto [numbers, lamps] = StatusBarComponent::VoicesDisplay::cellsFor ({ 0, 0, 130, 32 }, 12);
    ASSERT_EQ (numbers.size(), 12u);
    ASSERT_EQ (lamps.size(), 12u);
    EXPECT_EQ (numbers.front(), juce::Rectangle<int> (0, 0, 11, 16));  // 130 = 12 x 10 + 10: the first ten are 11 wide
    EXPECT_EQ (numbers.back().getRight(), 130);
    for (std::size_t i = 0; i < lamps.size(); ++i)
    {
        EXPECT_EQ (lamps[i].getWidth(), lamps[i].getHeight());
        EXPECT_EQ (lamps[i].getCentreX(), numbers[i].getCentreX());
        EXPECT_GE (lamps[i].getY(), 16);
    }

    for (int none : { 0, -3 })
    {
        const auto [noNumbers, noLamps] = StatusBarComponent::VoicesDisplay::cellsFor ({ 0, 0, 130, 32 }, none);
        EXPECT_TRUE (noNumbers.empty());
        EXPECT_TRUE (noLamps.empty());
    }
}

//==============================================================================
/** A status bar on the global synth model, as the root page holds it. */
class StatusBar : public binding_audit::GlobalSynthFixture
{
protected:
    void SetUp() override
    {
        GlobalSynthFixture::SetUp();
        setConnectedModelIndex (kUnknownModelIndex);
        bar.emplace();
        parent.setSize (kBarWidth, kBarHeight);
        parent.addAndMakeVisible (*bar);   // registers with the model
        bar->setBounds (parent.getLocalBounds());
    }

    void TearDown() override
    {
        bar.reset();
        setConnectedModelIndex (kUnknownModelIndex);
        GlobalSynthFixture::TearDown();
    }

    StatusBarComponent::VoicesDisplay& voices() { return bar->getVoicesDisplay(); }

    std::vector<bool> litLamps()
    {
        std::vector<bool> lit;
        for (const auto& lamp : voices().getLamps())
            lit.push_back (lamp->isOn());
        return lit;
    }

    /** Sends an action message from the model and waits until JUCE has delivered it. */
    void broadcast (const juce::String& message)
    {
        synth->sendActionMessage (message);
        ASSERT_TRUE (widget_testing::handlePostedMessages());
    }

    /** The edit buffer takes the name, its bytes as they stand, and the bar hears of it. */
    void editBufferNamed (const char* name)
    {
        part_t program = Vesk12Synth::getDefaultProgram();
        setProgramName (std::string (name), program);
        synth->updateParams (program);
        broadcast (Vesk12SynthEditBufferPresetNameChanged);
    }

    struct NameField
    {
        juce::Rectangle<float> area;
        std::vector<widget_testing::DrawnText> texts; // drawn with their centre in it
    };

    /** The bar as wide as this, painted: its name field and what is drawn there. */
    NameField drawnInNameField (int width)
    {
        parent.setSize (width, kBarHeight);
        bar->setBounds (parent.getLocalBounds());
        NameField field { StatusBarComponent::layoutFor (bar->getLocalBounds(), 1.0f).nameBackground.toFloat(), {} };

        widget_testing::DrawnTextRecorder recorder ({}, bar->getLocalBounds().toFloat());
        {
            juce::Graphics g (recorder);
            bar->paintEntireComponent (g, true);
        }
        for (const auto& text : recorder.getTexts())
            if (text.ink.getCentreX() >= field.area.getX() && text.ink.getCentreX() <= field.area.getRight())
                field.texts.push_back (text);
        return field;
    }

    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    juce::Component parent;
    std::optional<StatusBarComponent> bar;
};

TEST_F (StatusBar, StartsWithTwelveDarkNumberedLampsAndTheWordMark)
{
    ASSERT_EQ (voices().getVoiceCount(), 12);
    EXPECT_EQ (litLamps(), std::vector<bool> (12, false));
    EXPECT_EQ (voices().getNumberLabels().front()->getText(), "1");
    EXPECT_EQ (voices().getNumberLabels().back()->getText(), "12");
    EXPECT_NEAR (bar->getLogoAspectRatio(), 980.0f / 128.0f, 0.001f);
    EXPECT_FALSE (bar->getLogo().getBounds().isEmpty());
    EXPECT_EQ (bar->getNameLabel().getText(), StatusBarComponent::kNoInstrumentText) << "nothing linked yet, and it says so";
    EXPECT_TRUE (bar->getProgramNumberLabel().getText().isEmpty());
}

TEST_F (StatusBar, VoiceActivityFromTheInstrumentLightsExactlyItsLamps)
{
    connect();
    receiveParameter (Vesk12Synth::kVoiceActivityParameter, 0x05);
    std::vector<bool> expected (12, false);
    expected[0] = expected[2] = true;
    EXPECT_EQ (litLamps(), expected);

    receiveParameter (Vesk12Synth::kVoiceActivityParameter, 0x00);
    EXPECT_EQ (litLamps(), std::vector<bool> (12, false));

    // Bits of voices the model does not have light nothing.
    voices().setVoiceCount (6);
    voices().setActiveVoices (0xffc0);
    EXPECT_EQ (litLamps(), std::vector<bool> (6, false));
    voices().setActiveVoices (0x0021);
    EXPECT_EQ (litLamps(), (std::vector<bool> { true, false, false, false, false, true }));
}

struct ModelCase
{
    int modelIndex;
    int lamps;
    float aspect;   // 0: no logo
};

TEST_F (StatusBar, ConnectedHardwareSetsLampsAndLogoPerModel)
{
    for (const auto& c : { ModelCase { 3, 6, 853.0f / 90.0f }, ModelCase { 2, 12, 1087.0f / 90.0f },
                           ModelCase { 1, 12, 980.0f / 128.0f }, ModelCase { 0, 0, 980.0f / 128.0f } })
    {
        voices().setActiveVoices (0x0001);
        setConnectedModelIndex (c.modelIndex);
        broadcast (ConnectedHardwareChangedMessageID);

        EXPECT_EQ (voices().getVoiceCount(), c.lamps) << "model " << c.modelIndex;
        EXPECT_EQ (static_cast<int> (voices().getNumberLabels().size()), c.lamps);
        EXPECT_EQ (voices().getNumChildComponents(), 2 * c.lamps);
        EXPECT_NEAR (bar->getLogoAspectRatio(), c.aspect, 0.001f) << "model " << c.modelIndex;
        if (c.lamps > 0)
        {
            EXPECT_TRUE (voices().getLamps().front()->isOn()) << "the stored mask shows on the new lamps";
        }
    }

    // No voices at all: the display still lays out and paints without lamps.
    voices().setSize (120, 30);
    EXPECT_FALSE (widget_testing::isBlank (widget_testing::paintToImage (voices())));
}

TEST_F (StatusBar, AModelIndexWithoutAPictureShowsNoLogo)
{
    EXPECT_EQ (StatusBarComponent::logoPicture (4).first, nullptr);
    EXPECT_EQ (StatusBarComponent::logoPicture (-1).first, nullptr);

    // The synth model never stores such an index, so the logo operation is tried directly
    // through what it reads: a picture that is absent or does not decode has no ratio.
    VeskImageComponent absent;
    EXPECT_EQ (absent.getAspectRatio(), 0.0f);
    const char notAPicture[] = "not a png";
    VeskImageComponent undecodable (notAPicture, static_cast<int> (sizeof (notAPicture)));
    EXPECT_EQ (undecodable.getAspectRatio(), 0.0f);
    EXPECT_TRUE (StatusBarComponent::layoutFor (bar->getLocalBounds(), undecodable.getAspectRatio()).logo.isEmpty());
}

TEST_F (StatusBar, NameAndProgramFollowTheirMessagesWhileLinkedAndOtherwiseSayNothingIsLinked)
{
    part_t program = Vesk12Synth::getDefaultProgram();
    setProgramName (juce::String ("Glass Pad"), program);
    synth->updateParams (program);

    // Unlinked: no program is shown that no instrument plays.
    broadcast (Vesk12SynthEditBufferPresetNameChanged);
    broadcast (Vesk12SynthProgramIndexChanged);
    EXPECT_EQ (bar->getNameLabel().getText(), StatusBarComponent::kNoInstrumentText);
    EXPECT_TRUE (bar->getProgramNumberLabel().getText().isEmpty());

    connect();
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    EXPECT_EQ (bar->getNameLabel().getText().trimEnd(), "Glass Pad");
    EXPECT_EQ (bar->getProgramNumberLabel().getText(), "A1: ");

    setProgramName (juce::String ("Choir"), program);
    synth->updateParams (program);
    broadcast (FavouritedPresetsChangedMessageID);
    broadcast (Vesk12SynthEditBufferPresetNameChanged);
    EXPECT_EQ (bar->getNameLabel().getText().trimEnd(), "Choir");

    // The handshake under way or the link gone: the instrument takes no edit, and the bar says so.
    for (auto state : { ConnectionState::DeviceInquirySent, ConnectionState::AppNotifySent, ConnectionState::Disconnected })
    {
        SCOPED_TRACE ((int) state);
        synth->setConnectionState (state);
        ASSERT_TRUE (widget_testing::handlePostedMessages());
        EXPECT_EQ (bar->getNameLabel().getText(), StatusBarComponent::kNoInstrumentText);
        EXPECT_TRUE (bar->getProgramNumberLabel().getText().isEmpty());
    }
}

TEST_F (StatusBar, WhileAnotherCopyHoldsTheInstrumentsPortsTheBarSaysSoUntilItLetsGo)
{
    // Another running copy of the application, linking through the same two ports first.
    auto otherCopy = std::make_unique<Vesk12Synth> (ports, synth->getUserDefaults().getFile().getSiblingFile ("Other.json"));
    ASSERT_TRUE (otherCopy->openMidiInput (device.input.identifier));
    ASSERT_TRUE (otherCopy->openMidiOutput (device.output.identifier));
    otherCopy->startHandshake();

    ASSERT_TRUE (synth->openMidiInput (device.input.identifier));
    ASSERT_TRUE (synth->openMidiOutput (device.output.identifier));
    synth->startHandshake();
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    EXPECT_EQ (bar->getNameLabel().getText(), "Another copy of Sorvanta12 is linked to this instrument");
    EXPECT_TRUE (bar->getProgramNumberLabel().getText().isEmpty());
    // Longer than any name: it is drawn whole in the name's place, in the narrowest bar as
    // in wide ones.
    for (const int width : { 760, 1003, 1277 })
    {
        bar->setBounds (0, 0, width, kBarHeight);
        const auto& label = bar->getNameLabel();
        const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
        EXPECT_TRUE (Vesk12LookAndFeel::layOutText (label.getText(), label.getFont(), area).fits()) << width;
        EXPECT_GE (label.getFont().getHeight(), 8.0f) << width;
    }

    // The other copy quits; this one tries the ports again and starts its own handshake.
    otherCopy.reset();
    ASSERT_TRUE (pumpUntil ([&] { return synth->getConnectionState() == ConnectionState::DeviceInquirySent; }));
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    EXPECT_EQ (bar->getNameLabel().getText(), StatusBarComponent::kNoInstrumentText);
}

TEST_F (StatusBar, ADestroyedBarHearsNoMoreMessages)
{
    part_t program = Vesk12Synth::getDefaultProgram();
    setProgramName (juce::String ("After"), program);
    synth->updateParams (program);

    // A new bar in the very same place that was never put in a window, so never
    // registered: had the first one stayed registered, the message would reach this
    // address and show the name.
    bar.reset();
    bar.emplace();
    broadcast (Vesk12SynthEditBufferPresetNameChanged);
    EXPECT_TRUE (bar->getNameLabel().getText().isEmpty());
}

TEST_F (StatusBar, FourLabelsShareOneFontSizedForTheirWidestTexts)
{
    const auto fontHeight = bar->getNameLabel().getFont().getHeight();
    EXPECT_GT (fontHeight, 5.0f);
    EXPECT_LT (fontHeight, 32.0f);
    EXPECT_EQ (bar->getProgramNumberLabel().getFont().getHeight(), fontHeight);
    EXPECT_EQ (bar->getNameLabel().getText(), StatusBarComponent::kNoInstrumentText) << "sizing leaves the texts alone";

    // Sixteen wide letters fit the name's box at that font, and so does the word that nothing is linked.
    const juce::Font font (fontHeight);
    EXPECT_LT (font.getStringWidth (juce::String::repeatedString ("M", 16)), bar->getNameLabel().getWidth());
    EXPECT_TRUE (widget_testing::drawnTextOf (bar->getNameLabel()).fits());
}

TEST_F (StatusBar, DescendersAndMarksUnderLettersStayInsideTheNameFieldsRimAtEveryWidth)
{
    connect();
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    // A qamats under shin, descenders, a vowel sign under a Thai letter.
    for (const auto* name : { "\xd7\xa9\xd6\xb8\xd7\x81\xd7\x9c\xd7\x95\xd6\xb9\xd7\x9d", "gjpqy Pad", "\xe0\xb8\x8e\xe0\xb8\xb9 Thai" })
    {
        editBufferNamed (name);
        // The bars of the smallest window, the opening one and one 1900 px wide.
        for (const int width : { 760, kBarWidth, 1860 })
        {
            SCOPED_TRACE (juce::String::fromUTF8 (name) + " at " + juce::String (width));
            const auto field = drawnInNameField (width);
            // The program number and the name, both in the field.
            for (const auto& text : field.texts)
            {
                EXPECT_GE (text.ink.getY(), field.area.getY() + 2.0f) << text.text;
                EXPECT_LE (text.ink.getBottom(), field.area.getBottom() - 3.0f) << text.text;
            }
            EXPECT_EQ (field.texts.size(), 2u);
        }
    }
}

TEST_F (StatusBar, ANameThatDrawsNothingIsShownAsItsCodePointsWithinTheNameField)
{
    connect();
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    // Sixteen bytes each, shown as their code points; and an everyday name beside them.
    const std::pair<const char*, const char*> names[] {
        { "\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81", "U+0301" },
        { "\xe2\x80\xaa\xe2\x80\xaa\xe2\x80\xaa\xe2\x80\xaa\xe2\x80\xaa", "U+202A" },
        { "Warm Pad", "Warm Pad" },
    };
    for (const auto& [name, seen] : names)
    {
        editBufferNamed (name);
        for (const int width : { 760, kBarWidth, 1860 })
        {
            SCOPED_TRACE (juce::String::fromUTF8 (name) + " at " + juce::String (width));
            const auto field = drawnInNameField (width);
            // Seen whole or up to its "…", inside the field, as large as the program number.
            std::optional<float> nameCapitals, numberCapitals;
            for (const auto& text : field.texts)
            {
                if (text.text.contains (seen))
                    nameCapitals = text.capitalHeight;
                else if (text.text.startsWith ("A"))
                    numberCapitals = text.capitalHeight;
                EXPECT_GE (text.ink.getX(), field.area.getX()) << text.text;
                EXPECT_LE (text.ink.getRight(), field.area.getRight()) << text.text;
            }
            ASSERT_TRUE (nameCapitals.has_value()) << "the name is not seen in the field";
            ASSERT_TRUE (numberCapitals.has_value());
            EXPECT_GE (*nameCapitals, *numberCapitals - 0.5f);
        }
    }
}

//==============================================================================
/** Editing needs the keyboard focus: these run alone and in a window on the screen. */
class StatusBarEditing : public StatusBar
{
protected:
    void SetUp() override
    {
        StatusBar::SetUp();
        widget_testing::ignoreXErrorsAsAStandaloneApplicationDoes();
        window = std::make_unique<widget_testing::DesktopWindow> (juce::Rectangle<int> (40, 40, kBarWidth, kBarHeight));
        window->addAndMakeVisible (*bar);
        bar->setBounds (window->getLocalBounds());
    }

    void TearDown() override
    {
        KeyboardController_fallback::getInstance().endEditing (&bar->getNameLabel(), true);
        pumpUntil ([this] { return ! bar->getNameLabel().isBeingEdited(); });
        bar.reset();
        window.reset();
        StatusBar::TearDown();
    }

    std::unique_ptr<widget_testing::DesktopWindow> window;
};

TEST_F (StatusBarEditing, OnlyAClickOnTheNameStartsEditing)
{
    const auto& name = bar->getNameLabel();

    // No sound to rename while no instrument is linked.
    window->clickAt (name.getBounds().getCentre());
    EXPECT_FALSE (name.isBeingEdited());
    connect();
    ASSERT_TRUE (widget_testing::handlePostedMessages());

    for (auto* elsewhere : { static_cast<const juce::Component*> (&bar->getLogo()),
                             static_cast<const juce::Component*> (&voices()),
                             static_cast<const juce::Component*> (&bar->getProgramNumberLabel()) })
    {
        window->clickAt (elsewhere->getBounds().getCentre());
        EXPECT_FALSE (name.isBeingEdited()) << elsewhere->getName();
    }

    window->clickAt (name.getBounds().getCentre());
    EXPECT_TRUE (name.isBeingEdited());
}

TEST_F (StatusBarEditing, ReturnRenamesTheEditBufferAndShowsTheModelsName)
{
    connect();
    ASSERT_TRUE (widget_testing::handlePostedMessages());   // the name messages of connecting
    clearSent();

    auto& name = bar->getNameLabel();
    window->clickAt (name.getBounds().getCentre());
    auto* editor = name.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("A name longer than sixteen", false);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return ! name.isBeingEdited(); }));

    EXPECT_EQ (synth->getEditBufferName(), "A name longer th");
    EXPECT_EQ (name.getText(), "A name longer th") << "the label shows the name as the model holds it";
    EXPECT_FALSE (sent().empty()) << "the renamed edit buffer goes to the instrument";
}

TEST_F (StatusBarEditing, AnotherSoundArrivingWhileTheNameIsEditedIsNeitherRenamedNorCutShort)
{
    connect();
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    auto loadOnInstrument = [this] (const juce::String& programName) {
        part_t program = Vesk12Synth::getDefaultProgram();
        setProgramName (programName, program);
        synth->updateParams (program);
        broadcast (Vesk12SynthEditBufferPresetNameChanged);
    };
    loadOnInstrument ("Old Sound");
    clearSent();

    // Escape after the instrument loaded another sound: nothing is written back.
    auto& name = bar->getNameLabel();
    window->clickAt (name.getBounds().getCentre());
    ASSERT_TRUE (name.isBeingEdited());
    loadOnInstrument ("New Sound");
    ASSERT_TRUE (name.isBeingEdited()) << "the user's edit stays open";
    name.getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([&] { return ! name.isBeingEdited(); }));
    EXPECT_EQ (synth->getEditBufferName().trimEnd(), "New Sound");
    EXPECT_EQ (name.getText().trimEnd(), "New Sound");
    EXPECT_TRUE (sent().empty()) << "no edit buffer was sent";

    // A typed name still renames the sound that is there now.
    window->clickAt (name.getBounds().getCentre());
    loadOnInstrument ("Newer Sound");
    auto* editor = name.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("Mine", false);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return ! name.isBeingEdited(); }));
    EXPECT_EQ (synth->getEditBufferName().trimEnd(), "Mine");
    EXPECT_EQ (name.getText().trimEnd(), "Mine");
}

// The sound's name holds a carriage return, which JUCE's editor hands back as nothing: an
// editor closed without typing, by Return or by a click elsewhere, renames nothing.
TEST_F (StatusBarEditing, ANameEditorClosedWithoutTypingSendsNothingWhateverTheNameHolds)
{
    connect();
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    part_t program = Vesk12Synth::getDefaultProgram();
    setProgramName (std::string ("cr\r\nlf"), program);
    synth->updateParams (program);
    broadcast (Vesk12SynthEditBufferPresetNameChanged);
    const auto before = synth->getEditBufferName();
    ASSERT_TRUE (before.startsWith ("cr\r\nlf"));

    auto& name = bar->getNameLabel();
    for (const bool byClick : { false, true })
    {
        SCOPED_TRACE (byClick ? "a click elsewhere" : "Return");
        clearSent();
        window->clickAt (name.getBounds().getCentre());
        auto* editor = name.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        ASSERT_TRUE (pumpUntil ([editor] { return editor->hasKeyboardFocus (true); }));
        if (byClick)
            window->clickAt (bar->getLogo().getBounds().getCentre());
        else
            editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (pumpUntil ([&] { return ! name.isBeingEdited(); }));
        ASSERT_TRUE (widget_testing::handlePostedMessages());
        EXPECT_EQ (synth->getEditBufferName(), before);
        EXPECT_TRUE (sent().empty()) << "no edit buffer was sent";
    }
}

// The name editor holds the name on its one line as the field shows it (a line end as a
// blank), and an edit is stored as the name read on screen: a Windows program's 0x92 stays
// the apostrophe that was shown, never the control character U+0092.
TEST_F (StatusBarEditing, TheNameEditorHoldsTheNameOnOneLineAndAnEditIsStoredAsItRead)
{
    connect();
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    auto& name = bar->getNameLabel();
    const auto load = [&] (const std::string& bytes) {
        part_t program = Vesk12Synth::getDefaultProgram();
        setProgramName (bytes, program);
        synth->updateParams (program);
        broadcast (Vesk12SynthEditBufferPresetNameChanged);
    };

    load ("cr\r\nlf");
    window->clickAt (name.getBounds().getCentre());
    auto* editor = name.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "cr  lf");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([&] { return ! name.isBeingEdited(); }));

    load ("Don\x92t stop");
    window->clickAt (name.getBounds().getCentre());
    editor = name.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (pumpUntil ([editor] { return editor->hasKeyboardFocus (true); }));
    editor->keyPressed (juce::KeyPress (juce::KeyPress::endKey));
    editor->keyPressed (juce::KeyPress (0, juce::ModifierKeys(), 'X'));
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return ! name.isBeingEdited(); }));
    EXPECT_EQ (synth->getEditBufferName().trimEnd(), juce::String::fromUTF8 ("Don\xe2\x80\x99t stopX"));
}

TEST_F (StatusBarEditing, RepliesNobodyAskedForAreToldInTheLogosPlaceUntilClickedAwayOrTheNextConnection)
{
    const auto& notice = bar->getNoticeLabel();
    const auto& logo = bar->getLogo();
    // Another program's read of a program: the instrument's dump reaches us too.
    const auto anotherProgramsDump = [this] {
        synth->handleMessage (createProgramDump (synth->getDeviceId(), 2, 9, Vesk12Synth::getDefaultProgram()));
        ASSERT_TRUE (widget_testing::handlePostedMessages());
    };

    connect();
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    EXPECT_FALSE (notice.isVisible());

    anotherProgramsDump();
    ASSERT_TRUE (notice.isVisible());
    EXPECT_FALSE (logo.isVisible());
    EXPECT_EQ (notice.getText(), StatusBarComponent::kRepliesNobodyAskedForText);
    EXPECT_TRUE (bar->getLocalBounds().contains (notice.getBounds()));
    EXPECT_GE (notice.getFont().getHeight(), legibleTextHeight);
    EXPECT_TRUE (Vesk12LookAndFeel::layOutText (notice.getText(), notice.getFont(), notice.getLocalBounds()).fits())
        << "the notice is cut at " << notice.getFont().getHeight() << " px";

    // A click puts the logo back; more of the same on this connection changes nothing.
    window->clickAt (notice.getBounds().getCentre());
    EXPECT_FALSE (notice.isVisible());
    EXPECT_TRUE (logo.isVisible());
    EXPECT_FALSE (bar->getNameLabel().isBeingEdited());
    anotherProgramsDump();
    EXPECT_FALSE (notice.isVisible());

    // The next connection tells its own.
    synth->setConnectionState (ConnectionState::Disconnected);
    connect();
    ASSERT_TRUE (widget_testing::handlePostedMessages());
    EXPECT_FALSE (notice.isVisible());
    anotherProgramsDump();
    EXPECT_TRUE (notice.isVisible());
}
} // namespace
