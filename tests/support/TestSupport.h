#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <mutex>
#include <string>

namespace testing_support
{
/** Runs the message loop until the condition holds or the limit passes. Tests never
    sleep for a fixed time: they pump until what they wait for is true. The limit is
    generous because tests must pass on a slow, loaded machine. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 30000);

/** Runs the message loop for a short while so that queued async messages are handled. */
void pumpFor (int milliseconds);

/** The temporary folder that HOME and XDG_CONFIG_HOME point at for this test run. */
juce::File userDataRoot();

/** A temporary folder, removed with its content when this object goes. */
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    const juce::File& get() const noexcept { return folder; }

private:
    juce::File folder;
    JUCE_DECLARE_NON_COPYABLE (TempFolder)
};

/** Installs itself as JUCE's logger for its lifetime and keeps every line written. */
class CapturingLogger : public juce::Logger
{
public:
    CapturingLogger();
    ~CapturingLogger() override;

    juce::StringArray lines() const;
    void clear();

protected:
    void logMessage (const juce::String& message) override;

private:
    juce::Logger* previous = nullptr;
    mutable std::mutex lock;
    juce::StringArray captured;
    JUCE_DECLARE_NON_COPYABLE (CapturingLogger)
};

/** Points the cloud settings read from the environment (base address, client identifier
    and secret) at a test cloud while it lives, so that a synth model built meanwhile talks
    to it; removes them again after. */
class ScopedCloudEnvironment
{
public:
    ScopedCloudEnvironment (const juce::String& baseAddress, const juce::String& clientId, const juce::String& secret);
    ~ScopedCloudEnvironment();

private:
    JUCE_DECLARE_NON_COPYABLE (ScopedCloudEnvironment)
};

/** Where snapshots for a person to look at are written (SORVANTA_SNAPSHOT_DIR or
    build/snapshots below the working folder). */
juce::File snapshotFolder();

/** Writes the image as <name>.png into the snapshot folder and returns the file. */
juce::File saveSnapshot (const juce::Image& image, const juce::String& name);

/** Exactly these bytes in a juce::String, whether UTF-8 or not, not re-encoded: text from
    outside as it arrives. */
juce::String rawText (const std::string& bytes);
} // namespace testing_support
