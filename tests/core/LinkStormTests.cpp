// A storm of random MIDI at the input of a connected synth model: valid and malformed
// channel messages, system messages, system exclusive of random lengths and contents,
// and well-formed, cut and padded replies of the instrument. Nothing may crash or trip
// the sanitisers; afterwards a fresh handshake must bring the link back.
#include "LinkTestFixture.h"

#include "InstrumentMessages.h"

#include <random>

using namespace synth_testing;
using namespace link_testing;

namespace
{
constexpr int kStormMessages = 100000;
constexpr int kBatch = 1000;
constexpr std::uint32_t kSeed = 0x5EED6;
constexpr int kLongestRandomSysex = 3000;

/** Swallows the log while the storm makes the model complain, counting the lines. */
class CountingLogger : public juce::Logger
{
public:
    CountingLogger() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~CountingLogger() override { juce::Logger::setCurrentLogger (previous); }

    std::atomic<int> lines { 0 };

protected:
    void logMessage (const juce::String&) override { ++lines; }

private:
    juce::Logger* previous;
};

class Storm
{
public:
    explicit Storm (std::uint32_t seed) : random (seed) {}

    juce::MidiMessage next()
    {
        const int kind = below (100);
        if (kind < 35) return channelMessage();
        if (kind < 40) return systemMessage();
        if (kind < 58) return randomSysex();
        if (kind < 72) return makerFrame();
        if (kind < 88) return wellFormedReply();
        return damaged (wellFormedReply());
    }

private:
    int below (int n) { return std::uniform_int_distribution<int> (0, n - 1) (random); }
    std::uint8_t data() { return (std::uint8_t) below (128); }
    /** Mostly 7-bit, now and then a byte no MIDI data byte may be. */
    std::uint8_t anyByte() { return (std::uint8_t) (below (10) == 0 ? below (256) : below (128)); }

    juce::MidiMessage channelMessage()
    {
        // Half of them speak the NRPN controllers, often on channel 16.
        const int channel = below (3) == 0 ? 15 : below (16);
        if (below (2) == 0)
        {
            static constexpr int controllers[] = { 99, 98, 6, 38, 32 };
            return juce::MidiMessage (0xB0 | channel, controllers[below (5)], data());
        }
        const int status = 0x80 + 16 * below (7) + channel;
        if ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0)
            return juce::MidiMessage (status, data());
        return juce::MidiMessage (status, data(), data());
    }

    juce::MidiMessage systemMessage()
    {
        static constexpr std::uint8_t singles[] = { 0xF6, 0xF8, 0xFA, 0xFB, 0xFC, 0xFE, 0xFF };
        switch (below (4))
        {
            case 0: return juce::MidiMessage (0xF1, data());
            case 1: return juce::MidiMessage (0xF2, data(), data());
            case 2: return juce::MidiMessage (0xF3, data());
            default: return juce::MidiMessage (singles[below ((int) std::size (singles))]);
        }
    }

    juce::MidiMessage randomSysex()
    {
        const int length = below (8) == 0 ? below (kLongestRandomSysex) : below (24);
        std::vector<std::uint8_t> bytes { kSysexStart };
        if (below (2) == 0)
            bytes.push_back (kUniversalNonRealTime); // universal, with random sub-ids
        for (int i = 0; i < length; ++i)
            bytes.push_back (anyByte());
        bytes.push_back (kSysexEnd);
        return makeSysexMessage (bytes);
    }

    juce::MidiMessage makerFrame()
    {
        // Our frame with any command byte and any length.
        const int command = below (3) == 0 ? below (128) : below (41);
        const int length = below (6) == 0 ? below (kLongestRandomSysex) : below (400);
        // The head in one list: GCC 12 at -O3 takes appending a range to the one-byte vector
        // { F0 } for a write past its end (a false -Warray-bounds).
        const auto [maker0, maker1, maker2] = kManufacturerId;
        std::vector<std::uint8_t> bytes { kSysexStart, maker0, maker1, maker2, kFamilyByte, data(), (std::uint8_t) command };
        for (int i = 0; i < length; ++i)
            bytes.push_back (anyByte());
        bytes.push_back (kSysexEnd);
        return makeSysexMessage (bytes);
    }

    template <std::size_t N>
    std::array<std::uint8_t, N> block()
    {
        std::array<std::uint8_t, N> b {};
        for (auto& byte : b)
            byte = (std::uint8_t) below (256);
        return b;
    }

