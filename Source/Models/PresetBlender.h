#pragma once

#include "PresetBank.h"
#include "ProtocolTypes.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <future>
#include <memory>
#include <string>
#include <optional>

class Preset;
class Vesk12Synth;

/** The blend-pad model: mixes the programs of four corners (0 top left, 1 top right,
    2 bottom left, 3 bottom right) into one program and sends it as the edit buffer
    while the pad is held. The synth model owns the one instance and is the model it
    sends to. Message thread only.

    Continuous parameters are mixed by the pad position's weights, the other bytes of
    0-164 come whole from the corner nearest the position at the first step after a
    press, and bytes 165-241 from the effects-source corner, named "Blend". A step sends
    nothing while a corner lacks its program, and nothing when the blend equals the
    edit buffer.

    A step blends each bank file's program as the file holds it now: it first asks the
    bank for it (which compares the file, as every read of one preset does) and blends
    once the answers are in, taking a changed program in (the corner's name follows).
    A step asked for meanwhile runs after it, once. The link's return fetches the
    programs that could not be fetched without it. */
class PresetBlender : private PresetBank::Listener,
                      private juce::ActionListener
{
public:
    static constexpr std::size_t kCornerCount = 4;
    static constexpr int kLoopHz = 30;
    /** The last byte that is mixed or taken from the nearest corner; the rest is the
        effects source's. */
    static constexpr std::size_t kLastVoiceByte = 164;

    using Weights = std::array<float, kCornerCount>;
    using CornerPrograms = std::array<part_t, kCornerCount>;

    /** Told when the effects-source corner changes, and when a corner is given a preset,
        emptied or receives its preset's program (so a view can show which corners still
        lack theirs), and when its preset changes in its bank (a new name, another
        program), after which the corner lacks its program until it is fetched again. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void effectsSourceChanged (std::size_t corner) = 0;
        virtual void cornerChanged (std::size_t corner) { juce::ignoreUnused (corner); }
        /** A bank file's program could no longer be had (its file moved, deleted or spoiled
            by another program): the corner is empty. reason is a sentence for the user.
            Told once per loss, after cornerChanged. */
        virtual void cornerLost (std::size_t corner, std::string reason) { juce::ignoreUnused (corner, reason); }
    };

    /** A corner's program and whether it holds the program of its assigned preset. */
    struct Source
    {
        part_t program {};
        bool hasPreset = false;
    };

    explicit PresetBlender (Vesk12Synth& owner);
    ~PresetBlender();

    /** Whether the blend loop runs; false until the pad is pressed. */
    bool isRunning() const noexcept { return running; }

    /** Assigns a preset to corner 0-3 (another corner number is ignored) and fetches its
        program; an empty pointer empties the corner. Until the program arrives the corner
        counts as empty, and a program of a preset the corner no longer has is dropped.
        Whenever the preset changes in its bank the program is fetched again, once per
        change; a corner whose program cannot be fetched stays empty. Throws
        DeallocatedPresetBankAccess when the preset's bank is gone. */
    void setPreset (int corner, std::shared_ptr<Preset> preset);
    std::shared_ptr<Preset> getPreset (std::size_t corner) const;
    const Source& getSource (std::size_t corner) const { return sources.at (corner); }
    /** True when every corner holds the program of its preset. */
    bool hasEveryCorner() const noexcept;

    /** Makes corner 0-3 the source of bytes 165-241 from the next step on and tells the
        listeners; another corner number is ignored. Nothing is sent. */
    void setEffectsSource (std::size_t corner);
    std::size_t getEffectsSource() const noexcept { return effectsSource; }

    /** Stores the pad position, each coordinate held to 0..1 (a value that is no number
        counts as 0); no blend step. */
    void setPosition (float x, float y);
    float getX() const noexcept { return x; }
    float getY() const noexcept { return y; }

    /** The next step picks the nearest corner anew from the position. */
    void requestNearestCorner() noexcept { recomputeNearest = true; }
    std::size_t getNearestCorner() const noexcept { return nearestCorner; }

    /** Starts the 30 Hz loop unless it runs. */
    void start();
    /** Stops the loop if it runs, then runs one last step in any case. */
    void stop();
    /** One blend step: sends the blend as the edit buffer when every corner holds its
        program and the blend differs from the edit buffer. With corners on bank files it
        finishes once their programs as the files hold them now have arrived (see
        isStepPending); a corner whose program changed is fetched again and waited for. */
    void update();
    /** True while a step waits for its corners' programs. */
    bool isStepPending() const noexcept { return checking || stepWanted; }
    /** True while a program of the corner's preset is on its way. */
    bool isFetching (std::size_t corner) const { return fetching.at (corner); }
    /** True while a program of any corner's preset is on its way. */
    bool isFetchingAny() const noexcept
    {
        return std::any_of (fetching.begin(), fetching.end(), [] (bool f) { return f; });
    }

    /** The weights, the nearest corner when asked for, then the blend of the corners. */
    part_t computeBlend();

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    //==============================================================================
    // The blend maths, without state.

    /** w0 = (1-x)(1-y), w1 = x(1-y), w2 = (1-x)y, w3 = xy. */
    static Weights weightsAt (float x, float y) noexcept;
    /** The corner whose quarter holds the position; `current` when x or y is exactly 0.5. */
    static std::size_t nearestCornerAt (float x, float y, std::size_t current) noexcept;
    /** One mixed byte: the corners' values weighted, rounded to the nearest whole value
        and kept within the smallest and largest of them. */
    static std::uint8_t blendedByte (const std::array<std::uint8_t, kCornerCount>& values, const Weights& weights) noexcept;
    /** Whether byte i (0-164) is mixed by weight rather than taken from the nearest corner. */
    static bool isMixedByte (std::size_t i) noexcept;
    /** The blended program: the effects source's program named "Blend", with bytes 0-164
        mixed or taken from the nearest corner. */
    static part_t blend (const CornerPrograms& corners, const Weights& weights, std::size_t nearest,
                         std::size_t effectsSource);

