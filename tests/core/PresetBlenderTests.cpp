// The blend pad's model: the weights, the bytes that are mixed, taken from the nearest
// corner or from the effects source, and the blend steps that send the edit buffer.
#include "BankTestSupport.h"
#include "LinkTestFixture.h"
#include "SynthTestFixture.h"

#include "Models/Continuation.h"
#include "Models/FlashPresetBank.h"
#include "Models/Preset.h"
#include "Models/PresetBlender.h"
#include "SysexMessages.h"

#include <limits>

using namespace bank_testing;
using namespace synth_testing;

namespace
{
// With the 0xF0 start and a length of 289 bytes, this value at byte 6 is what marks a message as
// an edit-buffer dump when editBufferDumpsIn counts what was sent.
constexpr std::uint8_t kEditBufferDumpCommand = 0x04;

/** Corner k's program: recognisable bytes in each kind of place, all in range. */
part_t cornerProgram (std::size_t k)
{
    part_t program = defaultProgram();
    // Corners 0 to 3 get 10, 50, 90 and 130, so a blended byte 0 shows the weighting: a quarter of
    // each gives 70.
    program[0] = (std::uint8_t) (10 + 40 * k);       // mixed
    // Because this byte holds k itself, the blend's byte 2 names the corner it was taken from.
    program[2] = (std::uint8_t) k;                   // nearest corner
    // k + 1 makes corner 3 read 4 here, so a blend's byte 166 tells which corner was the effects
    // source.
    program[166] = (std::uint8_t) (k + 1);           // effect type of slot 1: effects source
    // The category is set the same way, so tests can see that it travels with the effects source
    // and not with the nearest corner.
    program[kCategoryOffset] = (std::uint8_t) (k + 1);
    setProgramName (juce::String ("Corner ") + juce::String ((int) k), program);
    return program;
}

PresetBlender::CornerPrograms cornerPrograms()
{
    // The corners come in order 0 to 3, the places cornerBank writes them to, so
    // PresetBlender::blend over this array predicts what the fixture's corners blend to.
    return { cornerProgram (0), cornerProgram (1), cornerProgram (2), cornerProgram (3) };
}

int editBufferDumpsIn (const std::vector<Bytes>& messages)
{
    // Only messages 289 bytes long that start with 0xF0 and carry the dump command at byte 6 are
    // counted; all other traffic is ignored.
    return (int) std::count_if (messages.begin(), messages.end(), [] (const Bytes& m) {
        return m.size() == 289 && m[0] == 0xF0 && m[6] == kEditBufferDumpCommand;
    });
}

/** A bank file holding the four corner programs in places 0-3. */
std::shared_ptr<LocalPresetBank> cornerBank (const testing_support::TempFolder& folder)
{
    // The other places keep marked programs; only places 0 to 3 are replaced with the corner
    // programs.
    Programs programs = markedPrograms (0);
    for (std::size_t k = 0; k < 4; ++k)
        programs[k] = cornerProgram (k);
    const auto file = folder.get().getChildFile ("Corners.syx");
    // This is EXPECT rather than ASSERT, since a gtest ASSERT can only be used in a function
    // returning void.
    EXPECT_TRUE (writeBankFile (file, programs));
    // The bank is tied to Corners.syx, the file that several tests later rewrite behind its back,
    // so the file name here and in those tests must agree.
    return LocalPresetBank::forFile (file);
}

// Every test starts connected, with corners 0 to 3 holding places 0 to 3 of the corner bank, each
// program loaded, and the sent list empty.
class Blender : public SynthFixture
{
protected:
    void SetUp() override
    {
        SynthFixture::SetUp();
        connect();
        bank = cornerBank (folder);
        for (int k = 0; k < 4; ++k)
            blender().setPreset (k, bank->getPreset ((std::uint8_t) k));
        // Programs reach the corners after setPreset returns, so the setup pumps until all four
        // are loaded before any test asks for a step.
        ASSERT_TRUE (testing_support::pumpUntil ([this] { return blender().hasEveryCorner(); }));
        // This drops whatever connecting and loading sent, so sent() holds only the test's own
        // messages.
        clearSent();
    }

