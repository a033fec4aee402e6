// sorvanta-artwork: draws every picture of Source/UI/PictureCatalogue.h and writes it as a
// PNG. Usage: sorvanta-artwork <output folder> [file.png ...]   (scripts/artwork runs it
// on Resources/Pictures.)
#include "ArtworkPainter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc < 2)
    {
        std::cerr << "usage: sorvanta-artwork <output folder> [file.png ...]\n";
        return 2;
    }

    juce::StringArray missing;
    if (! ArtworkPainter::coversCatalogue (missing))
    {
        std::cerr << "no painter for: " << missing.joinIntoString (", ") << "\n";
        return 1;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    juce::StringArray only;
    for (int i = 2; i < argc; ++i)
        only.add (argv[i]);

    int written = 0;
    for (const auto& spec : PictureCatalogue::pictures)
    {
        if (! only.isEmpty() && ! only.contains (spec.file))
            continue;

        const auto image = ArtworkPainter::paint (spec);
        const auto file = folder.getChildFile (spec.file);
        if (! image.isValid() || ! writePng (image, file))
        {
            std::cerr << "failed: " << spec.file << "\n";
            return 1;
        }
        ++written;
    }

    std::cout << "wrote " << written << " pictures to " << folder.getFullPathName() << "\n";
    return 0;
}
