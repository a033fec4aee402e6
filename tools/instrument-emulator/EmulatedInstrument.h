#pragma once

#include "InMemoryMidiPorts.h"
#include "InstrumentEmulator.h"

#include <functional>
#include <memory>
#include <utility>

/** An InstrumentEmulator plugged into in-memory ports: it shows itself as an input and
    an output device of one name, hears every message the application sends to that
    output and answers on that input.

    Replies leave at once, or, while replies are held, wait until they are released
    (a late instrument, without any clock); a reply filter can lose or delay chosen
    replies. As on a MIDI link, replies keep their order: while any is held, later
    ones wait behind it. Unplugging takes both devices off the lists
    and silences the instrument; plugging in again lists them anew, under new
    identifiers, as an operating system does.

    Any thread. The emulator is only reached under this object's lock. */
class EmulatedInstrument
{
public:
    explicit EmulatedInstrument (std::shared_ptr<InMemoryMidiPorts> ports,
                                 const juce::String& deviceName = "Sorvanta12");
    ~EmulatedInstrument();

    /** The devices as listed now (their identifiers change on every plugging in). */
    InMemoryMidiPorts::DevicePair getDevices() const;
    juce::String getName() const { return name; }

    /** Runs the function with the emulator under the lock: to read or set its state and
        faults. The function must not call back into this object. */
    void withEmulator (const std::function<void (InstrumentEmulator&)>& function);

    /** Returns what the function reads from the emulator, under the lock. */
    template <typename Function>
    auto readEmulator (Function&& function)
    {
        decltype (function (std::declval<InstrumentEmulator&>())) result {};
        withEmulator ([&] (InstrumentEmulator& emulator) { result = function (emulator); });
        return result;
    }

    /** The emulator's power-on state, no faults, no held replies, nothing recorded. */
    void reset();

    // ---- the front panel: each sends what the instrument sends for it
    void frontPanelChange (int number, int value, bool onChannel16 = false);
    void frontPanelSelectProgram (int bank, int programNumber);

    /** Puts any message on the wire to the application, as if the instrument sent it. */
    void sendToApplication (const juce::MidiMessage& message);

    /** Another program on the computer sends the message to the instrument through the
        same output device, as a shared MIDI port lets it: the instrument hears it (it
        is recorded as received, too) and answers on its one output, which every
        program listening to it hears. */
    void fromAnotherProgram (const juce::MidiMessage& message);

    // ---- late and lost replies
    void setHoldReplies (bool shouldHold);
    int getNumHeldReplies() const;
    /** Sends the held replies, in order. */
    void releaseHeldReplies();
    /** Sends the first `count` held replies (all when there are fewer), in order. */
    void releaseHeldReplies (int count);
    /** Loses every held reply, as a cable pulled out loses what was on its way. */
    void dropHeldReplies();

    /** What becomes of one reply. */
    enum class ReplyFate
    {
        Deliver,
        Drop, // lost on the way
        Hold  // late: it and everything after it wait until released, in order
    };
    /** Decides the fate of every answer to a message the application sends, under the
        lock (it must not call back into this object). Empty: every answer leaves. */
    void setReplyFilter (std::function<ReplyFate (const juce::MidiMessage&)> filter);

    // ---- plugging
    void unplug();
    void plugIn();
    bool isPluggedIn() const;

    /** Every message the application sent to the instrument's output since the last
        clear (also while replies are held or the emulator is silent). */
    std::vector<juce::MidiMessage> getReceived() const;
    void clearReceived();

private:
    struct Core;

    std::shared_ptr<InMemoryMidiPorts> ports;
    juce::String name;
    std::shared_ptr<Core> core;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmulatedInstrument)
};
