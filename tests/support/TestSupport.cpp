/*
 * Test helpers on the JUCE message loop and the process environment: pumpUntil and pumpFor drive
 * the message loop so queued async work runs, TempFolder and CapturingLogger are scoped objects
 * that undo their effect on destruction, ScopedCloudEnvironment sets and later removes three
 * environment variables, and the snapshot functions write PNGs for a person to inspect.
 * userDataRoot only reads HOME, so it names the run's own folder once main() has pointed HOME
 * there.
 */
#include "TestSupport.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <iterator>
#include <string>

namespace testing_support
{
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    // The deadline is an absolute time on the high-resolution counter; the condition is tested
    // before every dispatch round, so one already true returns at once without pumping.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    auto* mm = juce::MessageManager::getInstance();

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
        {
            // One round of what is queued already: on a loaded machine a single dispatch
            // can outlast the limit, and what it let other threads post is still waiting.
            mm->runDispatchLoopUntil (0);
            return condition();
        }
        // Short rounds keep the condition checked about every 2 ms plus the time the dispatched
        // messages take.
        mm->runDispatchLoopUntil (2);
    }
    return true;
}

void pumpFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::File userDataRoot()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {}));
}

TempFolder::TempFolder()
{
    // mkdtemp creates the folder atomically, so test processes running in parallel
    // never share one (a name chosen first and created later can collide).
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("sorvanta-test-XXXXXX").getFullPathName().toStdString();
    // mkdtemp replaces the X's inside pattern's buffer, so the same string then names the new
    // folder; on failure folder stays a default File and get() returns an empty path.
    if (::mkdtemp (pattern.data()) != nullptr)
        folder = juce::File (pattern);
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}

CapturingLogger::CapturingLogger()
{
    // The logger in place before construction is restored by the destructor, so nested capturers
    // must end in reverse order of creation.
    previous = juce::Logger::getCurrentLogger();
    juce::Logger::setCurrentLogger (this);
}

CapturingLogger::~CapturingLogger()
{
    juce::Logger::setCurrentLogger (previous);
}

juce::StringArray CapturingLogger::lines() const
{
    // Returns a copy taken under the lock, so the caller reads it while other threads keep
    // logging.
    std::lock_guard<std::mutex> guard (lock);
    return captured;
}

void CapturingLogger::clear()
{
    std::lock_guard<std::mutex> guard (lock);
    captured.clear();
}

void CapturingLogger::logMessage (const juce::String& message)
{
    std::lock_guard<std::mutex> guard (lock);
    captured.add (message);
}

juce::File snapshotFolder()
{
    // An unset or empty variable falls back to a snapshots folder in the working directory.
    auto fromEnv = juce::SystemStats::getEnvironmentVariable ("SORVANTA_SNAPSHOT_DIR", {});
    juce::File folder = fromEnv.isNotEmpty() ? juce::File (fromEnv)
                                             : juce::File::getCurrentWorkingDirectory().getChildFile ("snapshots");
    folder.createDirectory();
    return folder;
}

juce::File saveSnapshot (const juce::Image& image, const juce::String& name)
{
    auto file = snapshotFolder().getChildFile (name + ".png");
    // JUCE's FileOutputStream writes after any existing content, so the old file is removed first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}
namespace
{
const char* const cloudVariables[] { "SORVANTA_CLOUD_BASE_ADDRESS", "SORVANTA_CLOUD_CLIENT_ID", "SORVANTA_CLOUD_CLIENT_SECRET" };
} // namespace

ScopedCloudEnvironment::ScopedCloudEnvironment (const juce::String& baseAddress, const juce::String& clientId,
                                                const juce::String& secret)
{
    const juce::String values[] { baseAddress, clientId, secret };
    // cloudVariables and values share one order: base address, client identifier, secret.
    for (std::size_t i = 0; i < std::size (cloudVariables); ++i)
        ::setenv (cloudVariables[i], values[i].toRawUTF8(), 1);
}

ScopedCloudEnvironment::~ScopedCloudEnvironment()
{
    // The variables are removed outright; a value set before construction is not put back.
    for (const auto* name : cloudVariables)
        ::unsetenv (name);
}

juce::String rawText (const std::string& bytes)
{
    // The end pointer bounds the copy by bytes.size(), so no terminating zero is needed.
    return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
}
} // namespace testing_support