    juce::MidiMessage wellFormedReply()
    {
        const auto id = data();
        switch (below (14))
        {
            case 0:
            {
                IdentityReply reply;
                reply.deviceId = data();
                reply.manufacturer = below (4) == 0 ? InstrumentEmulator::kForeignManufacturerId : kManufacturerId;
                reply.family = kIdentityFamilyCode;
                reply.model = below (4) == 0 ? std::array<std::uint8_t, 2> { 0x02, 0x00 } : kIdentityFamilyMember;
                reply.mainVersion = data();
                reply.voiceMajor = data();
                reply.voiceMinor = data();
                return createIdentityReply (reply);
            }
            case 1:
            {
                AppNotifyResponseData d;
                d.deviceId = data();
                d.receiveChannel = (std::uint8_t) below (20);
                d.transmitChannel = (std::uint8_t) below (20);
                d.interfaceType = (std::uint8_t) below (5);
                d.bank = data();
                d.program = data();
                return createAppNotifyResponse (d);
            }
            case 2: return createGlobalsDump (id, block<kGlobalsSize>());
            case 3: return createEditPatternDump (id, block<kEditPatternSize>());
            case 4: return createEditBufferDump (id, block<kProgramSize>());
            case 5: return createFavoritesMemDump (id, block<kFavouritesSize>());
            case 6: return createGetCategoryStrResponse (id, block<kUserCategoryBlockSize>());
            case 7: return createFirmwareGetVersionResponse (id, block<kFirmwareVersionBlockSize>());
            case 8: return createGetDeviceUuidResponse (id, block<kDeviceUuidSize>());
            case 9: return createProgramDump (id, (std::uint8_t) below (10), data(), block<kProgramSize>());
            case 10:
            {
                // Older formats and formats that do not exist.
                auto bytes = buildProgramDump (id, (std::uint8_t) below (8), data(), block<kProgramSize>());
                bytes[kFormatOffset] = (std::uint8_t) below (10);
                return makeSysexMessage (bytes.data(), bytes.size());
            }
            case 11: return createMakerMessage (id, SysexCommand::ProgramNamesResponse, { 7, (std::uint8_t) below (10) }, block<kProgramNamesSize>());
            case 12: return createMakerMessage (id, SysexCommand::sysexCmdCategoryResponse, { 7, (std::uint8_t) below (10) }, block<kCategoryBytesSize>());
            default: return createUserPatternDump (id, data(), block<kEditPatternSize>());
        }
    }

    /** Cut short (F7 kept) or padded before F7. */
    juce::MidiMessage damaged (const juce::MidiMessage& reply)
    {
        std::vector<std::uint8_t> bytes (reply.getRawData(), reply.getRawData() + reply.getRawDataSize());
        if (below (2) == 0 && bytes.size() > 2)
            bytes.resize ((std::size_t) (1 + below ((int) bytes.size() - 1)));
        else
        {
            bytes.pop_back();
            for (int i = below (40); i >= 0; --i)
                bytes.push_back (anyByte());
        }
        bytes.push_back (kSysexEnd);
        return makeSysexMessage (bytes);
    }

    std::mt19937 random;
};

class LinkStorm : public LinkFixture {};
} // namespace

TEST_F (LinkStorm, HundredThousandRandomMessagesLeaveALinkThatStillWorks)
{
    connect();
    const auto input = instrument->getDevices().input.identifier;

    {
        CountingLogger logger;
        Storm storm (kSeed);
        for (int sent = 0; sent < kStormMessages; sent += kBatch)
        {
            for (int i = 0; i < kBatch; ++i)
                ports->deliver (input, storm.next());
            // Let the model take each batch (and the instrument answer what it asked).
            settle();
            ASSERT_FALSE (HasFatalFailure());
        }
    }

    // The storm may have dropped the link or moved its channels. With a freshly powered
    // instrument, a resync brings it back and one parameter crosses each way.
    instrument->reset();
    synth->startHandshake();
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->isConnected(); }));
    settle();

    synth->setParameter (40, 99, true);
    ASSERT_TRUE (pumpUntilEmulator ([] (InstrumentEmulator& e) { return e.state().editBuffer[40] == 99; }));

    instrument->frontPanelChange (41, 55);
    ASSERT_TRUE (testing_support::pumpUntil ([&] { return synth->getParameter (41) == 55; }));
}