    PresetBlender& blender() { return synth->getPresetBlender(); }

    /** A step, finished: the corners' files looked at and the blend sent, or not. */
    void step()
    {
        // update only asks for a step, which runs later, so the helper pumps until none is
        // pending; by then the blend has been sent or found equal to the edit buffer.
        blender().update();
        ASSERT_TRUE (testing_support::pumpUntil ([this] { return ! blender().isStepPending(); }));
    }
    /** The release: the loop stops and the last step finishes. */
    void release()
    {
        // stop runs one last step even when the loop never started, as a test below shows, so this
        // waits for that step too.
        blender().stop();
        ASSERT_TRUE (testing_support::pumpUntil ([this] { return ! blender().isStepPending(); }));
    }

    // Declared before bank, so it is destroyed after it: the bank goes first, then its folder.
    testing_support::TempFolder folder;
    std::shared_ptr<LocalPresetBank> bank;
};

class RecordingBlenderListener : public PresetBlender::Listener
{
public:
    // Each call appends its corner, so tests check both which corners were announced and how
    // often.
    void effectsSourceChanged (std::size_t corner) override { corners.push_back (corner); }
    void cornerChanged (std::size_t corner) override { changedCorners.push_back (corner); }
    std::vector<std::size_t> corners;
    std::vector<std::size_t> changedCorners;
};
} // namespace

