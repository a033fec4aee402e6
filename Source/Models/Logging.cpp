/*
 * Formats one log line from any thread: logMessage returns at once unless the level has the
 * LogError bit. It measures the printf-style text with a first vsnprintf pass, then formats it
 * into a buffer of that size. It adds a header of thread name, local time and the path shortened
 * by logPathText, and passes the line to juce::Logger.
 */
#include "Logging.h"

#include <juce_core/juce_core.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

const char* logPathText (const char* sourcePath) noexcept
{
    if (sourcePath == nullptr)
        return "";

    const char* result = sourcePath;
    static constexpr char folder[] = "Source";
    constexpr size_t folderLength = sizeof (folder) - 1;

    // Keeps the last match, so "a/Source/b/Source/c.cpp" gives first "b/Source/c.cpp", then
    // "c.cpp"; "MySource/x" never matches.
    for (const char* p = sourcePath; *p != '\0'; ++p)
    {
        const bool startsFolder = (p == sourcePath || p[-1] == '/' || p[-1] == '\\');
        if (startsFolder && std::strncmp (p, folder, folderLength) == 0
            && (p[folderLength] == '/' || p[folderLength] == '\\'))
            result = p + folderLength + 1;
    }
    return result;
}

static juce::String currentThreadText()
{
    // Threads not started as juce::Thread have no juce::Thread object and are all shown as "main".
    if (auto* thread = juce::Thread::getCurrentThread())
        return thread->getThreadName();
    return "main";
}

static juce::String localTimeText()
{
    // ctime's 24 characters with its newline replaced by a blank; the re-entrant
    // form, since any thread may log.
    char buffer[64] = {};
    const std::time_t now = std::time (nullptr);
   #if defined(_WIN32)
    ctime_s (buffer, sizeof (buffer), &now);
   #else
    ctime_r (&now, buffer);
   #endif
    juce::String text (buffer);
    if (text.endsWithChar ('\n'))
        text = text.dropLastCharacters (1) + " ";
    return text;
}

void logMessage (int level, const char* caller, const char* sourcePath, int line, const char* format, ...)
{
    juce::ignoreUnused (caller);

    if ((level & LogError) == 0 || format == nullptr)
        return;

    va_list args;
    va_start (args, format);
    va_list measureArgs;
    // The measuring pass consumes its va_list, so it works on a copy and leaves args for the real
    // pass.
    va_copy (measureArgs, args);
    const int length = std::vsnprintf (nullptr, 0, format, measureArgs);
    va_end (measureArgs);

    // An empty result, as from format "", counts as a failure too.
    if (length <= 0)
    {
        va_end (args);
        std::fprintf (stderr, "Error generating log message with format: %s\n", format);
        return;
    }

    std::vector<char> message ((size_t) length + 1);
    std::vsnprintf (message.data(), message.size(), format, args);
    va_end (args);

    const auto threadText = currentThreadText();
    const auto timeText = localTimeText();
    const char* headerFormat = "%s: %s[%s:%d]";
    const int headerLength = std::snprintf (nullptr, 0, headerFormat, threadText.toRawUTF8(),
                                            timeText.toRawUTF8(), logPathText (sourcePath), line);
    // A failed snprintf returns a negative length; jmax keeps the buffer at least one byte for the
    // terminator.
    std::vector<char> header ((size_t) juce::jmax (0, headerLength) + 1);
    std::snprintf (header.data(), header.size(), headerFormat, threadText.toRawUTF8(),
                   timeText.toRawUTF8(), logPathText (sourcePath), line);

    juce::Logger::writeToLog (juce::String::fromUTF8 (header.data()) + " "
                              + juce::String::fromUTF8 (message.data(), length));
}
