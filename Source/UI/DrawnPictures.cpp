#include "DrawnPictures.h"

#include "HeapHandBack.h"
#include "PictureDecoding.h"
#include "SharedPictures.h"
#include "TintedImages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include <BinaryData.h>

#if JUCE_LINUX || JUCE_BSD
 #include <sys/mman.h>
 #include <unistd.h>
#endif

namespace drawn_pictures
{
// A picture's sizes are few (a widget in two places, a window being resized): past this
// many the size drawn longest ago goes.
constexpr std::size_t kSizesKeptPerPicture = 4;

struct Key
{
    const void* data;
    int size;
    bool tinted;
    juce::uint32 tint;
    int width, height;
    int cutsEvery;

    auto tied() const { return std::tie (data, size, tinted, tint, width, height, cutsEvery); }
    bool operator< (const Key& other) const { return tied() < other.tied(); }
    bool samePicture (const Key& other) const
    {
        return data == other.data && size == other.size && tinted == other.tinted && tint == other.tint;
    }
};

struct Entry
{
    juce::Image image;
    juce::uint32 drawnIn = 0;   // the generation of the last draw
    juce::uint64 lastUse = 0;   // order of use, for the sizes kept per picture
};

struct State
{
    std::map<Key, Entry> held;
    juce::uint32 generation = 1;
    juce::uint64 uses = 0;
    bool sweepAsked = false;
    std::size_t keptWhenHidden = DrawnPictures::defaultKeptWhenHiddenBytes;
};

/** The memory the image's pixels take: an opaque picture is held in 3 bytes a pixel. */
std::size_t bytesOf (const juce::Image& image)
{
    const std::size_t perPixel = image.getFormat() == juce::Image::RGB ? 3u : 4u;
    return (std::size_t) image.getWidth() * (std::size_t) image.getHeight() * perPixel;
}

/** What the image counts for against the pictures kept when hidden: 4 bytes a pixel,
    however it is held, so that the budget keeps the same pictures whatever their alpha. */
std::size_t budgetBytesOf (const juce::Image& image)
{
    return (std::size_t) image.getWidth() * (std::size_t) image.getHeight() * 4u;
}

State& state()
{
    static State s;
    return s;
}

/** The pictures go with JUCE's other singletons at shutdown, before its leak checks run. */
class HeldUntilShutdown : public juce::DeletedAtShutdown
{
public:
    ~HeldUntilShutdown() override
    {
        state().held.clear();
        made() = false;
    }

    static void ensure()
    {
        if (! std::exchange (made(), true))
            new HeldUntilShutdown();
    }

private:
    static bool& made()
    {
        static bool flag = false;
        return flag;
    }
};

void forgetSizesBeyondLimit (State& s, const Key& made)
{
    std::vector<std::map<Key, Entry>::iterator> sizes;
    for (auto it = s.held.begin(); it != s.held.end(); ++it)
        if (it->first.samePicture (made))
            sizes.push_back (it);
    while (sizes.size() > kSizesKeptPerPicture)
    {
        auto oldest = std::min_element (sizes.begin(), sizes.end(),
                                        [] (auto a, auto b) { return a->second.lastUse < b->second.lastUse; });
        s.held.erase (*oldest);
        sizes.erase (oldest);
    }
}
} // namespace drawn_pictures

juce::Image DrawnPictures::shrink (const juce::Image& source, int width, int height)
{
    return PictureDecoding::shrink (source, width, height);
}

PictureVariants::Source DrawnPictures::sourceFor (const void* data, int size, int width, int height, int cutsEvery)
{
    const auto& copies = PictureVariants::smallerCopiesOf (data);
    if (copies.empty())
        return { data, size, {}, 1 };

    const auto master = SharedPictures::dimensionsOf (data, size);
    // A copy's pixel that straddles a cut would blend a border into the edge beside it.
    const auto keepsCuts = [&] (int divisor) {
        return cutsEvery <= 0 || (cutsEvery % divisor == 0 && master.x % divisor == 0 && master.y % divisor == 0);
    };
    // Shrinking a copy that is itself shrunk takes in the whole of the copy's pixels that a
    // drawn pixel only partly covers: with fewer than two of them per drawn pixel, letters
    // and thin lines come out visibly softer than from the picture itself. A copy of just
    // the drawn size is that very shrink.
    const auto sharpEnough = [] (int source, int drawn) { return source == drawn || source >= 2 * drawn; };
    for (const auto& copy : copies)
    {
        const auto pixels = PictureVariants::sizeOf (master, copy.divisor);
        if (sharpEnough (pixels.x, width) && sharpEnough (pixels.y, height) && keepsCuts (copy.divisor))
            return { copy.data, copy.size, pixels, copy.divisor };
    }
    return { data, size, master, 1 };
}

namespace drawn_pictures
{
juce::Image shrunkFromSmallestSource (const void* data, int size, int width, int height, int cutsEvery)
{
    const auto source = DrawnPictures::sourceFor (data, size, width, height, cutsEvery);
    // A whole decode another widget holds is used as it is; otherwise the rows are shrunk
    // as they are decoded, and the whole picture is never held.
    if (source.data == data)
        if (const auto whole = juce::ImageCache::getFromHashCode ((juce::int64) reinterpret_cast<juce::pointer_sized_int> (data));
            whole.isValid())
            return DrawnPictures::shrink (whole, width, height);
    return PictureDecoding::decodeShrunk (source.data, (std::size_t) source.size, width, height);
}
} // namespace drawn_pictures