//==============================================================================
TEST (BlendMaths, WeightsAndNearestCornersFollowThePosition)
{
    struct Case { float x, y; PresetBlender::Weights weights; };
    // Corner 0 sits at (0, 0), 1 at (1, 0), 2 at (0, 1) and 3 at (1, 1), with bilinear weights: at
    // (0.25, 0.75) they are 0.75×0.25 = 0.1875, 0.25×0.25 = 0.0625, 0.75×0.75 = 0.5625 and
    // 0.25×0.75 = 0.1875, adding to 1.
    const Case cases[] = {
        { 0.0f, 0.0f, { 1.0f, 0.0f, 0.0f, 0.0f } },     { 1.0f, 0.0f, { 0.0f, 1.0f, 0.0f, 0.0f } },
        { 0.0f, 1.0f, { 0.0f, 0.0f, 1.0f, 0.0f } },     { 1.0f, 1.0f, { 0.0f, 0.0f, 0.0f, 1.0f } },
        { 0.5f, 0.5f, { 0.25f, 0.25f, 0.25f, 0.25f } }, { 0.25f, 0.75f, { 0.1875f, 0.0625f, 0.5625f, 0.1875f } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PresetBlender::weightsAt (c.x, c.y), c.weights) << c.x << ", " << c.y;

    struct Nearest { float x, y; std::size_t expected; };
    // The first four points lie well inside one corner's quarter; points on x = 0.5 or y = 0.5, as
    // near one corner as another, expect the third argument, 3.
    const Nearest nearest[] = { { 0.2f, 0.2f, 0 }, { 0.8f, 0.3f, 1 }, { 0.3f, 0.8f, 2 }, { 0.9f, 0.9f, 3 },
                                { 0.5f, 0.1f, 3 }, { 0.1f, 0.5f, 3 }, { 0.5f, 0.5f, 3 } };
    for (const auto& n : nearest)
        EXPECT_EQ (PresetBlender::nearestCornerAt (n.x, n.y, 3), n.expected) << n.x << ", " << n.y;
}

TEST (BlendMaths, SeventyFiveBytesAreMixedAndTheRestOfTheVoiceComesFromTheNearestCorner)
{
    int mixed = 0;
    // This covers bytes 0 to 164 inclusive, 165 in all, of which 75 are mixed; bytes from 165 on
    // are checked by the effects test below.
    for (std::size_t i = 0; i <= 164; ++i)
        mixed += PresetBlender::isMixedByte (i) ? 1 : 0;
    EXPECT_EQ (mixed, 75);
    // Spot checks from both sides make a count of 75 reached with the wrong bytes still fail.
    for (std::size_t i : { 0, 1, 6, 13, 36, 37, 95, 122, 160, 163 })
        EXPECT_TRUE (PresetBlender::isMixedByte (i)) << i;
    for (std::size_t i : { 2, 5, 9, 12, 32, 35, 85, 92, 123, 159, 161, 162, 164 })
        EXPECT_FALSE (PresetBlender::isMixedByte (i)) << i;
}

TEST (BlendMaths, MixedBytesAreTheWeightedSumRoundedOnceAndStayWithinTheCorners)
{
    struct Case
    {
        std::array<std::uint8_t, 4> corners;
        float x, y;
        std::uint8_t expected;
    };
    const Case cases[] = {
        // A value all four corners share stays that value wherever the point is.
        { { 128, 128, 128, 128 }, 0.3f, 0.7f, 128 },  { { 128, 128, 128, 128 }, 0.37f, 0.61f, 128 },
        { { 255, 255, 255, 255 }, 0.3f, 0.7f, 255 },  { { 255, 255, 255, 255 }, 0.1f, 0.9f, 255 },
        { { 64, 64, 64, 64 }, 0.77f, 0.13f, 64 },     { { 1, 1, 1, 1 }, 0.3f, 0.7f, 1 },
        { { 0, 0, 0, 0 }, 0.3f, 0.7f, 0 },
        // At a corner, that corner's value.
        { { 10, 50, 200, 90 }, 0.0f, 0.0f, 10 },     { { 10, 50, 200, 90 }, 1.0f, 0.0f, 50 },
        { { 10, 50, 200, 90 }, 0.0f, 1.0f, 200 },    { { 10, 50, 200, 90 }, 1.0f, 1.0f, 90 },
        // Elsewhere the nearest whole value to the exact sum.
        { { 100, 101, 102, 103 }, 0.5f, 0.5f, 102 },  // 101.5
        { { 10, 50, 200, 90 }, 0.25f, 0.75f, 134 },  // 134.375
        { { 48, 0, 24, 12 }, 0.25f, 0.75f, 25 },      // 24.75
        { { 0, 255, 0, 255 }, 0.5f, 0.3f, 128 },      // 127.5
        { { 127, 128, 128, 128 }, 0.9f, 0.9f, 128 },  // 127.99
    };

    for (const auto& c : cases)
    {
        // Each case gets fresh corner programs with only byte 0 overwritten; nearest corner and
        // effects source are both 0, which byte 0, being mixed, does not use.
        auto corners = cornerPrograms();
        for (std::size_t k = 0; k < 4; ++k)
            corners[k][0] = c.corners[k];
        // With corners 10, 50, 200 and 90 at (0.25, 0.75) the sum is 1.875 + 3.125 + 112.5 +
        // 16.875 = 134.375, which becomes 134; 101.5 and 127.5 become 102 and 128, so halves go
        // up.
        const auto blended = PresetBlender::blend (corners, PresetBlender::weightsAt (c.x, c.y), 0, 0);
        EXPECT_EQ ((int) blended[0], (int) c.expected) << (int) c.corners[0] << " " << (int) c.corners[1] << " "
                                                      << (int) c.corners[2] << " " << (int) c.corners[3] << " at "
                                                      << c.x << ", " << c.y;
    }

    // Every mixed byte that the four corners share (envelopes, levels, modulation amounts,
    // pan spread...) stays as it is across the pad.
    const auto shared = cornerProgram (0);
    // With four identical corners the weights add to 1 at any point, so every mixed byte must come
    // back exactly, 255 included, with no drift from float error.
    const PresetBlender::CornerPrograms same { shared, shared, shared, shared };
    for (int step = 0; step <= 20; ++step)
    {
        const float x = (float) step / 20.0f;
        // x rises by 1/20 per step while y falls by 1/27, so the 21 points run diagonally from (0,
        // 1) to about (1, 0.26) and the weights take uneven values; at the first step x is 0.05
        // and y is about 0.963.
        const float y = 1.0f - (float) step / 27.0f;
        const auto blended = PresetBlender::blend (same, PresetBlender::weightsAt (x, y), 0, 0);
        juce::StringArray moved;
        // Only the voice bytes, 0 to 164, are compared; the rest follow the effects source and the
        // name.
        for (std::size_t i = 0; i <= 164; ++i)
            if (blended[i] != shared[i])
                moved.add (juce::String ((int) i) + ": " + juce::String ((int) shared[i]) + " -> " + juce::String ((int) blended[i]));
        EXPECT_TRUE (moved.isEmpty()) << "at " << x << ", " << y << ": " << moved.joinIntoString (", ");
    }
}

TEST (BlendMaths, UnmixedBytesComeFromTheNearestCornerAndTheEffectsFromTheSourceNamedBlend)
{
    const auto corners = cornerPrograms();
    // The nearest corner, 2, and the effects source, 3, are passed in rather than worked out from
    // the point, so blend takes each unmixed byte from the corner it is told.
    const auto blended = PresetBlender::blend (corners, PresetBlender::weightsAt (0.3f, 0.6f), 2, 3);
    EXPECT_EQ (blended[2], 2) << "nearest corner 2";
    // Corner 3's effect type is 4 (k + 1), and the category follows it too, not corner 2.
    EXPECT_EQ (blended[166], 4) << "effects source 3";
    EXPECT_EQ (blended[kCategoryOffset], 4);
    // The 17-byte name field from 223 to 239 holds Blend padded with spaces.
    EXPECT_EQ (std::string (blended.begin() + 223, blended.begin() + 240), "Blend            ");
    for (std::size_t i = 165; i < kProgramSize; ++i)
    {
        const bool nameField = i >= 223 && i <= 239;
        // Name bytes are compared with themselves, so only bytes outside the name are checked
        // against corner 3.
        EXPECT_EQ (blended[i], nameField ? blended[i] : corners[3][i]) << i;
    }
}

//==============================================================================
TEST_F (Blender, AStepSendsTheBlendOnceAndHoldingStillSendsNothing)
{
    blender().setPosition (0.25f, 0.75f);
    // After requestNearestCorner the step chooses the corner from the position: (0.25, 0.75) lies
    // in corner 2's quarter, which getNearestCorner then reports.
    blender().requestNearestCorner();
    step();

    // The effects source is never set in this test and is expected to be corner 0.
    const auto expected = PresetBlender::blend (cornerPrograms(), PresetBlender::weightsAt (0.25f, 0.75f), 2, 0);
    EXPECT_EQ (synth->getEditBuffer(), expected);
    // Exactly one message is sent, and it is the dump: a step sends nothing but the blend.
    ASSERT_EQ (sent().size(), 1u);
    EXPECT_EQ (editBufferDumpsIn (sent()), 1);
    EXPECT_EQ (blender().getNearestCorner(), 2u);

    clearSent();
    // The edit buffer already equals the blend, so a second step at the same point sends nothing.
    step();
    EXPECT_TRUE (sent().empty()) << "the blend equals the edit buffer";
}

TEST_F (Blender, HoldingStillSendsNothingEvenWhenThePolyModeIsFittedToTheInstrument)
{
    // This object sets the connected model for this test and puts it back to unknown on the way
    // out, even when an assertion leaves early.
    struct SixVoices
    {
        SixVoices() { setConnectedModelIndex (kSixVoiceModelIndex); }
        ~SixVoices() { setConnectedModelIndex (kUnknownModelIndex); }
    } sixVoices;
    auto programs = markedPrograms (0);
    for (std::size_t k = 0; k < 4; ++k)
    {
        programs[k] = cornerProgram (k);
        // All four corners ask for eight-voice poly mode, which is replaced for the six-voice
        // model.
        programs[k][kPolyModeOffset] = kPolyModePoly8;
    }
    const auto file = folder.get().getChildFile ("Eight voices.syx");
    ASSERT_TRUE (writeBankFile (file, programs));
    auto eightVoices = LocalPresetBank::forFile (file);
    for (int k = 0; k < 4; ++k)
        blender().setPreset (k, eightVoices->getPreset ((std::uint8_t) k));
    ASSERT_TRUE (testing_support::pumpUntil ([this] { return blender().hasEveryCorner(); }));

    blender().setPosition (0.3f, 0.3f);
    blender().requestNearestCorner();
    step();
    // The edit buffer holds the fitted poly mode, not the corners' value, yet the second step must
    // still find the blend already sent, so only one dump is counted.
    step();
    EXPECT_EQ (editBufferDumpsIn (sent()), 1);
    EXPECT_EQ (synth->getEditBuffer()[kPolyModeOffset], nearestAvailablePolyMode (kPolyModePoly8));
}

TEST_F (Blender, TheNearestCornerChosenAtThePressHoldsForTheWholeDrag)
{
    // While held, the loop asks for a step 30 times a second: on a slow machine one is
    // always on its way, so each step is waited for by what it sends.
    blender().setPosition (0.8f, 0.3f);
    // The press picks the nearest corner: (0.8, 0.3) lies in corner 1's quarter, and byte 2 of the
    // first dump shows it.
    blender().requestNearestCorner();
    blender().start();
    ASSERT_TRUE (testing_support::pumpUntil ([this] { return editBufferDumpsIn (sent()) == 1; }));
    EXPECT_EQ (synth->getEditBuffer()[2], 1);

    blender().setPosition (0.2f, 0.9f);
    // (0.2, 0.9) lies in corner 2's quarter, yet the expected blend keeps corner 1 as nearest,
    // since no new corner was requested during the drag.
    const auto blendAtTheEnd = PresetBlender::blend (cornerPrograms(), PresetBlender::weightsAt (0.2f, 0.9f), 1, 0);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->getEditBuffer() == blendAtTheEnd; }));
    EXPECT_EQ (blender().getNearestCorner(), 1u);

    release();
    EXPECT_FALSE (blender().isRunning());
    // One dump comes at the press and one after the move.
    EXPECT_EQ (editBufferDumpsIn (sent()), 2); // held still, the steps between sent nothing
}

