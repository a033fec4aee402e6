// The synth model as an object: the global instance, start-up state, accessors and
// destruction with open ports.
#include "SynthTestFixture.h"

#include "Models/FlashPresetBank.h"
#include "Models/Preset.h"

using namespace synth_testing;

namespace
{
// SynthFixture supplies the `synth`, `ports` and `device` members the tests below use; `synth` can
// be reset to destroy the model mid-test.
class SynthModel : public SynthFixture {};
} // namespace

TEST (SynthInstance, ExistsOnlyBetweenCreateAndDelete)
{
    // This plain TEST has no fixture, so it needs every earlier test to have deleted its global
    // instance.
    ASSERT_EQ (Vesk12Synth::getInstance(), nullptr);
    auto ports = std::make_shared<InMemoryMidiPorts>();
    Vesk12Synth::createInstance (ports);
    ASSERT_NE (Vesk12Synth::getInstance(), nullptr);
    // A new instance starts Disconnected even though its ports object is already supplied.
    EXPECT_EQ (Vesk12Synth::getInstance()->getConnectionState(), ConnectionState::Disconnected);
    Vesk12Synth::deleteInstance();
    EXPECT_EQ (Vesk12Synth::getInstance(), nullptr);
    // A second delete, with no instance left, must not fail or crash.
    Vesk12Synth::deleteInstance(); // harmless twice
}

TEST_F (SynthModel, OwnedServicesAndFixedFacts)
{
    // The product key equals the descriptor built from the three strings; its `model` field alone
    // is the last of them.
    EXPECT_EQ (synth->getProductKey(), makeDeviceDescriptor ("quorvalen", "sorvanta", "sorvanta12"));
    EXPECT_EQ (synth->getProductKey().model, "sorvanta12");
    EXPECT_FALSE (synth->getPresetBlender().isRunning());
    EXPECT_FALSE (synth->getMidiSessionHost().isConnected());
    EXPECT_EQ (synth->getUserDefaults().getFile(), UserDefaults::defaultFile());
    for (auto b : synth->getDeviceUuid())
        EXPECT_EQ (b, 0);

    const auto& colours = synth->getModSlotColours();
    EXPECT_EQ (colours[0], juce::Colour (223, 73, 79));
    EXPECT_EQ (colours[7], juce::Colour (213, 59, 216));
    for (auto c : colours)
        EXPECT_TRUE (c.isOpaque());
}

TEST_F (SynthModel, EffectTypesComeFromTheirSlotBytes)
{
    // Each slot's effect type is read back from its own parameter number: slots 0 to 3 are stored
    // at 166, 179, 192 and 205, which are 13 apart.
    const int typeBytes[] = { 166, 179, 192, 205 };
    for (int slot = 0; slot < 4; ++slot)
        synth->setParameter (typeBytes[slot], (std::uint16_t) (slot + 10), false);

    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ (synth->getEffectType (slot), slot + 10);
    // Slot numbers outside the written ones, such as 4 or -1, read as 0 rather than throwing.
    EXPECT_EQ (synth->getEffectType (4), 0);
    EXPECT_EQ (synth->getEffectType (-1), 0);
}

TEST_F (SynthModel, EditBufferNameIsTheWholeSixteenCharacterField)
{
    const char* full = "ABCDEFGHIJKLMNOP";
    for (int i = 0; i < 16; ++i)
        synth->setParameter (223 + i, (std::uint16_t) full[i], false);
    synth->setParameter (239, ' ', false);
    EXPECT_EQ (synth->getEditBufferName(), "ABCDEFGHIJKLMNOP");

    // Parameter 228 is the sixth name byte (223 + 5); a zero there ends the name, so
    // "ABCDEFGHIJKLMNOP" reads as "ABCDE".
    synth->setParameter (228, 0, false);
    EXPECT_EQ (synth->getEditBufferName(), "ABCDE");

    // Not UTF-8: one character per byte rather than nothing.
    synth->setParameter (223, 0xE9, false);
    // Byte 0xE9 is not valid UTF-8 on its own, yet the name still reads as five characters: the
    // 'A' it replaces becomes one character rather than the name becoming empty.
    EXPECT_EQ (synth->getEditBufferName().length(), 5);
}

TEST_F (SynthModel, DeviceIdIsGlobalParameter302)
{
    // setDeviceId writes global parameter 302, so getParameter (302) reports the same value as
    // getDeviceId.
    synth->setDeviceId (9, false);
    EXPECT_EQ (synth->getDeviceId(), 9);
    EXPECT_EQ (synth->getParameter (302), 9);
}

