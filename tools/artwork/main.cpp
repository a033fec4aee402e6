// sorvanta-artwork: draws every picture of Source/UI/PictureCatalogue.h and writes it as a
// PNG, with its half- and quarter-size variants beside it (Source/UI/PictureVariants.h).
// Usage: sorvanta-artwork <output folder> [file.png ...]   (scripts/artwork runs it on
// Resources/Pictures.)
#include "ArtworkPainter.h"

#include <UI/DrawnPictures.h>
#include <UI/PictureVariants.h>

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

/** The variants are made from the master as the program decodes it (straight alpha in the
    file, premultiplied once read), so a variant is exactly the master shrunk. */
bool writeVariants (const juce::File& masterFile, const juce::File& folder)
{
    const auto master = juce::ImageFileFormat::loadFrom (masterFile);
    if (! master.isValid())
        return false;
    for (const auto& kind : PictureVariants::kinds)
    {
        const auto size = PictureVariants::sizeOf ({ master.getWidth(), master.getHeight() }, kind.divisor);
        const auto variant = DrawnPictures::shrink (master, size.x, size.y).convertedToFormat (juce::Image::ARGB);
        if (! writePng (variant, folder.getChildFile (PictureVariants::fileNameOf (masterFile.getFileName(), kind))))
            return false;
    }
    return true;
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
        if (! image.isValid() || ! writePng (image, file) || ! writeVariants (file, folder))
        {
            std::cerr << "failed: " << spec.file << "\n";
            return 1;
        }
        ++written;
    }

    std::cout << "wrote " << written << " pictures and their variants to " << folder.getFullPathName() << "\n";
    return 0;
}