TEST_F (Blender, ChoosingTheEffectsSourceTellsTheListenersAndCountsFromTheNextStep)
{
    RecordingBlenderListener listener;
    blender().addListener (&listener);

    // The listener hears at once and nothing is sent; the new source shows only at the next step.
    blender().setEffectsSource (2);
    EXPECT_EQ (listener.corners, std::vector<std::size_t> { 2 });
    EXPECT_EQ (blender().getEffectsSource(), 2u);
    EXPECT_TRUE (sent().empty());

    step();
    // Corner 2's effect type and category are both 3 (k + 1).
    EXPECT_EQ (synth->getEditBuffer()[166], 3);
    EXPECT_EQ (synth->getEditBuffer()[kCategoryOffset], 3);

    blender().setEffectsSource (4);
    // Only corners 0 to 3 exist, so 4 is ignored: the source stays 2 and the listener is not
    // called.
    EXPECT_EQ (blender().getEffectsSource(), 2u) << "no such corner";
    EXPECT_EQ (listener.corners.size(), 1u);
    blender().removeListener (&listener);
}

TEST_F (Blender, StopRunsOneStepEvenWithoutStartAndStartRunsTheLoopOnce)
{
    blender().setPosition (1.0f, 1.0f);
    // With no start, stop still runs one step, which sends the blend for (1, 1).
    release();
    EXPECT_EQ (editBufferDumpsIn (sent()), 1);
    EXPECT_FALSE (blender().isRunning());

    blender().start();
    // A second start does not stack: one stop ends the loop.
    blender().start();
    EXPECT_TRUE (blender().isRunning());
    release();
    EXPECT_FALSE (blender().isRunning());
}

