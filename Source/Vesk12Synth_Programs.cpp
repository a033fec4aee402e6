// Program selection and whole programs in the edit buffer: selecting a flash program
// on the instrument, loading a preset of any bank, sending and renaming the edit
// buffer, and storing the edit pattern as a user pattern.
#include "Vesk12Synth.h"

#include "AppConstants.h"
#include "Models/Continuation.h"
#include "Models/FlashPresetBank.h"
#include "Models/Logging.h"
#include "Models/Preset.h"
#include "ProgramData.h"
#include "SysexMessages.h"

namespace
{
constexpr int kDataMask = 0x7F;
} // namespace

void Vesk12Synth::selectProgram (std::uint8_t bank, std::uint8_t program)
{
    currentBank = bank;
    currentProgram = program;

    const int channel = rxChannel() + 1; // MIDI channels counted from 1
    send (juce::MidiMessage::controllerEvent (channel, kBankSelectLowController, bank & kDataMask), true);
    send (juce::MidiMessage::programChange (channel, program & kDataMask), true);
    programChanged();
}

void Vesk12Synth::programChanged()
{
    // The instrument plays the flash program it selected now.
    soundSource.reset();
    if (currentBank < kFlashBankCount && currentProgram < kProgramsPerBank)
        soundSource = getFlashPresetBank (currentBank)->getPreset (currentProgram);

    requestEditBuffer();
    requestProgramDump (currentBank, currentProgram);
    sendActionMessage (Vesk12SynthProgramIndexChanged);
}

void Vesk12Synth::selectPreset (const Preset& preset, std::function<void()> onUnreadable)
{
    // A flash program is played from the instrument's own copy: nothing of ours is sent.
    if (const auto flashBank = std::dynamic_pointer_cast<FlashPresetBank> (preset.getBank()))
    {
        selectProgram (flashBank->getBankIndex(), preset.getIndex());
        return;
    }

    auto data = preset.getData(); // throws when the bank is gone
    const auto bank = preset.getBank();
    loadPresetAsync (std::move (data), std::move (onUnreadable), bank != nullptr ? bank->getPreset (preset.getIndex()) : nullptr);
}

void Vesk12Synth::loadPresetAsync (std::future<const part_t&> program, std::function<void()> onUnreadable,
                                   std::weak_ptr<Preset> source)
{
    Continuation::then<const part_t&> (
        std::move (program),
        [alive = getLifetime(), source = std::move (source)] (const part_t& loaded) {
            auto synth = alive.lock();
            if (synth == nullptr || ! (*synth)->takesEdits())
                return;
            (*synth)->sendEditBuffer (loaded);
            if (auto preset = source.lock())
                (*synth)->setSoundSource (preset);
        },
        [onUnreadable = std::move (onUnreadable)] {
            VESK_LOG (LogError, "Vesk12Synth::loadPresetAsync", "The preset could not be read; the edit buffer is unchanged");
            if (onUnreadable)
                onUnreadable();
        },
        Continuation::deliverOnMessageThread);
}

void Vesk12Synth::sendEditBuffer (const part_t& program)
{
    // A sound that cannot reach the instrument is not shown as its sound either.
    if (! takesEdits())
    {
        VESK_LOG (LogDebug, "Vesk12Synth::sendEditBuffer", "No instrument linked: the edit buffer is unchanged");
        return;
    }

    // Bank files keep the poly mode they were saved with; the instrument gets one it can play.
    part_t playable = program;
    correctPolyModeForConnectedModel (playable);
    updateParams (playable);

    const part_t editBuffer = image.program;
    send (createEditBufferDump (getDeviceId(), editBuffer), true);
}

void Vesk12Synth::setEditBufferName (const juce::String& name)
{
    part_t renamed = image.program;
    setProgramName (name, renamed);
    sendEditBuffer (renamed);
}

void Vesk12Synth::saveEditPatternToUserPattern (std::uint8_t slot)
{
    if (! takesEdits())
        return;

    const EditPattern pattern = image.editPattern;
    sendUserPatternDump (slot, pattern);
}

void Vesk12Synth::sendUserPatternDump (std::uint8_t slot, const EditPattern& pattern)
{
    send (createUserPatternDump (getDeviceId(), slot, pattern), true);
}
