#include "PresetBlender.h"

#include "AppConstants.h"
#include "Continuation.h"
#include "Logging.h"
#include "Preset.h"
#include "PresetBank.h"
#include "ProgramData.h"
#include "Vesk12Synth.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <optional>
#include <utility>

namespace
{
const char* const kBlendName = "Blend";
constexpr float kHalf = 0.5f;

/** The bytes of 0-164 mixed by weight; every other byte of that range comes from the
    nearest corner. Ranges are inclusive. */
struct ByteRange
{
    std::size_t first, last;
};

constexpr ByteRange kMixedRanges[] = {
    { 0, 1 },     { 6, 8 },     { 13, 13 },   { 21, 31 },   { 33, 34 },   { 36, 37 },   { 39, 45 },
    { 47, 49 },   { 53, 56 },   { 58, 65 },   { 67, 74 },   { 76, 83 },   { 87, 91 },   { 95, 95 },
    { 98, 98 },   { 101, 101 }, { 104, 104 }, { 107, 107 }, { 110, 110 }, { 113, 113 }, { 116, 116 },
    { 122, 122 }, { 160, 160 }, { 163, 163 },
};

constexpr std::size_t mixedByteCount()
{
    std::size_t n = 0;
    for (const auto& r : kMixedRanges)
        n += r.last - r.first + 1;
    return n;
}
static_assert (mixedByteCount() == 75, "75 bytes are mixed by weight");

float heldToUnit (float v) noexcept
{
    return std::isnan (v) ? 0.0f : std::clamp (v, 0.0f, 1.0f);
}
} // namespace

PresetBlender::PresetBlender (Vesk12Synth& owner)
    : synth (owner), lifetime (std::make_shared<PresetBlender*> (this))
{
    synth.addActionListener (this);
}

PresetBlender::~PresetBlender()
{
    synth.removeActionListener (this);
    lifetime.reset();
    loop.stopTimer();
    for (const auto& preset : presets)
        if (const auto bank = preset != nullptr ? preset->getBank() : nullptr)
            bank->removeListener (this);
}

//==============================================================================
void PresetBlender::setPreset (int corner, std::shared_ptr<Preset> preset)
{
    if (corner < 0 || corner >= (int) kCornerCount)
        return;

    const auto c = (std::size_t) corner;
    // Throws for a preset whose bank is gone, before the corner changes.
    std::future<const part_t&> program; // none for an empty corner
    if (preset != nullptr)
        program = preset->getData();

    const auto previousBank = presets[c] != nullptr ? presets[c]->getBank() : nullptr;
    banks[c] = preset != nullptr ? preset->getBank() : nullptr;
    presets[c] = std::move (preset);
    listenToCornerBanks (previousBank);
    sources[c].hasPreset = false; // the old program is not this preset's
    ++assignments[c];
    lossTold[c] = false;
    fetching[c] = program.valid(); // told as on its way, not as lost, until it arrives
    fetchAgain[c] = false;
    refetching[c] = false;
    listeners.call ([c] (Listener& l) { l.cornerChanged (c); });

    if (program.valid())
        awaitProgram (c, std::move (program));
}