TEST_F (Blender, NothingIsSentWhileACornerLacksItsProgram)
{
    const auto before = synth->getEditBuffer();
    // A null preset empties corner 3 at once.
    blender().setPreset (3, nullptr);
    blender().setPosition (0.4f, 0.4f);
    // With a corner empty, a step sends nothing, whatever the other three hold.
    step();
    EXPECT_TRUE (sent().empty()) << "never the emptied corner's old bytes";

    // A preset whose program cannot be read leaves its corner empty.
    auto missing = LocalPresetBank::forFile (folder.get().getChildFile ("Missing.syx"));
    // The file does not exist, so loading fails and the corner stays empty; pumpFor gives that
    // load time to finish before the release.
    blender().setPreset (3, missing->getPreset (0));
    testing_support::pumpFor (50);
    release();
    EXPECT_TRUE (sent().empty());
    // The release's step sent nothing either, so the edit buffer is unchanged.
    EXPECT_EQ (synth->getEditBuffer(), before);

    // Reloading corner 3 fills the pad again, and the next step sends one dump.
    blender().setPreset (3, bank->getPreset (3));
    ASSERT_TRUE (testing_support::pumpUntil ([this] { return blender().hasEveryCorner(); }));
    step();
    EXPECT_EQ (editBufferDumpsIn (sent()), 1);
}

