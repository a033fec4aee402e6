// The synth model as a whole: creation and destruction, the 60 Hz tick, ports and
// small accessors. The link, the parameters and the reception live in the
// Vesk12Synth_*.cpp files beside this one.
#include "Vesk12Synth.h"

#include "JuceMidiPortProvider.h"
#include "Models/Binding.h"
#include "Models/FlashPresetBank.h"
#include "Models/Logging.h"
#include "Models/PortPairLock.h"
#include "ProgramData.h"

namespace
{
constexpr int kTickIntervalMs = 1000 / 60; // 16 ms, as a 60 Hz juce::Timer

Vesk12Synth* globalInstance = nullptr;

std::array<juce::Colour, Vesk12Synth::kModSlots> makeModSlotColours()
{
    return { juce::Colour (223, 73, 79),  juce::Colour (226, 149, 79), juce::Colour (227, 231, 79),
             juce::Colour (152, 232, 79), juce::Colour (83, 230, 147), juce::Colour (76, 138, 215),
             juce::Colour (73, 65, 215),  juce::Colour (213, 59, 216) };
}
} // namespace

Vesk12Synth::Vesk12Synth (std::shared_ptr<MidiPortProvider> portProvider, juce::File userDefaultsFile)
    : ports (portProvider != nullptr ? std::move (portProvider) : std::make_shared<JuceMidiPortProvider>()),
      lifetime (std::make_shared<Vesk12Synth*> (this)),
      deviceDescriptor (makeDeviceDescriptor ("quorvalen", "sorvanta", "sorvanta12")),
      modSlotColours (makeModSlotColours()),
      userDefaults (std::move (userDefaultsFile)),
      deviceWatcher (ports)
{
    nameFetchState.fill (FetchState::NotFetched);
    categoryFetchState.fill (FetchState::NotFetched);

    // Nobody listens yet, so this only brings the image and its listeners into step.
    updateParams (image.program);
    updateGlobalMenuItems (image.globals);

    tick.start (kTickIntervalMs);

    // The update report names the instrument by the identifier it last sent.
    cloudInterface.setDeviceUuidSource ([this] { return deviceUuid; });

    // Nothing is listed before the first scan, so this opens nothing yet.
    deviceWatcher.addListener (this, true);
}

Vesk12Synth::~Vesk12Synth()
{
    // Work posted to the message thread (replies, deferred cache writes) finds nobody.
    lifetime.reset();

    deviceWatcher.removeListener (this);

    // Output first: its send thread must stop before the input that may be feeding it.
    closeMidiOutput();
    closeMidiInput();

    nameBindings.clear();
    removeAllActionListeners();

    {
        // A handle that outlives the model must not reach back into it.
        const std::lock_guard<std::mutex> guard (takeoverLock);
        if (auto* handle = takeover.exchange (nullptr))
            handle->synth = nullptr;
    }

    tick.stop();
    VESK_LOG (LogVerbose, "Vesk12Synth::~Vesk12Synth", "Vesk12Synth 0x%x destroyed",
              logAddress (this));
}

void Vesk12Synth::createInstance (std::shared_ptr<MidiPortProvider> portProvider, juce::File userDefaultsFile)
{
    globalInstance = new Vesk12Synth (std::move (portProvider), std::move (userDefaultsFile));
}

void Vesk12Synth::deleteInstance()
{
    delete globalInstance;
    globalInstance = nullptr;
}

Vesk12Synth* Vesk12Synth::getInstance() noexcept
{
    return globalInstance;
}

void Vesk12Synth::timerCallback()
{
    processIncomingMessages();
    removeTimedOutPromises();

    // Another copy holds the ports: they are tried again now and then, never waited for.
    if (portPairHeldElsewhere && --ticksUntilPortPairRetry <= 0)
        startHandshake();

    if (afterTick)
        afterTick();
}

//==============================================================================
bool Vesk12Synth::openMidiInput (const juce::String& identifier)
{
    closeMidiInput();

    auto port = ports->openInput (identifier, *this);
    if (port == nullptr)
        return false;

    midiInput = std::move (port);
    midiInput->start();
    return true;
}

void Vesk12Synth::closeMidiInput()
{
    if (midiInput == nullptr)
        return;

    // stop() returns once no callback runs, so nothing reaches the model afterwards.
    midiInput->stop();
    midiInput.reset();
    releasePortPairLock();
}

bool Vesk12Synth::openMidiOutput (const juce::String& identifier)
{
    closeMidiOutput();

    std::shared_ptr<MidiOutputPort> port = ports->openOutput (identifier);
    if (port == nullptr)
        return false;

    const std::lock_guard<std::mutex> guard (sendLock);
    midiOutput = std::move (port);
    return true;
}

void Vesk12Synth::closeMidiOutput()
{
    std::shared_ptr<MidiOutputPort> closing;
    {
        const std::lock_guard<std::mutex> guard (sendLock);
        closing.swap (midiOutput);
    }
    // Released outside the lock: closing may wait for the port's send thread, and a
    // worker must not be held up in the send step meanwhile.
    closing.reset();
    releasePortPairLock();
}

bool Vesk12Synth::isMidiOutputOpen() const
{
    const std::lock_guard<std::mutex> guard (sendLock);
    return midiOutput != nullptr;
}

juce::String Vesk12Synth::getInputDeviceName() const
{
    return midiInput != nullptr ? midiInput->getDeviceInfo().name : juce::String ("None");
}

juce::String Vesk12Synth::getOutputDeviceName() const
{
    const auto output = getMidiOutput();
    return output != nullptr ? output->getDeviceInfo().name : juce::String ("None");
}

std::shared_ptr<MidiOutputPort> Vesk12Synth::getMidiOutput() const
{
    const std::lock_guard<std::mutex> guard (sendLock);
    return midiOutput;
}

//==============================================================================
juce::String Vesk12Synth::getEditBufferName() const
{
    // All 16 characters of the name field: the same 16 that a rename writes.
    const auto text = programNameText (image.program.data() + kFirstNameParameter);
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

std::uint8_t Vesk12Synth::getEffectType (int slot) const
{
    if (slot < 0 || slot >= (int) kEffectSlotCount)
        return 0;
    return image.program[kEffectSlotOffset + (size_t) slot * kEffectSlotSize];
}

void Vesk12Synth::setDeviceId (std::uint8_t id, bool sendToInstrument)
{
    setParameter (kDeviceIdParameter, id, sendToInstrument);
}

const part_t& Vesk12Synth::getDefaultProgram() noexcept
{
    return defaultProgram();
}

std::shared_ptr<FlashPresetBank> Vesk12Synth::getFlashPresetBank (int bank)
{
    auto& slot = flashBanks.at ((size_t) bank);
    if (slot == nullptr)
        slot = std::make_shared<FlashPresetBank> ((std::uint8_t) bank, getLifetime());
    return slot;
}

bool Vesk12Synth::isFavourite (int bank, int program) const
{
    return isFavouriteBitSet (shownFavourites(), bank * (int) kProgramsPerBank + program);
}

juce::String Vesk12Synth::getCategoryName (int index) const
{
    return categoryName (shownCategoryNames(), index);
}

std::vector<juce::String> Vesk12Synth::getCategoryNames() const
{
    return categoryNames (shownCategoryNames());
}
