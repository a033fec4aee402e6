#pragma once

// Bank files for the tests: a home folder of the test's own (so the bank folder starts
// empty) and bank files written from programs.

#include "Models/LocalPresetBank.h"
#include "ProgramData.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace bank_testing
{
/** Points HOME at a fresh folder for its lifetime, so the bank folder is the test's own. */
class ScopedHome
{
public:
    ScopedHome()
    {
        if (const char* current = std::getenv ("HOME"))
            previous = current;
        ::setenv ("HOME", home.get().getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHome()
    {
        if (previous)
            ::setenv ("HOME", previous->c_str(), 1);
        else
            ::unsetenv ("HOME");
    }

    juce::File bankFolder() const { return LocalPresetBank::_localBankDirectory(); }

private:
    testing_support::TempFolder home;
    std::optional<std::string> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedHome)
};

using Programs = std::array<part_t, kProgramsPerBank>;

/** A program that passes the range repair unchanged, told apart by byte 0 and its name. */
inline part_t markedProgram (std::uint8_t marker)
{
    part_t program = defaultProgram();
    program[0] = marker;
    setProgramName (juce::String ("Marked ") + juce::String (marker), program);
    return program;
}

/** 128 marked programs, program n marked seed + n. */
inline Programs markedPrograms (std::uint8_t seed)
{
    Programs programs {};
    for (std::size_t n = 0; n < kProgramsPerBank; ++n)
        programs[n] = markedProgram ((std::uint8_t) (seed + n));
    return programs;
}

inline bool writeBankFile (const juce::File& file, const Programs& programs)
{
    file.getParentDirectory().createDirectory();
    const auto image = LocalPresetBank::bankFileImage (programs);
    return file.replaceWithData (image.getData(), image.getSize());
}

inline juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

/** Waits for a future by pumping the message loop (its value may need the message thread). */
template <typename T>
bool settles (const std::future<T>& future)
{
    return testing_support::pumpUntil ([&] { return future.wait_for (std::chrono::seconds (0)) == std::future_status::ready; });
}

template <typename T>
bool fails (std::future<T>& future)
{
    if (! settles (future))
        return false;
    try { future.get(); }
    catch (...) { return true; }
    return false;
}
} // namespace bank_testing