TEST_F (Blender, AProgramArrivingForAPresetTheCornerNoLongerHasIsDropped)
{
    // Corner 0 waits for a program the test hands over late, then gets a file preset at once.
    auto slow = std::make_shared<HeldPresetBank>();
    // HeldPresetBank keeps its program until releasePrograms, so the file preset set next replaces
    // a request still in flight.
    blender().setPreset (0, slow->getPreset (9));
    blender().setPreset (0, bank->getPreset (2));
    ASSERT_TRUE (testing_support::pumpUntil ([this] { return blender().getSource (0).hasPreset; }));
    EXPECT_EQ (blender().getSource (0).program, cornerProgram (2));

    // The old preset's program comes afterwards.
    slow->rawPresetData (9) = cornerProgram (1);
    // The held program now arrives for a preset corner 0 has already dropped.
    slow->releasePrograms();
    // The test waits for every worker to finish, then lets the message loop run so any late
    // callback has landed.
    ASSERT_TRUE (testing_support::pumpUntil ([] { return Continuation::workerCount() == 0; }));
    testing_support::pumpFor (50);
    // One delivery shows the old program did arrive; the corner still holds place 2's program and
    // preset.
    EXPECT_EQ (slow->deliveries, 1);
    EXPECT_EQ (blender().getSource (0).program, cornerProgram (2));
    EXPECT_EQ (blender().getPreset (0), bank->getPreset (2));
}