juce::Image DrawnPictures::get (const void* data, int size, std::optional<juce::Colour> tint, int width, int height,
                                int cutsEvery)
{
    if (data == nullptr || size <= 0 || width <= 0 || height <= 0)
        return {};

    auto& s = drawn_pictures::state();
    const drawn_pictures::Key key { data, size, tint.has_value(), tint ? tint->getARGB() : 0u, width, height, cutsEvery };
    if (auto found = s.held.find (key); found != s.held.end())
    {
        found->second.drawnIn = s.generation;
        found->second.lastUse = ++s.uses;
        return found->second.image;
    }

    // Each tint of a size is made from the one untinted copy of that size, held beside it.
    auto picture = tint ? tintImage (get (data, size, std::nullopt, width, height, cutsEvery), *tint)
                        : drawn_pictures::shrunkFromSmallestSource (data, size, width, height, cutsEvery);
    if (! picture.isValid())
        return {};

    drawn_pictures::HeldUntilShutdown::ensure();
    s.held[key] = { picture, s.generation, ++s.uses };
    drawn_pictures::forgetSizesBeyondLimit (s, key);
    return picture;
}

namespace drawn_pictures
{
/** The compiled-in pictures' bytes are read-only pages of the program's file: once decoded
    they need not stay in the process's memory, and are read from the file again (the
    system's cache, normally) when next decoded. */
void handBackCompiledInBytes()
{
#if JUCE_LINUX || JUCE_BSD
    static const auto range = [] {
        std::uintptr_t low = UINTPTR_MAX, high = 0;
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            int size = 0;
            if (const auto* bytes = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size))
            {
                low = std::min (low, reinterpret_cast<std::uintptr_t> (bytes));
                high = std::max (high, reinterpret_cast<std::uintptr_t> (bytes) + (std::uintptr_t) size);
            }
        }
        // Whole pages inside the resources only: the pages at either end hold other data.
        const auto page = (std::uintptr_t) ::sysconf (_SC_PAGESIZE);
        const auto start = (low + page - 1) / page * page, end = high / page * page;
        return std::make_pair (start, end > start ? end : start);
    }();
    if (range.second > range.first)
        ::madvise (reinterpret_cast<void*> (range.first), range.second - range.first, MADV_DONTNEED);
#endif
}
} // namespace drawn_pictures

float DrawnPictures::pixelScaleOf (juce::Graphics& g)
{
    return g.getInternalContext().getPhysicalPixelScaleFactor();
}

juce::Point<int> DrawnPictures::pixelSizeOf (juce::Graphics& g, juce::Rectangle<int> destination)
{
    const float scale = pixelScaleOf (g);
    return { juce::roundToInt ((float) destination.getWidth() * scale), juce::roundToInt ((float) destination.getHeight() * scale) };
}

void DrawnPictures::startWholePaint()
{
    ++drawn_pictures::state().generation;
}

void DrawnPictures::letGoOfUndrawn()
{
    auto& s = drawn_pictures::state();
    s.sweepAsked = false;
    // What the page change frees after this paint is given back once the window is quiet.
    HeapHandBack::onceQuiet();

    // The pictures drawn last before they went stay, up to a few megabytes: a large one
    // takes a page change's worth of time to decode again (a blend pad quadrant, a panel).
    std::vector<std::map<drawn_pictures::Key, drawn_pictures::Entry>::iterator> undrawn;
    for (auto it = s.held.begin(); it != s.held.end(); ++it)
        if (it->second.drawnIn != s.generation)
            undrawn.push_back (it);
    std::sort (undrawn.begin(), undrawn.end(), [] (auto a, auto b) { return a->second.lastUse > b->second.lastUse; });

    std::size_t kept = 0;
    bool any = false;
    for (auto it : undrawn)
    {
        const auto bytes = drawn_pictures::budgetBytesOf (it->second.image);
        if (kept + bytes <= s.keptWhenHidden)
        {
            kept += bytes;
            continue;
        }
        s.held.erase (it);
        any = true;
    }

    if (! any)
        return;
    HeapHandBack::now();
    drawn_pictures::handBackCompiledInBytes();
}

void DrawnPictures::sweepAfterWholePaint (juce::Component& shownIn)
{
    auto& s = drawn_pictures::state();
    startWholePaint();
    s.sweepAsked = true;
    if (auto* window = shownIn.getTopLevelComponent())
        window->repaint();
}

void DrawnPictures::finishWholePaint (juce::Graphics& g, juce::Component& window)
{
    if (drawn_pictures::state().sweepAsked && g.getClipBounds().contains (window.getLocalBounds()))
        letGoOfUndrawn();
}

void DrawnPictures::setKeptWhenHidden (std::size_t bytes)
{
    drawn_pictures::state().keptWhenHidden = bytes;
}

std::size_t DrawnPictures::heldCount()
{
    return drawn_pictures::state().held.size();
}

std::size_t DrawnPictures::heldBytes()
{
    std::size_t bytes = 0;
    for (const auto& [key, entry] : drawn_pictures::state().held)
        bytes += drawn_pictures::bytesOf (entry.image);
    return bytes;
}

bool DrawnPictures::holds (const void* data)
{
    return heldCountOf (data) > 0;
}

std::size_t DrawnPictures::heldCountOf (const void* data)
{
    std::size_t count = 0;
    for (const auto& [key, entry] : drawn_pictures::state().held)
        count += key.data == data ? 1u : 0u;
    return count;
}

std::size_t DrawnPictures::heldBytesOf (const void* data)
{
    std::size_t bytes = 0;
    for (const auto& [key, entry] : drawn_pictures::state().held)
        if (key.data == data)
            bytes += drawn_pictures::bytesOf (entry.image);
    return bytes;
}