private:
    // PresetBank::Listener: the banks of the corners' presets
    void presetChanged (PresetBank* bank, std::uint8_t program) override;
    /** Listens to exactly the banks of the corners' presets. */
    void listenToCornerBanks (const std::shared_ptr<PresetBank>& dropped);
    /** The corner holds the program once it arrives; it is left empty when it fails. */
    void awaitProgram (std::size_t corner, std::future<const part_t&> program);
    /** Fetches the program of the corner's preset again; the corner is empty until then. */
    void fetchChangedProgram (std::size_t corner);
    /** Sends the blend of the corners as they are when it differs from the edit buffer. */
    void sendBlend();
    /** Asks the corners' bank files for their programs as they stand, then blends. */
    void checkCornerFilesThenBlend();
    /** The answers of one look at the corners' files are in (nullopt: not to be had). */
    void cornerFilesChecked (const std::array<std::uint64_t, kCornerCount>& assignedThen,
                             const std::array<std::optional<part_t>, kCornerCount>& programs,
                             const std::array<std::string, kCornerCount>& failures,
                             const std::array<bool, kCornerCount>& checked);
    /** cornerLost, told to the listeners with the reason (or that the bank is gone). */
    void tellCornerLost (std::size_t corner, const std::string& why);
    // juce::ActionListener: the synth model's link
    void actionListenerCallback (const juce::String& message) override;

    class BlenderLoop : public juce::Timer
    {
    public:
        explicit BlenderLoop (PresetBlender& b) : blender (b) {}
        void timerCallback() override;

    private:
        PresetBlender& blender;
    };

    Vesk12Synth& synth;
    bool running = false;
    BlenderLoop loop { *this };
    float x = 0.0f, y = 0.0f;
    std::size_t effectsSource = 0;
    std::size_t nearestCorner = 0;
    std::array<std::shared_ptr<Preset>, kCornerCount> presets;
    // A preset refers to its bank weakly: the corner keeps the bank, so that a bank file that
    // leaves the lists (another program deleted it) is still looked at, and its loss told.
    std::array<std::shared_ptr<PresetBank>, kCornerCount> banks;
    std::array<Source, kCornerCount> sources;
    std::array<std::uint64_t, kCornerCount> assignments {}; // counts the presets given to each corner
    std::array<bool, kCornerCount> lossTold {}; // the corner's loss was told; again only once it held its program again
    std::array<bool, kCornerCount> fetching {};   // a program of the corner's preset is on its way
    std::array<bool, kCornerCount> fetchAgain {}; // its preset changed after that program was read
    std::array<bool, kCornerCount> refetching {}; // the fetch is for a program that changed, which a step waits for
    bool checking = false;   // a step looks at the corners' files
    bool stepWanted = false; // a step waits for that look, or for a changed program
    bool recomputeNearest = false;
    juce::ListenerList<Listener> listeners;

    // Released first in the destructor; program deliveries hold it weakly.
    std::shared_ptr<PresetBlender*> lifetime;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBlender)
};