// A corner's preset that changes in its bank (a copy or Save into its slot, another
// program's rewrite of the file) is blended as it stands, never the old values under
// the new name.
TEST_F (Blender, ACornerBlendsItsPresetsProgramAfterItChanged)
{
    struct Case
    {
        const char* how;
        std::size_t corner;
        std::function<void (LocalPresetBank&, const part_t&)> change;
    };
    const Case cases[] {
        { "stored into its slot", 2, [] (LocalPresetBank& b, const part_t& p) {
             // This stores into place 2, which corner 2 holds, through the bank itself.
             auto stored = b.writePresetData (2, p);
             ASSERT_TRUE (settles (stored));
         } },
        { "rewritten by another program, found at an edit", 1, [this] (LocalPresetBank& b, const part_t& p) {
             // The file is written directly with corner 1 changed, so the bank learns of it only
             // when it reads the file again.
             Programs programs = markedPrograms (0);
             for (std::size_t k = 0; k < 4; ++k)
                 programs[k] = cornerProgram (k);
             programs[1] = p;
             ASSERT_TRUE (writeBankFile (folder.get().getChildFile ("Corners.syx"), programs));
             auto edited = b.writePresetData (100, markedProgram (7)); // reads the file again first
             ASSERT_TRUE (settles (edited));
         } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        auto changed = cornerProgram (c.corner);
        // Byte 0 shifts by 3 and the effect type becomes 30, so both a mixed byte and an effects
        // byte show whether the new program is used.
        changed[0] = (std::uint8_t) (changed[0] + 3);
        changed[166] = 30;
        setProgramName (juce::String ("Changed"), changed);

        c.change (*bank, changed);
        ASSERT_TRUE (testing_support::pumpUntil ([&] { return blender().getSource (c.corner).program == changed; }));
        ASSERT_TRUE (testing_support::pumpUntil ([this] { return blender().hasEveryCorner(); }));

        // Held on that corner alone, the blend is the changed program.
        const auto corner = c.corner;
        // Odd corners sit at x = 1 and corners 2 and 3 at y = 1, so corner 2 gives (0, 1) and
        // corner 1 gives (1, 0).
        blender().setPosition (corner % 2 == 1 ? 1.0f : 0.0f, corner / 2 == 1 ? 1.0f : 0.0f);
        // With the effects from the same corner and the point on it, every byte of the blend comes
        // from the changed program except the name, which blend sets to Blend.
        blender().setEffectsSource (corner);
        blender().requestNearestCorner();
        auto expected = changed;
        setProgramName (juce::String ("Blend"), expected);
        // computeBlend gives the blend without sending it, so no step is needed.
        EXPECT_EQ (blender().computeBlend(), expected);
    }
}

// A corner whose preset can no longer be read (its file replaced by junk) is emptied,
// which the pad shows, and blends nothing.
TEST_F (Blender, ACornerWhoseChangedProgramCannotBeReadIsEmptied)
{
    juce::MemoryBlock junk;
    // The replacement has a bank file's size, so it is the content alone that the next read of the
    // file has to refuse.
    junk.setSize (LocalPresetBank::kBankFileSize, true);
    ASSERT_TRUE (folder.get().getChildFile ("Corners.syx").replaceWithData (junk.getData(), junk.getSize()));
    auto edited = bank->writePresetData (100, markedProgram (7)); // refused: the file is read again first
    ASSERT_TRUE (settles (edited));

    // Corner 1 is checked: its program is gone, though the preset it was given remains.
    ASSERT_TRUE (testing_support::pumpUntil ([this] { return ! blender().getSource (1).hasPreset; }));
    EXPECT_EQ (blender().getPreset (1), bank->getPreset (1)) << "still the preset asked for";
    blender().setPosition (0.5f, 0.5f);
    // With a corner empty, even the centre, weighted 0.25 for each corner, sends nothing.
    step();
    EXPECT_TRUE (sent().empty());
}

// Another program rewrites a corner's bank file and nothing here reads it: the next step
// blends what the file holds now (55 where the corner took 50), never the old bytes, and
// whoever shows the corner hears of it, so that its name follows.
TEST_F (Blender, AStepAfterAnOutsideRewriteOfACornersFileBlendsWhatTheFileHolds)
{
    RecordingBlenderListener listener;
    blender().addListener (&listener);
    auto rewritten = cornerProgram (1);
    rewritten[0] = 55;
    rewritten[166] = 30;
    setProgramName (juce::String ("Rewritten"), rewritten);
    Programs programs = markedPrograms (0);
    for (std::size_t k = 0; k < 4; ++k)
        programs[k] = cornerProgram (k);
    programs[1] = rewritten;
    // The file is rewritten outside the bank, and nothing makes the bank read it before the step.
    ASSERT_TRUE (writeBankFile (folder.get().getChildFile ("Corners.syx"), programs));

    // Held on corner 1 alone, with its effects.
    blender().setPosition (1.0f, 0.0f);
    blender().setEffectsSource (1);
    // At (1, 0) with corner 1 as effects source, the blend is the rewritten program with its name
    // set to Blend.
    blender().requestNearestCorner();
    step();

    auto expected = rewritten;
    setProgramName (juce::String ("Blend"), expected);
    // The one message sent must match, byte for byte, the dump built from the device ID and that
    // program.
    const auto dump = createEditBufferDump (synth->getDeviceId(), expected);
    ASSERT_EQ (sent().size(), 1u);
    EXPECT_EQ (sent().front(), Bytes (dump.getRawData(), dump.getRawData() + dump.getRawDataSize()));
    EXPECT_EQ (synth->getEditBuffer(), expected);
    EXPECT_EQ (blender().getSource (1).program, rewritten);
    // cornerChanged reached the listener for corner 1, so whoever shows the corner can update its
    // name.
    EXPECT_NE (std::find (listener.changedCorners.begin(), listener.changedCorners.end(), 1u), listener.changedCorners.end());
    blender().removeListener (&listener);
}

TEST_F (Blender, APositionOutsideThePadIsHeldToItsEdge)
{
    // Each coordinate is clamped to 0 to 1 on its own.
    blender().setPosition (-3.0f, 7.5f);
    EXPECT_EQ (blender().getX(), 0.0f);
    EXPECT_EQ (blender().getY(), 1.0f);
    // A NaN coordinate is held at 0.
    blender().setPosition (std::numeric_limits<float>::quiet_NaN(), 0.5f);
    EXPECT_EQ (blender().getX(), 0.0f);
}

//==============================================================================
class BlenderAndInstrument : public link_testing::LinkFixture
{
};

// A corner on a flash program follows a Save into that slot with one fetch: the answer
// to the fetch, told by the bank as a change too, starts no other.
TEST_F (BlenderAndInstrument, ACornerOnAFlashProgramFetchesItOncePerChange)
{
    // Corner 0 is on flash place 5, and corners 1 to 3 come from the file bank.
    connect();
    testing_support::TempFolder folder;
    auto bank = cornerBank (folder);
    auto flash = synth->getFlashPresetBank (0);
    auto& blender = synth->getPresetBlender();
    blender.setPreset (0, flash->getPreset (5));
    for (int k = 1; k < 4; ++k)
        blender.setPreset (k, bank->getPreset ((std::uint8_t) k));
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return blender.hasEveryCorner(); }));
    settle();
    // Forgetting what loading sent leaves only the fetches caused by the Save to be counted.
    instrument->clearReceived();

    auto changed = cornerProgram (0);
    changed[0] = 77;
    setProgramName (juce::String ("Saved Here"), changed);
    // Saving into place 5 changes corner 0's program; the bank also reports the answer to the
    // corner's fetch as a change, which must not start a second fetch.
    auto stored = flash->writePresetData (5, changed);
    ASSERT_TRUE (settles (stored));
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return blender.hasEveryCorner() && blender.getSource (0).program == changed; }));
    settle();
    // Settling, waiting for every worker and settling again means a second fetch, if one were
    // started, would already have been heard.
    ASSERT_TRUE (testing_support::pumpUntil ([] { return Continuation::workerCount() == 0; }));
    settle();

    const auto messages = heard();
    const auto requests = std::count_if (messages.begin(), messages.end(), [] (const Bytes& m) {
        // This counts the program-dump requests the instrument received; the one expected is the
        // fetch that follows the Save.
        return m.size() > kCommandOffset && m[0] == 0xF0 && m[kCommandOffset] == (std::uint8_t) SysexCommand::ProgramDumpRequest;
    });
    EXPECT_EQ (requests, 1);
    EXPECT_EQ (blender.getSource (0).program, changed);
}

