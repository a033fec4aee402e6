#pragma once

#include "ProtocolTypes.h"

#include <juce_core/juce_core.h>

#include <array>
#include <future>
#include <memory>
#include <string>

class Preset;

/** A bank of 128 programs kept in memory: the instrument's flash banks and bank files
    share this base. Always owned through a shared pointer; hands out Preset handles
    that refer to it weakly. Message thread, except where a subclass says otherwise.

    So far it holds the programs, the handles, the listeners and the program read;
    loading, saving and the other per-program operations of each kind of bank come
    with the preset library. */
class PresetBank : public std::enable_shared_from_this<PresetBank>
{
public:
    /** Told when a program of the bank changed or the bank was renamed. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void presetChanged (PresetBank* bank, std::uint8_t program) { juce::ignoreUnused (bank, program); }
        virtual void bankRenamed (PresetBank* bank, std::string newName) { juce::ignoreUnused (bank, newName); }
    };

    virtual ~PresetBank();

    /** The handle of program n (0-127), the same one on every call. */
    std::shared_ptr<Preset> getPreset (std::uint8_t n);

    /** Program n (0-127) as held in memory: no loading, no copy, no notification. */
    part_t& rawPresetData (std::uint8_t n);

    /** The future of program n (0-127) as the bank obtains it (from the instrument or
        from its file). */
    virtual std::future<const part_t&> getPresetData (std::uint8_t n) = 0;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

protected:
    PresetBank();

    std::array<part_t, kProgramsPerBank> programs {};
    std::array<std::shared_ptr<Preset>, kProgramsPerBank> presets;
    juce::ListenerList<Listener> listeners;

private:
    PresetBank (const PresetBank&) = delete;
    PresetBank& operator= (const PresetBank&) = delete;
};

/** Writes a name into a program: bytes 223-239 become blanks, then at most the first 16
    bytes of the name's UTF-8 form are copied from byte 223 (no zero byte is written).
    Tells nobody. The std::string form ends the text at its first zero byte. */
void setProgramName (const juce::String& name, part_t& program);
void setProgramName (const std::string& name, part_t& program);
