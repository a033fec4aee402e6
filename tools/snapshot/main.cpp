// sorvanta-snapshot: renders a named widget, picture or page into a PNG for a person to
// look at. See README.md beside this file.
#include "SliderSubjects.h"
#include "SnapshotSubjects.h"

#include <dlfcn.h>

#include <iostream>

namespace
{
int ignoreXError (void*, void*)
{
    return 0;
}

/** Subjects with a message box make it a window of its own before drawing it; under Xvfb,
    without a window manager, X reports errors for the window-manager atoms it lacks and its
    default handler ends the process. JUCE ignores them in a standalone application; the
    tool, not one, ignores them too. */
void ignoreXErrorsAsAStandaloneApplicationDoes()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);
    // The library is loaded at run time, so the tool needs no link-time X11 dependency; if libX11
    // or XSetErrorHandler cannot be found, the default handler stays in place.
    if (auto* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto set = reinterpret_cast<SetHandler> (::dlsym (x11, "XSetErrorHandler")))
            set (ignoreXError);
}

void usage()
{
    std::cerr << "usage: sorvanta-snapshot --list\n"
                 "       sorvanta-snapshot <subject> [--size WxH] [--scale S] [--out file.png]\n"
                 "       sorvanta-snapshot --all <folder> [--scale S]\n";
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // JUCE's FileOutputStream appends to a file that already exists, so an older snapshot is
    // deleted first to keep its bytes out of the new PNG.
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

juce::String fileNameFor (const juce::String& subject)
{
    // A '/' in a subject name would otherwise create a subfolder, so "a/b" is written as
    // "a-b.png".
    return subject.replaceCharacter ('/', '-') + ".png";
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ignoreXErrorsAsAStandaloneApplicationDoes();
    // The look-and-feel lives on main's stack, so the default is reset to nullptr before main
    // returns and it is destroyed.
    Snapshot::BundledFontLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    // Slider subjects must be registered before subjects() or find() is used below.
    Snapshot::addSliderSubjects();

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    // Returns the argument after a flag, or an empty string if the flag is absent or is the last
    // argument; for example, "--scale 2" gives "2".
    const auto option = [&args] (const juce::String& name) {
        const int i = args.indexOf (name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : juce::String();
    };

    int result = 0;
    // A non-numeric scale such as "--scale abc" parses as 0, which the check below reports as a
    // usage error.
    const float scale = option ("--scale").isNotEmpty() ? option ("--scale").getFloatValue() : 1.0f;

    if (args.isEmpty() || scale <= 0.0f)
    {
        usage();
        result = 2;
    }
    else if (args[0] == "--list")
    {
        for (const auto& s : Snapshot::subjects())
            std::cout << s.name << "  (" << s.defaultWidth << "x" << s.defaultHeight << ")  " << s.description << "\n";
    }
    else if (args[0] == "--all")
    {
        const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (option ("--all")));
        // Rendering continues past a failed write, so one bad file only sets the exit code to 1.
        for (const auto& s : Snapshot::subjects())
            if (! writePng (Snapshot::render (s, s.defaultWidth, s.defaultHeight, scale), folder.getChildFile (fileNameFor (s.name))))
            {
                std::cerr << "cannot write " << s.name << "\n";
                result = 1;
            }
        if (result == 0)
            std::cout << "wrote " << Snapshot::subjects().size() << " snapshots to " << folder.getFullPathName() << "\n";
    }
    else if (const auto* subject = Snapshot::find (args[0]))
    {
        int w = subject->defaultWidth, h = subject->defaultHeight;
        if (const auto size = option ("--size"); size.isNotEmpty())
        {
            // For "640x480", w is 640 and h is 480. For "640", w is 640 but h is 0, because
            // fromFirstOccurrenceOf finds no 'x'; the check below then prints usage and exits 2.
            w = size.upToFirstOccurrenceOf ("x", false, true).getIntValue();
            h = size.fromFirstOccurrenceOf ("x", false, true).getIntValue();
        }
        const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (
            option ("--out").isNotEmpty() ? option ("--out") : fileNameFor (subject->name));
        if (w <= 0 || h <= 0)
        {
            usage();
            result = 2;
        }
        else if (! writePng (Snapshot::render (*subject, w, h, scale), out))
        {
            std::cerr << "cannot write " << out.getFullPathName() << "\n";
            result = 1;
        }
        else
        {
            std::cout << out.getFullPathName() << "\n";
        }
    }
    else
    {
        std::cerr << "no subject named " << args[0] << " (see --list)\n";
        result = 2;
    }

    // Exit codes are 0 on success, 1 when a PNG cannot be written, and 2 for bad arguments or an
    // unknown subject.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return result;
}