TEST_F (BlenderAndInstrument, EveryChangedBlendOfADragBecomesTheInstrumentsEditBuffer)
{
    connect();
    testing_support::TempFolder folder;
    auto bank = cornerBank (folder);
    auto& blender = synth->getPresetBlender();
    for (int k = 0; k < 4; ++k)
        blender.setPreset (k, bank->getPreset ((std::uint8_t) k));
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return blender.hasEveryCorner(); }));
    instrument->clearReceived();

    // The press at (0.1, 0.1) chooses corner 0, which stays the nearest for every point of the
    // drag.
    blender.setPosition (0.1f, 0.1f);
    blender.requestNearestCorner();
    blender.start();
    for (float t : { 0.1f, 0.4f, 0.7f, 0.95f })
    {
        blender.setPosition (t, t);
        // update asks for a step now rather than waiting for the loop, and the emulator's edit
        // buffer must reach each point's blend in turn.
        blender.update();
        const auto expected = PresetBlender::blend (cornerPrograms(), PresetBlender::weightsAt (t, t), 0, 0);
        ASSERT_TRUE (pumpUntilEmulator ([&] (InstrumentEmulator& e) { return e.state().editBuffer == expected; })) << t;
    }
    // Held still, this step and the final one from stop find nothing changed, so there are four
    // dumps in all, one per point.
    blender.update(); // held still
    blender.stop();
    settle();
    EXPECT_EQ (editBufferDumpsIn (heard()), 4);
}
