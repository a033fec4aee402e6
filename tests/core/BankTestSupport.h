#pragma once

// Bank files for the tests: a home folder of the test's own (so the bank folder starts
// empty) and bank files written from programs.

#include "LinkTimings.h"
#include "Models/LocalPresetBank.h"
#include "ProgramData.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

/** Puts a plain file in the place of the folder (moved aside, kept under `aside`): nothing
    can be written below it from then on, not even by a user who may write anywhere. */
inline bool blockFolder (const juce::File& folder, const juce::File& aside)
{
    return folder.moveFileTo (aside) && folder.replaceWithText ("in the way");
}

/** Has the library pages look at the bank folder and their files every few milliseconds
    while it lives (they only look when shown otherwise, as the tests run). */
class ScopedLibraryPoll
{
public:
    explicit ScopedLibraryPoll (int intervalMs = 20) { LinkTimings::setLibraryPollIntervalMs (intervalMs); }
    ~ScopedLibraryPoll() { LinkTimings::setLibraryPollIntervalMs (0); }

private:
    JUCE_DECLARE_NON_COPYABLE (ScopedLibraryPoll)
};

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
/** A bank whose names and programs arrive only when the test releases them, to play a
    slow instrument or a late answer. Everything else it is asked for fails at once. */
class HeldPresetBank : public PresetBank
{
public:
    std::future<const part_t&> getPresetData (std::uint8_t n) override
    {
        programs.emplace_back (n, std::promise<const part_t&>());
        return programs.back().second.get_future();
    }

    std::future<std::string> getPresetName (std::uint8_t) override
    {
        names.emplace_back();
        return names.back().get_future();
    }

    /** Every name asked for so far becomes name. */
    void releaseNames (const std::string& name)
    {
        for (auto& promise : names)
            promise.set_value (name);
        names.clear();
    }

    /** Every program asked for so far arrives: as the bank holds it, or as the given
        program, which the bank then holds. */
    void releasePrograms (const std::optional<part_t>& as = std::nullopt)
    {
        for (auto& [n, promise] : programs)
        {
            if (as)
                rawPresetData (n) = *as;
            promise.set_value (rawPresetData (n));
            ++deliveries;
        }
        programs.clear();
    }

    bool needsSync() const override { return false; }
    void markNeedsSync() override {}
    std::future<void> save (ProgressCallback) override { return failed<void>(); }
    std::string getName() const override { return "Held"; }
    void rename (std::string) override {}
    void setPresetName (std::uint8_t, std::string) override {}
    std::future<unsigned char> getPresetCategory (std::uint8_t) override { return failed<unsigned char>(); }
    void setPresetCategory (std::uint8_t, std::uint8_t) override {}
    std::future<void> load (ProgressCallback) override { return failed<void>(); }
    bool isLocal() const override { return true; }

    /** How many programs have arrived. */
    int deliveries = 0;

private:
    template <typename T>
    static std::future<T> failed()
    {
        std::promise<T> p;
        p.set_exception (std::make_exception_ptr (std::runtime_error ("not offered")));
        return p.get_future();
    }

    std::vector<std::promise<std::string>> names;
    std::vector<std::pair<std::uint8_t, std::promise<const part_t&>>> programs;
};
} // namespace bank_testing