namespace
{
/** The sentence the failure being handled carries, or empty. */
std::string currentFailureText()
{
    try
    {
        throw;
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    catch (...)
    {
    }
    return {};
}
} // namespace

void PresetBlender::awaitProgram (std::size_t c, std::future<const part_t&> program)
{
    fetching[c] = true;
    const auto assignment = assignments[c];
    const auto deliver = [alive = std::weak_ptr<PresetBlender*> (lifetime), c, assignment] (const part_t* data, const std::string& why) {
        const auto blender = alive.lock();
        if (blender == nullptr || (*blender)->assignments[c] != assignment)
            return; // the corner has another preset by now
        auto& self = **blender;
        self.fetching[c] = false;
        self.refetching[c] = false;
        self.sources[c].hasPreset = data != nullptr;
        if (data != nullptr)
            self.lossTold[c] = false;
        self.sources[c].program = data != nullptr ? *data : part_t {};
        if (data == nullptr)
            VESK_LOG (LogError, "PresetBlender::awaitProgram", "The program of corner %d could not be fetched; the corner is empty",
                      (int) c);
        self.listeners.call ([c] (Listener& l) { l.cornerChanged (c); });

        // A flash corner waits for the link and is fetched again then; a bank file's program
        // that can no longer be had is lost until the user gives the corner another preset.
        const auto bank = self.presets[c] != nullptr ? self.presets[c]->getBank() : nullptr;
        if (data == nullptr && (bank == nullptr || bank->isLocal()))
            self.tellCornerLost (c, why);

        // Changed again after it was read: read once more.
        if (std::exchange (self.fetchAgain[c], false) && data != nullptr)
            self.fetchChangedProgram (c);
        // A step that waited for the changed program blends it now (or, when it could not
        // be had, waits no more).
        else if (self.stepWanted && ! self.checking)
            self.update();
    };

    Continuation::then<const part_t&> (
        std::move (program), [deliver] (const part_t& data) { deliver (&data, {}); },
        [deliver] { deliver (nullptr, currentFailureText()); }, // the corner stays empty, and blending waits for it
        Continuation::deliverOnMessageThread);
}

void PresetBlender::tellCornerLost (std::size_t c, const std::string& why)
{
    // One loss is told once, however many reads find it (a read that fails tells every
    // program of the bank changed, and the corner is fetched again).
    if (std::exchange (lossTold[c], true))
        return;
    const auto reason = why.empty() ? std::string ("Its bank is no longer there.") : why;
    listeners.call ([c, &reason] (Listener& l) { l.cornerLost (c, reason); });
}

void PresetBlender::fetchChangedProgram (std::size_t c)
{
    // Until the program as it stands arrives, the corner blends nothing: never the old
    // program's values under the preset's new name.
    sources[c].hasPreset = false;
    std::future<const part_t&> program;
    try
    {
        program = presets[c]->getData();
    }
    catch (const DeallocatedPresetBankAccess&)
    {
        listeners.call ([c] (Listener& l) { l.cornerChanged (c); });
        return; // the bank is gone with the program
    }
    refetching[c] = true;
    awaitProgram (c, std::move (program));
}

void PresetBlender::listenToCornerBanks (const std::shared_ptr<PresetBank>& dropped)
{
    // A bank may stand on several corners: it is left only when none has it.
    bool dropStillUsed = false;
    for (const auto& preset : presets)
    {
        const auto bank = preset != nullptr ? preset->getBank() : nullptr;
        if (bank == nullptr)
            continue;
        bank->addListener (this); // a bank listened to already is not added twice
        dropStillUsed = dropStillUsed || bank == dropped;
    }
    if (dropped != nullptr && ! dropStillUsed)
        dropped->removeListener (this);
}

void PresetBlender::presetChanged (PresetBank* bank, std::uint8_t program)
{
    for (std::size_t c = 0; c < kCornerCount; ++c)
    {
        if (presets[c] == nullptr || presets[c]->getIndex() != program || presets[c]->getBank().get() != bank)
            continue;

        // The corner blends its preset's program as it stands: it is fetched again. A fetch
        // under way from a flash bank answers with the bank's program as it is when the
        // answer arrives, and the answer itself is told as a change: fetching again would
        // never end. A bank file's answer is the program as it was read, maybe before this
        // change: it is read once more after it.
        if (! fetching[c])
            fetchChangedProgram (c);
        else if (bank->isLocal())
            fetchAgain[c] = true;

        // Whoever shows a corner shows its preset as it stands (its name after a rename).
        listeners.call ([c] (Listener& l) { l.cornerChanged (c); });
    }
}

std::shared_ptr<Preset> PresetBlender::getPreset (std::size_t corner) const
{
    return presets.at (corner);
}

bool PresetBlender::hasEveryCorner() const noexcept
{
    return std::all_of (sources.begin(), sources.end(), [] (const Source& s) { return s.hasPreset; });
}

void PresetBlender::setEffectsSource (std::size_t corner)
{
    if (corner >= kCornerCount)
        return;

    effectsSource = corner;
    listeners.call ([corner] (Listener& l) { l.effectsSourceChanged (corner); });
}

void PresetBlender::setPosition (float newX, float newY)
{
    x = heldToUnit (newX);
    y = heldToUnit (newY);
}

//==============================================================================
void PresetBlender::start()
{
    if (running)
        return;

    running = true;
    loop.startTimerHz (kLoopHz);
}

void PresetBlender::stop()
{
    if (running)
    {
        loop.stopTimer();
        running = false;
    }
    update();
}

void PresetBlender::update()
{
    // One look at the files at a time; the steps asked for meanwhile make one more.
    if (checking)
    {
        stepWanted = true;
        return;
    }

    // A corner without its program would blend stale or zero bytes over the user's sound.
    // A program that changed and is being fetched again is waited for; an empty corner is not.
    if (! hasEveryCorner())
    {
        bool waitsForChange = true;
        for (std::size_t c = 0; c < kCornerCount; ++c)
            waitsForChange = waitsForChange && (sources[c].hasPreset || refetching[c]);
        stepWanted = waitsForChange;
        return;
    }
    stepWanted = false;
    checkCornerFilesThenBlend();
}

void PresetBlender::checkCornerFilesThenBlend()
{
    // A bank file is anybody's: each corner on one takes its program as the file holds it
    // now, as every other read of one preset does. The instrument's programs come to the
    // corners as they change.
    std::array<std::future<const part_t&>, kCornerCount> reads;
    std::array<bool, kCornerCount> checked {};
    for (std::size_t c = 0; c < kCornerCount; ++c)
    {
        const auto bank = presets[c] != nullptr ? presets[c]->getBank() : nullptr;
        if (bank == nullptr || ! bank->isLocal())
            continue;
        try
        {
            reads[c] = presets[c]->getData();
            checked[c] = true;
        }
        catch (const DeallocatedPresetBankAccess&)
        {
        }
    }

    if (std::none_of (checked.begin(), checked.end(), [] (bool b) { return b; }))
    {
        sendBlend();
        return;
    }

    // The answers are gathered on the message thread, in any order.
    struct Gathered
    {
        std::array<std::optional<part_t>, kCornerCount> programs;
        std::array<std::string, kCornerCount> failures; // why a program could not be read
        int waiting = 0;
    };
    auto gathered = std::make_shared<Gathered>();
    gathered->waiting = (int) std::count (checked.begin(), checked.end(), true);
    checking = true;
    const auto assignedThen = assignments;
    for (std::size_t c = 0; c < kCornerCount; ++c)
    {
        if (! checked[c])
            continue;
        const auto arrived = [alive = std::weak_ptr<PresetBlender*> (lifetime), gathered, assignedThen, checked, c] (const part_t* data,
                                                                                                                const std::string& why) {
            if (data != nullptr)
                gathered->programs[c] = *data;
            gathered->failures[c] = why;
            if (--gathered->waiting > 0)
                return;
            if (const auto blender = alive.lock())
                (*blender)->cornerFilesChecked (assignedThen, gathered->programs, gathered->failures, checked);
        };
        Continuation::then<const part_t&> (
            std::move (reads[c]), [arrived] (const part_t& data) { arrived (&data, {}); },
            [arrived] { arrived (nullptr, currentFailureText()); }, Continuation::deliverOnMessageThread);
    }
}

void PresetBlender::cornerFilesChecked (const std::array<std::uint64_t, kCornerCount>& assignedThen,
                                        const std::array<std::optional<part_t>, kCornerCount>& programs,
                                        const std::array<std::string, kCornerCount>& failures,
                                        const std::array<bool, kCornerCount>& checked)
{
    checking = false;

    // A corner was given another preset meanwhile: the step is made again with the corners
    // as they are now (one still waiting for its program blends nothing).
    if (assignedThen != assignments)
    {
        stepWanted = false;
        update();
        return;
    }

    for (std::size_t c = 0; c < kCornerCount; ++c)
    {
        if (! checked[c])
            continue;
        if (! programs[c])
        {
            // Its file can no longer be read (gone, damaged): the corner is empty, as when
            // its program could not be fetched, and nothing is blended over the sound.
            if (std::exchange (sources[c].hasPreset, false))
            {
                VESK_LOG (LogError, "PresetBlender::update", "The program of corner %d could not be read; the corner is empty", (int) c);
                listeners.call ([c] (Listener& l) { l.cornerChanged (c); });
                tellCornerLost (c, failures[c]);
            }
            continue;
        }
        if (sources[c].hasPreset && sources[c].program == *programs[c])
            continue;

        // Changed in its file since the corner took it: blended as it stands, and whoever
        // shows the corner names it again.
        sources[c].program = *programs[c];
        sources[c].hasPreset = true;
        lossTold[c] = false;
        listeners.call ([c] (Listener& l) { l.cornerChanged (c); });
    }

    if (hasEveryCorner())
        sendBlend();

    if (std::exchange (stepWanted, false))
        update();
}

void PresetBlender::sendBlend()
{
    // Compared as the instrument will get it: the edit buffer holds the poly mode fitted to
    // the connected model, and an unfitted blend would differ from it on every step.
    auto blended = computeBlend();
    correctPolyModeForConnectedModel (blended);
    if (blended != synth.getEditBuffer())
    {
        // A blend comes from no one preset: renaming one of the corners leaves it alone.
        synth.setSoundSource (nullptr);
        synth.sendEditBuffer (blended);
    }
}

part_t PresetBlender::computeBlend()
{
    const auto weights = weightsAt (x, y);
    if (recomputeNearest)
    {
        nearestCorner = nearestCornerAt (x, y, nearestCorner);
        recomputeNearest = false;
    }

    CornerPrograms corners;
    for (std::size_t k = 0; k < kCornerCount; ++k)
        corners[k] = sources[k].program;
    return blend (corners, weights, nearestCorner, effectsSource);
}

void PresetBlender::actionListenerCallback (const juce::String& message)
{
    if (message != Vesk12SynthConnectionStateChange || ! synth.isConnected())
        return;

    // The instrument's programs that could not be fetched without the link are fetched now.
    for (std::size_t c = 0; c < kCornerCount; ++c)
    {
        const auto bank = presets[c] != nullptr ? presets[c]->getBank() : nullptr;
        if (bank == nullptr || bank->isLocal() || sources[c].hasPreset || fetching[c])
            continue;
        try
        {
            awaitProgram (c, presets[c]->getData());
        }
        catch (const DeallocatedPresetBankAccess&)
        {
            continue;
        }
        // Whoever shows the corner shows it on its way, no longer waiting for the link.
        listeners.call ([c] (Listener& l) { l.cornerChanged (c); });
    }
}

void PresetBlender::BlenderLoop::timerCallback()
{
    VESK_LOG (LogDebug, "PresetBlender::BlenderLoop::timerCallback", "Blender tick");
    blender.update();
}

//==============================================================================
PresetBlender::Weights PresetBlender::weightsAt (float px, float py) noexcept
{
    return { (1.0f - px) * (1.0f - py), px * (1.0f - py), (1.0f - px) * py, px * py };
}

std::size_t PresetBlender::nearestCornerAt (float px, float py, std::size_t current) noexcept
{
    if (px == kHalf || py == kHalf)
        return current;

    const std::size_t column = px > kHalf ? 1 : 0;
    const std::size_t row = py > kHalf ? 1 : 0;
    return row * 2 + column;
}

std::uint8_t PresetBlender::blendedByte (const std::array<std::uint8_t, kCornerCount>& values, const Weights& weights) noexcept
{
    // The exact sum, rounded once: truncating as the sum runs would pull a value all four
    // corners share down by one (128 becoming 127 starts a silent route modulating), and
    // the weights' rounding must not take it outside the corners' range either.
    double sum = 0.0;
    for (std::size_t k = 0; k < kCornerCount; ++k)
        sum += (double) values[k] * (double) weights[k];

    const auto [lowest, highest] = std::minmax_element (values.begin(), values.end());
    return (std::uint8_t) std::clamp ((int) std::lround (sum), (int) *lowest, (int) *highest);
}

bool PresetBlender::isMixedByte (std::size_t i) noexcept
{
    for (const auto& r : kMixedRanges)
        if (i >= r.first && i <= r.last)
            return true;
    return false;
}

part_t PresetBlender::blend (const CornerPrograms& corners, const Weights& weights, std::size_t nearest,
                             std::size_t source)
{
    part_t result = corners.at (source);
    setProgramName (juce::String (kBlendName), result);

    const auto& nearestProgram = corners.at (nearest);
    for (std::size_t i = 0; i <= kLastVoiceByte; ++i)
    {
        if (! isMixedByte (i))
        {
            result[i] = nearestProgram[i];
            continue;
        }

        result[i] = blendedByte ({ corners[0][i], corners[1][i], corners[2][i], corners[3][i] }, weights);
    }
    return result;
}
