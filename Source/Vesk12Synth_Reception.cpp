// Reception: the MIDI input callback, the hand-over to the tick and the dispatcher.
#include "Vesk12Synth.h"

#include "Models/Logging.h"

namespace
{
constexpr std::uint8_t kStatusMask = 0xF0;
constexpr std::uint8_t kChannelMask = 0x0F;
constexpr std::uint8_t kDataMask = 0x7F;
constexpr std::uint8_t kControlChangeStatus = 0xB0;
constexpr std::uint8_t kProgramChangeStatus = 0xC0;
constexpr std::uint8_t kSystemExclusiveStart = 0xF0;
constexpr int kControlChangeLength = 3;
constexpr int kProgramChangeLength = 2;

unsigned int addressText (const void* p) noexcept
{
    return (unsigned int) (juce::pointer_sized_uint) p;
}
} // namespace

void Vesk12Synth::handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message)
{
    if (takeover.load() != nullptr)
    {
        // The lock keeps the handle and its target alive while the message is handed over.
        const std::lock_guard<std::mutex> guard (takeoverLock);
        if (auto* handle = takeover.load())
        {
            if (handle->target != nullptr)
                handle->target->handleIncomingMidiMessage (source, message);
            return;
        }
    }

    const std::lock_guard<std::mutex> guard (incomingLock);
    incomingQueue.push_back (message);
}

void Vesk12Synth::processIncomingMessages()
{
    std::vector<juce::MidiMessage> received;
    {
        const std::lock_guard<std::mutex> guard (incomingLock);
        received.swap (incomingQueue);
    }

    for (const auto& message : received)
        handleMessage (message);
}

int Vesk12Synth::getNumIncomingMessages() const
{
    const std::lock_guard<std::mutex> guard (incomingLock);
    return (int) incomingQueue.size();
}

void Vesk12Synth::handleMessage (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();

    VESK_LOG (LogDebug, "Vesk12Synth::handleMessage", "0x%x recv(%s)", addressText (this),
              juce::String::toHexString (data, size).toRawUTF8());

    if (size <= 0)
        return;

    if (data[0] == kSystemExclusiveStart)
        return;

    const auto status = (std::uint8_t) (data[0] & kStatusMask);

    if (size == kControlChangeLength && status == kControlChangeStatus)
    {
        handleControlChange (data);
        return;
    }

    if (size >= kProgramChangeLength && status == kProgramChangeStatus)
    {
        // Taken on any channel.
        currentProgram = (std::uint8_t) (data[1] & kDataMask);
    }
}

void Vesk12Synth::handleControlChange (const std::uint8_t* data)
{
    const int channel = data[0] & kChannelMask;
    if (channel != txChannel() && channel != kAlwaysAcceptedChannel)
        return;

    const auto value = (std::uint8_t) (data[2] & kDataMask);
    switch (data[1])
    {
        case kNrpnNumberHighController: nrpn.parameterHigh = value; break;
        case kNrpnNumberLowController:  nrpn.parameterLow = value; break;
        case kDataEntryHighController:  nrpn.valueHigh = value; nrpn.valueLow = 0; break;
        case kDataEntryLowController:   nrpn.valueLow = value; handleIncomingNRPN(); break;
        case kBankSelectLowController:  currentBank = value; break;
        default: break;
    }
}
