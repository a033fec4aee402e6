#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** One HTTP request and its reply, with no redirect followed: the status, every header of
    the reply wherever it stands, and the body read in pieces.

    The address is requested as its text reads (juce::URL::toString (true)): a URL made with
    juce::URL::createWithoutParsing goes out byte for byte. The request is a POST when the
    URL carries POST data, else a GET.

    connect and read run on one thread; cancel may be called from any thread while the
    stream lives, and ends a connect or read in progress. */
class CloudHttpStream
{
public:
    CloudHttpStream (const juce::URL& url, const juce::String& extraHeaders, int connectTimeoutMs);
    ~CloudHttpStream();

    /** Sends the request and waits for the headers of the reply. False when no reply came:
        nothing could be opened, the headers passed 64 KiB or 500 lines, or the stream was
        cancelled. Blocking. */
    bool connect();

    int getStatusCode() const;

    /** The reply's headers; names are looked up ignoring case, and a header sent more than
        once holds its values joined by commas. */
    const juce::StringPairArray& getResponseHeaders() const;

    /** The announced length of the body, or -1 when unknown. */
    juce::int64 getTotalLength() const;

    /** Up to maxBytes of the body; 0 once it has ended, broken off or been cancelled. Blocking. */
    int read (void* buffer, int maxBytes);

    bool isExhausted() const;
    bool isError() const;

    void cancel();

private:
    class Pimpl;
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloudHttpStream)
};