TEST_F (SynthModel, DestructionClosesTheOutputBeforeItStopsTheInput)
{
    openPorts();
    // Counting the events logged so far lets the check see only what `synth.reset()` itself
    // causes.
    const auto opened = ports->getPortEvents().size();
    synth.reset();

    const auto events = ports->getPortEvents();
    // The expected order is: output closed, then input stopped, then input closed.
    EXPECT_EQ (std::vector<juce::String> (events.begin() + (long) opened, events.end()),
               (std::vector<juce::String> { "output closed " + device.output.identifier,
                                            "input stopped " + device.input.identifier,
                                            "input closed " + device.input.identifier }));
}

TEST_F (SynthModel, TickHandlesReceivedMessagesOnTheMessageThread)
{
    openPorts();
    // These four controllers form one NRPN on channel 0: number 2 << 7 | 44 = 300 and value 0 << 7
    // | 5 = 5, so parameter 300 becomes 5 once the tick has handled them.
    ports->deliver (device.input.identifier, messageOf ({ 0xB0, 99, 2 }));
    ports->deliver (device.input.identifier, messageOf ({ 0xB0, 98, 44 }));
    ports->deliver (device.input.identifier, messageOf ({ 0xB0, 6, 0 }));
    ports->deliver (device.input.identifier, messageOf ({ 0xB0, 38, 5 }));

    // No direct call: only the 60 Hz timer empties the queue.
    EXPECT_TRUE (testing_support::pumpUntil ([this] { return synth->getParameter (300) == 5; }));
}

TEST_F (SynthModel, OpeningAnAbsentOrRefusingDeviceFails)
{
    // An unknown device name and a device that refuses to open both return false, and neither port
    // counts as open afterwards.
    EXPECT_FALSE (synth->openMidiInput ("no such device"));
    ports->setRefusesToOpen (device.output.identifier, true);
    EXPECT_FALSE (synth->openMidiOutput (device.output.identifier));
    EXPECT_FALSE (synth->isMidiInputOpen());
    EXPECT_FALSE (synth->isMidiOutputOpen());
}

TEST_F (SynthModel, FlashBanksAreMadeOnceAndKept)
{
    auto bank = synth->getFlashPresetBank (3);
    ASSERT_NE (bank, nullptr);
    EXPECT_EQ (bank->getBankIndex(), 3);
    // A bank is created on its first request and the same pointer is returned afterwards; another
    // index gives a different bank, and index 8 throws std::out_of_range.
    EXPECT_EQ (synth->getFlashPresetBank (3), bank);
    EXPECT_NE (synth->getFlashPresetBank (4), bank);
    EXPECT_THROW (synth->getFlashPresetBank (8), std::out_of_range);

    // A handle refers to its bank weakly and is the same on every request.
    auto preset = bank->getPreset (5);
    // Asking again for the same preset index returns the very same handle.
    EXPECT_EQ (bank->getPreset (5), preset);
    EXPECT_EQ (preset->getIndex(), 5);
    EXPECT_EQ (preset->getBank(), bank);
}

TEST_F (SynthModel, FlashBankStoresReceivedProgramsAndTellsItsListeners)
{
    struct Listener : PresetBank::Listener
    {
        // Records each notification so the test can check both the bank pointer and the program
        // number.
        void presetChanged (PresetBank* b, std::uint8_t p) override { changes.push_back ({ b, p }); }
        std::vector<std::pair<PresetBank*, std::uint8_t>> changes;
    } listener;

    auto bank = synth->getFlashPresetBank (0);
    bank->addListener (&listener);
    part_t program {};
    // A single non-zero byte makes the stored program different from a zero-filled one.
    program[240] = 4;
    bank->updatePresetData (17, program);
    // The listener is a local object while the synth keeps the bank, so it is removed before it
    // goes out of scope.
    bank->removeListener (&listener);

    EXPECT_EQ (bank->rawPresetData (17), program);
    // Storing one program notifies exactly once, and the notification names this bank and program
    // 17.
    ASSERT_EQ (listener.changes.size(), 1u);
    EXPECT_EQ (listener.changes[0].first, bank.get());
    EXPECT_EQ (listener.changes[0].second, 17);
}

TEST (Preset, HandleOfAGoneBankHasNoBank)
{
    std::shared_ptr<Preset> preset;
    {
        // The bank is built directly, outside any synth, with an empty weak pointer; it is
        // destroyed at the end of this block while the preset handle lives on.
        auto bank = std::make_shared<FlashPresetBank> (2, std::weak_ptr<Vesk12Synth*>());
        preset = bank->getPreset (9);
    }
    // Once its bank is gone, the handle reports no bank but keeps its index.
    EXPECT_EQ (preset->getBank(), nullptr);
    EXPECT_EQ (preset->getIndex(), 9);
}
