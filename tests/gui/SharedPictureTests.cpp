// Pictures are decoded only when something shows them, at the size it shows them: widgets
// showing the same picture at one size share one image, widgets that are never painted
// decode nothing, the main window decodes no picture of a page until that page is shown,
// and lets go of a page's pictures once another page is shown.
#include "BindingAudit.h"
#include "WidgetTestSupport.h"

#include "Effects/EffectModels.h"
#include "Effects/EffectTypeInfo.h"
#include "Effects/EffectsSectionComponent.h"
#include "MainWindow.h"
#include "RootComponent.h"
#include "UI/LEDComponent.h"
#include "UI/NavigationController.h"
#include "UI/OpeningAhead.h"
#include "UI/PictureCatalogue.h"
#include "UI/RenderCacheImageButton.h"
#include "UI/DrawnPictures.h"
#include "UI/ResizableImageComponent.h"
#include "UI/SharedPictures.h"
#include "UI/StandardButton.h"
#include "UI/TintedImages.h"
#include "UI/VeskImageComponent.h"

#include "CompiledPictureBytes.h"
#include <BinaryData.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>
#include <thread>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>

namespace shared_picture_tests
{
namespace
{
using picture_testing::Bytes;
using picture_testing::bytesOf;

juce::StringArray decodedPictures (juce::StringRef prefix)
{
    juce::StringArray names;
    for (const auto& p : PictureCatalogue::pictures)
        if (juce::String (p.file).startsWith (prefix) && SharedPictures::isDecoded (bytesOf (p.file).data))
            names.add (p.file);
    return names;
}

juce::Image paintOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** A widget showing one picture, and the image it shows once painted. */
struct Shower
{
    std::unique_ptr<juce::Component> widget;
    std::function<juce::Image()> shown;
};

struct ShowerCase
{
    const char* name;
    const char* file;
    std::function<Shower (Bytes)> make;
};

/** Every kind of widget that is given picture bytes. */
const std::vector<ShowerCase>& showerCases()
{
    static const std::vector<ShowerCase> cases {
        { "VeskImageComponent", "effect_panel_hall_1.png",
          [] (Bytes b) {
              auto w = std::make_unique<VeskImageComponent> (b.data, b.size);
              auto* p = w.get();
              return Shower { std::move (w), [p] { return p->getImage(); } };
          } },
        { "ResizableImageComponent", "cell_selected.png",
          [] (Bytes b) {
              auto w = std::make_unique<ResizableImageComponent>();
              w->setImage (b.data, b.size, PictureCatalogue::all (32));
              auto* p = w.get();
              return Shower { std::move (w), [p] { return p->getResizableImage().getImage(); } };
          } },
        { "RenderCacheImageButton", "effect_room_freeze_off.png",
          [] (Bytes b) {
              auto w = std::make_unique<RenderCacheImageButton>();
              w->setOffImage (b.data, b.size);
              auto* p = w.get();
              return Shower { std::move (w), [p] { return p->getImageForState(); } };
          } },
        { "StandardButton icon", "icon_bank_new.png",
          [] (Bytes b) {
              auto w = std::make_unique<StandardButton>();
              w->setIcon (b.data, b.size);
              auto* p = w.get();
              return Shower { std::move (w), [p] { return p->getIcon(); } };
          } },
    };
    return cases;
}
} // namespace

/** Lets go of every picture held for drawing and every whole decode no widget holds. */
void forgetEveryPicture()
{
    DrawnPictures::setKeptWhenHidden (0);
    DrawnPictures::startWholePaint();
    DrawnPictures::letGoOfUndrawn();
    DrawnPictures::setKeptWhenHidden (DrawnPictures::defaultKeptWhenHiddenBytes);
    SharedPictures::forgetUnused();
}

TEST (SharedPictures, WidgetsShowingOnePictureShareOneImageMadeOnFirstPaintAtTheSizeDrawn)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    for (const auto& c : showerCases())
    {
        SCOPED_TRACE (c.name);
        forgetEveryPicture();
        const auto bytes = bytesOf (c.file);
        ASSERT_NE (bytes.data, nullptr) << c.file;
        ASSERT_FALSE (SharedPictures::isDecoded (bytes.data)) << "still held from an earlier case";

        auto first = c.make (bytes);
        auto second = c.make (bytes);
        first.widget->setSize (120, 40);
        second.widget->setSize (120, 40);
        EXPECT_FALSE (SharedPictures::isDecoded (bytes.data)) << "given, not yet shown";

        paintOf (*first.widget);
        paintOf (*second.widget);
        ASSERT_TRUE (SharedPictures::isDecoded (bytes.data));
        EXPECT_EQ (DrawnPictures::heldCountOf (bytes.data), 1u) << "one image for both, not two copies of it";

        // No more pixels than the widget shows.
        EXPECT_LE (DrawnPictures::heldBytesOf (bytes.data), (std::size_t) (120 * 40 * 4)) << "made at the size drawn";
        const auto whole = decodePicture (bytes.data, bytes.size);
        EXPECT_TRUE (c.make (bytes).shown() == whole) << "the whole picture is still the shared decode";
    }
}

TEST (SharedPictures, SizesComeWithoutDecodingAndOnlyCompiledInBytesAreShared)
{
    forgetEveryPicture();
    const auto panel = bytesOf ("effect_panel_vintage_pitch.png");
    VeskImageComponent view (panel.data, panel.size);
    EXPECT_EQ (view.getImageWidth(), 2000);
    EXPECT_EQ (view.getImageHeight(), 558);
    EXPECT_FLOAT_EQ (view.getAspectRatio(), 2000.0f / 558.0f);
    EXPECT_EQ (makeResizableImage (panel.data, panel.size, 0, 0, 0, 0).getImageHeight(), 558);
    EXPECT_FALSE (SharedPictures::isDecoded (panel.data)) << "layout read the size from the header";

    // Bytes on the heap may later hold another picture at the same address: never shared.
    juce::Image red (juce::Image::ARGB, 3, 2, true);
    red.clear (red.getBounds(), juce::Colours::red);
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (red, png);
    const auto once = decodePicture (png.getData(), static_cast<int> (png.getDataSize()));
    const auto twice = decodePicture (png.getData(), static_cast<int> (png.getDataSize()));
    ASSERT_TRUE (once.isValid());
    EXPECT_FALSE (once == twice);
    EXPECT_FALSE (SharedPictures::isDecoded (png.getData()));

    // Nor is their size remembered, as a compiled-in picture's is: rewritten in place with
    // another picture, they tell its size.
    juce::Image tall (juce::Image::ARGB, 2, 5, true);
    juce::MemoryOutputStream tallPng;
    juce::PNGImageFormat().writeImageToStream (tall, tallPng);
    juce::MemoryBlock place (std::max (png.getDataSize(), tallPng.getDataSize()), true);
    place.copyFrom (png.getData(), 0, png.getDataSize());
    EXPECT_EQ (SharedPictures::dimensionsOf (place.getData(), (int) png.getDataSize()), juce::Point<int> (3, 2));
    place.copyFrom (tallPng.getData(), 0, tallPng.getDataSize());
    EXPECT_EQ (SharedPictures::dimensionsOf (place.getData(), (int) tallPng.getDataSize()), juce::Point<int> (2, 5));
    EXPECT_EQ (SharedPictures::dimensionsOf (panel.data, panel.size), juce::Point<int> (2000, 558)) << "asked again";
}

// The window's reading ahead decodes on a thread of its own while the message thread may
// ask for the same picture: threads asking at once get one decode between them, and a
// picture nobody else is decoding is decoded at once by whoever asks.
TEST (SharedPictures, ThreadsAskingAtOnceShareOneDecode)
{
    SharedPictures::forgetUnused();
    const auto bytes = bytesOf ("blend_quadrant_1.png");   // large: the decodes overlap
    const auto other = bytesOf ("lamp_on.png");
    constexpr int threadCount = 4;
    std::vector<juce::Image> got (threadCount);
    std::vector<std::thread> threads;
    std::atomic<int> ready { 0 };
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back ([&, i] {
            ++ready;
            while (ready.load() < threadCount)
                std::this_thread::yield();
            got[(std::size_t) i] = SharedPictures::get (bytes.data, bytes.size);
        });
    const auto lamp = SharedPictures::get (other.data, other.size);
    for (auto& t : threads)
        t.join();

    EXPECT_TRUE (lamp.isValid());
    for (const auto& image : got)
    {
        EXPECT_TRUE (image.isValid());
        EXPECT_TRUE (image == got.front()) << "one decode, shared";
    }
    EXPECT_TRUE (SharedPictures::get (bytes.data, bytes.size) == got.front());
}

TEST (SharedPictures, ForgettingKeepsWhatWidgetsStillShow)
{
    forgetEveryPicture();
    const auto held = bytesOf ("blend_nub.png"), dropped = bytesOf ("blend_label.png");
    auto kept = decodePicture (held.data, held.size);
    decodePicture (dropped.data, dropped.size);

    SharedPictures::forgetUnused();
    EXPECT_TRUE (SharedPictures::isDecoded (held.data));
    EXPECT_FALSE (SharedPictures::isDecoded (dropped.data));
    EXPECT_TRUE (kept == decodePicture (held.data, held.size));
}

TEST (SharedPictures, TintingLeavesTheSharedPictureAsItWas)
{
    const auto frame = bytesOf ("dropdown_title_frame.png");
    const auto shared = decodePicture (frame.data, frame.size);
    const auto before = shared.createCopy();

    const auto tinted = loadTintedImage (frame.data, frame.size, juce::Colour (0x80ff0000));
    ASSERT_TRUE (tinted.isValid());
    EXPECT_FALSE (tinted == shared);
    for (int y = 0; y < shared.getHeight(); y += 7)
        for (int x = 0; x < shared.getWidth(); x += 7)
            ASSERT_EQ (shared.getPixelAt (x, y).getARGB(), before.getPixelAt (x, y).getARGB()) << x << ", " << y;
}

//==============================================================================
class MainWindowPictures : public binding_audit::GlobalSynthFixture
{
protected:
    void SetUp() override
    {
        GlobalSynthFixture::SetUp();
        widget_testing::ignoreXErrorsAsAStandaloneApplicationDoes();
        forgetEveryPicture();
        // What a page no longer shows goes at once, however little it is.
        DrawnPictures::setKeptWhenHidden (0);
    }

    void TearDown() override
    {
        DrawnPictures::setKeptWhenHidden (DrawnPictures::defaultKeptWhenHiddenBytes);
        GlobalSynthFixture::TearDown();
    }
};

TEST_F (MainWindowPictures, PagesDecodeTheirPicturesWhenFirstShown)
{
    MainWindow window ("Sorvanta12", true);
    auto& controller = window.getNavigationController();
    juce::Image canvas (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    const auto paint = [&] {
        juce::Graphics g (canvas);
        window.paintEntireComponent (g, true);
    };
    paint();

    // Pictures that only one page (other than the first) shows.
    struct PagePictures
    {
        const char* page;
        std::vector<const char*> prefixes;
    };
    const std::vector<PagePictures> pages {
        { "Preset Manager", { "icon_bank_", "icon_preset_" } },
        { "Preset Blender", { "blend_quadrant_", "blend_nub", "blend_pad_frame" } },
        { "Effects", { "effect_panel_", "effect_picker_" } },
        { "Arpeggiator", { "arp_tie_" } },
    };
    for (const auto& p : pages)
        for (const auto* prefix : p.prefixes)
            EXPECT_TRUE (decodedPictures (prefix).isEmpty())
                << "the window decoded " << decodedPictures (prefix).joinIntoString (", ") << " before " << p.page
                << " was shown";

    for (const auto& page : window.getRootComponent().getChildElements())
    {
        controller.showElement (page);
        paint();
        if (page->getTitle() == "Preset Blender")
        {
            EXPECT_EQ (decodedPictures ("blend_quadrant_").size(), 4);
        }
        if (page->getTitle() == "Preset Manager")
        {
            EXPECT_FALSE (decodedPictures ("icon_bank_").isEmpty());
        }
        // Only the panels of the effects in use, not the backgrounds of all of them.
        if (page->getTitle() == "Effects")
        {
            EXPECT_LE (decodedPictures ("effect_panel_").size(), 4) << decodedPictures ("effect_panel_").joinIntoString (", ");
        }
    }
}

// The pictures decoded ahead of the opening window are those its building takes whole: a
// picture the window no longer takes would be decoded for nothing at every start.
TEST_F (MainWindowPictures, WhatIsDecodedAheadIsWhatTheOpeningWindowTakesWhole)
{
    MainWindow window ("Sorvanta12", true);
    for (const auto& [data, size] : OpeningAhead::picturesTakenWhole())
    {
        SCOPED_TRACE (size);
        EXPECT_TRUE (SharedPictures::isDecoded (data));
    }

    // Ahead of a window, on the thread of their own, into the pictures the widgets share.
    window.setVisible (false);
    forgetEveryPicture();
    OpeningAhead::start();
    OpeningAhead::finish();
    for (const auto& [data, size] : OpeningAhead::picturesTakenWhole())
        EXPECT_TRUE (SharedPictures::isDecoded (data));
}

//==============================================================================
// Every decoded picture was also kept by the table itself, so JUCE's cache, which lets go
// of what only it holds, never let go: a panel of every effect type shown once left all
// their pictures decoded until the program ended. A panel that goes lets go of its
// pictures at once, and whatever no widget holds is let go by the cache's release.
TEST_F (MainWindowPictures, PicturesOfAPanelThatWentAreLetGo)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    connect();
    {
        EffectsSectionComponent page;
        page.setBounds (0, 0, 1024, 656);
        for (int type = fxNone + 1; type < effectTypeInfoCount; ++type) // every type with a panel
        {
            receiveParameter (EffectParameterNumbers::type (0), type);
            paintOf (page);
        }
        ASSERT_FALSE (decodedPictures ("effect_panel_").isEmpty()) << "the panels were painted";

        // The page drawn whole without the panel lets go of what it no longer draws.
        receiveParameter (EffectParameterNumbers::type (0), fxNone);
        DrawnPictures::startWholePaint();
        paintOf (page);
        DrawnPictures::letGoOfUndrawn();
        EXPECT_TRUE (decodedPictures ("effect_panel_").isEmpty()) << decodedPictures ("effect_panel_").joinIntoString (", ");
    }

    // What the window's next whole paint and the cache's timer do with pictures nothing draws.
    forgetEveryPicture();
    EXPECT_TRUE (decodedPictures ("effect_").isEmpty()) << decodedPictures ("effect_").joinIntoString (", ");
}

// The picker's thumbnails were decoded as the effects page was built, shown or not.
TEST_F (MainWindowPictures, ThePickersThumbnailsAreDecodedWhenItIsFirstShown)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    EffectsSectionComponent page;
    page.setBounds (0, 0, 1024, 656);
    page.selectSlot (0); // every slot is empty: the picker is the page's content
    ASSERT_TRUE (page.getPicker().isVisible());
    EXPECT_TRUE (decodedPictures ("effect_thumbnail_").isEmpty())
        << decodedPictures ("effect_thumbnail_").joinIntoString (", ") << " decoded before anything was shown";

    paintOf (page);
    EXPECT_FALSE (decodedPictures ("effect_thumbnail_").isEmpty());
}

//==============================================================================
namespace
{
/** Mean of the absolute differences of all four channels, and the share of pixels where
    some channel differs by more than a quarter of its range. */
struct Difference
{
    double mean = 0.0;
    double farShare = 0.0;
};

Difference differenceOf (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    if (a.getBounds() != b.getBounds())
        return { 255.0, 1.0 };
    long far = 0;
    double total = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int diffs[] = { std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) };
            total += diffs[0] + diffs[1] + diffs[2] + diffs[3];
            if (*std::max_element (std::begin (diffs), std::end (diffs)) > 64)
                ++far;
        }
    const double pixels = (double) a.getWidth() * a.getHeight();
    d.mean = total / (pixels * 4.0);
    d.farShare = (double) far / pixels;
    return d;
}
} // namespace

// A picture made at the size it is drawn looks as the whole picture did when the renderer
// scaled it down: the same shapes and colours, edges no softer than a pixel.
TEST (DrawnPictures, APictureMadeAtItsDrawnSizeLooksAsTheWholeOneScaledDown)
{
    struct Case
    {
        const char* file;
        ResizableImage::Insets insets;
        int width, height;
    };
    const Case cases[] {
        { "effect_panel_hall_1.png", PictureCatalogue::whole, 500, 139 },
        { "blend_quadrant_2.png", PictureCatalogue::whole, 270, 270 },
        { "side_strip.png", PictureCatalogue::whole, 20, 656 },
        { "cell_selected.png", PictureCatalogue::all (32), 200, 45 },
        { "blend_pad_frame.png", PictureCatalogue::sides (40, 40, 56, 40), 547, 607 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto bytes = bytesOf (c.file);
        const auto whole = decodePicture (bytes.data, bytes.size);
        ASSERT_TRUE (whole.isValid());

        // As drawn before: the whole decode, scaled by the renderer.
        juce::Image before (juce::Image::ARGB, c.width, c.height, true);
        {
            juce::Graphics g (before);
            ResizableImage (whole, c.insets).draw (g, 0, 0, c.width, c.height);
        }
        juce::Image now (juce::Image::ARGB, c.width, c.height, true);
        {
            juce::Graphics g (now);
            makeResizableImage (bytes.data, bytes.size, c.insets.left, c.insets.right, c.insets.top, c.insets.bottom)
                .draw (g, 0, 0, c.width, c.height);
        }

        const auto d = differenceOf (before, now);
        EXPECT_LT (d.mean, 3.0);
        EXPECT_LT (d.farShare, 0.01);
    }
}

namespace
{
/** Differences of the stored (premultiplied) bytes of two images of one size: their mean
    and the largest. Colours read back unpremultiplied would magnify a faint pixel's. */
struct StoredDifference
{
    double mean = 0.0;
    int largest = 0;
};

StoredDifference storedDifferenceOf (const juce::Image& first, const juce::Image& second)
{
    const auto a = first.convertedToFormat (juce::Image::ARGB), b = second.convertedToFormat (juce::Image::ARGB);
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    StoredDifference d;
    double total = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            for (int c = 0; c < 4; ++c)
            {
                const int diff = std::abs ((int) pa.getPixelPointer (x, y)[c] - (int) pb.getPixelPointer (x, y)[c]);
                total += diff;
                d.largest = std::max (d.largest, diff);
            }
    d.mean = total / ((double) a.getWidth() * a.getHeight() * 4.0);
    return d;
}
} // namespace

// A picture drawn small is made from the smallest compiled-in copy that keeps it as sharp
// (a quarter or a half of the picture's pixels, or the picture itself), and looks as the
// picture itself shrunk to that size.
TEST (DrawnPictures, ASizeIsMadeFromTheSmallestSourceThatKeepsItSharp)
{
    struct Case
    {
        const char* file;
        int width, height;
        int cutsEvery;
        int divisor;   // of the source expected: 4 quarter, 2 half, 1 the picture itself
    };
    const Case cases[] {
        // 1080 x 1080: half 540, quarter 270. A copy serves when it has two pixels or more
        // per drawn pixel, or exactly the drawn pixels.
        { "blend_quadrant_3.png", 100, 100, 0, 4 },     // well below the quarter
        { "blend_quadrant_3.png", 135, 135, 0, 4 },     // half the quarter
        { "blend_quadrant_3.png", 270, 270, 0, 4 },     // the quarter itself
        { "blend_quadrant_3.png", 270, 135, 0, 4 },     // its width, half its height
        { "blend_quadrant_3.png", 200, 200, 0, 2 },     // between quarter and half
        { "blend_quadrant_3.png", 540, 540, 0, 2 },     // the half itself
        { "blend_quadrant_3.png", 271, 120, 0, 1 },     // the half has under two pixels per drawn one
        { "blend_quadrant_3.png", 900, 541, 0, 1 },     // between half and picture
        { "blend_quadrant_3.png", 1080, 1080, 0, 1 },   // the picture
        { "blend_quadrant_3.png", 1300, 1100, 0, 1 },   // larger: the picture whole
        // 2001 x 555: the copies are rounded up, 1001 x 278 and 501 x 139.
        { "effect_panel_hall_1.png", 501, 139, 0, 4 },
        { "effect_panel_hall_1.png", 500, 139, 0, 2 },
        { "effect_panel_hall_1.png", 1002, 278, 0, 1 },
        // Letters: the quarter (245 x 32) would soften them.
        { "logo_sorvanta12.png", 231, 30, 0, 2 },
        // 80 x 180, cut into nine slices: a copy only where none of its pixels straddles a
        // cut, or a border would take in some of the edge beside it.
        { "cell_selected.png", 20, 45, 4, 4 },   // borders pixel for pixel on a screen of scale 1
        { "cell_selected.png", 40, 90, 2, 2 },   // and of scale 2
        { "cell_selected.png", 10, 22, 8, 4 },
        { "cell_selected.png", 10, 22, 6, 2 },   // cut every 6: not at whole quarter pixels
        { "cell_selected.png", 13, 30, 3, 1 },   // cut every 3: not at whole half pixels
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.file) + " at " + juce::String (c.width) + " x " + juce::String (c.height)
                      + ", cut every " + juce::String (c.cutsEvery));
        const auto bytes = bytesOf (c.file);
        const auto source = DrawnPictures::sourceFor (bytes.data, bytes.size, c.width, c.height, c.cutsEvery);
        EXPECT_EQ (source.divisor, c.divisor);

        const auto master = juce::ImageFileFormat::loadFrom (bytes.data, (size_t) bytes.size);
        const auto expected = DrawnPictures::shrink (master, c.width, c.height);
        const auto drawn = DrawnPictures::get (bytes.data, bytes.size, std::nullopt, c.width, c.height, c.cutsEvery);
        ASSERT_EQ (drawn.getBounds(), expected.getBounds());
        const auto d = storedDifferenceOf (drawn, expected);
        if (source.divisor == 1 || source.pixels == juce::Point<int> (c.width, c.height))
        {
            // The very shrink, but for the copy's trip through a PNG file, which stores
            // colours unpremultiplied: a byte comes back up to 2 lower.
            EXPECT_LE (d.largest, 2);
        }
        else
        {
            // Shrunk twice: a drawn pixel takes in the whole of the copy's pixels it partly
            // covers, at most half a drawn pixel further. Edges soften by a fraction of a
            // level on average; the worst byte seen in these pictures is 32 off.
            EXPECT_LT (d.mean, 1.0);
            EXPECT_LE (d.largest, 64);
        }
    }
}

TEST (DrawnPictures, ShrinkingAveragesThePixelsEachTargetPixelCovers)
{
    // Two columns, black and white, to one pixel: their mean. Three to two: a third each side.
    juce::Image stripes (juce::Image::ARGB, 3, 1, true);
    stripes.setPixelAt (0, 0, juce::Colours::white);
    stripes.setPixelAt (1, 0, juce::Colours::black);
    stripes.setPixelAt (2, 0, juce::Colours::white);

    const auto one = DrawnPictures::shrink (stripes, 1, 1);
    EXPECT_NEAR (one.getPixelAt (0, 0).getRed(), 170, 1);
    const auto two = DrawnPictures::shrink (stripes, 2, 1);
    EXPECT_NEAR (two.getPixelAt (0, 0).getRed(), 170, 1);
    EXPECT_NEAR (two.getPixelAt (1, 0).getRed(), 170, 1);
    EXPECT_EQ (two.getPixelAt (1, 0).getAlpha(), 255);

    // Never made larger than its pixels.
    EXPECT_TRUE (DrawnPictures::shrink (stripes, 6, 2) == stripes);
}

TEST (DrawnPictures, AnOpaquePictureIsHeldWithoutAlphaAndDrawsAsItDidWithIt)
{
    juce::Image opaque (juce::Image::ARGB, 40, 21, true);
    for (int y = 0; y < opaque.getHeight(); ++y)
        for (int x = 0; x < opaque.getWidth(); ++x)
            opaque.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 6), (juce::uint8) (y * 12), (juce::uint8) ((x * y) % 256)));
    auto seeThrough = opaque.createCopy();
    seeThrough.setPixelAt (39, 20, juce::Colours::red.withAlpha (0.9f));

    const auto shrunk = DrawnPictures::shrink (opaque, 13, 7);
    EXPECT_EQ (shrunk.getFormat(), juce::Image::RGB);
    EXPECT_EQ (DrawnPictures::shrink (seeThrough, 13, 7).getFormat(), juce::Image::ARGB) << "one pixel not opaque: alpha kept";

    const auto panel = bytesOf ("effect_panel_hall_1.png");
    forgetEveryPicture();
    EXPECT_EQ (DrawnPictures::get (panel.data, panel.size, std::nullopt, 500, 139).getFormat(), juce::Image::RGB);
    EXPECT_EQ (DrawnPictures::heldBytesOf (panel.data), (std::size_t) (500 * 139 * 3));

    // Drawn as widgets draw pictures (at its pixels, stretched, moved by a fraction of a
    // pixel, faded, cut out of), it gives the very bytes its ARGB form gives.
    const auto withAlpha = shrunk.convertedToFormat (juce::Image::ARGB);
    const std::function<void (juce::Graphics&, const juce::Image&)> draws[] {
        [] (juce::Graphics& g, const juce::Image& i) { g.drawImageAt (i, 3, 2); },
        [] (juce::Graphics& g, const juce::Image& i) { g.drawImage (i, 1, 1, 27, 16, 0, 0, 13, 7); },
        [] (juce::Graphics& g, const juce::Image& i) { g.drawImageTransformed (i, juce::AffineTransform::scale (1.7f).translated (0.4f, 0.3f)); },
        [] (juce::Graphics& g, const juce::Image& i) { g.setOpacity (0.6f); g.drawImageAt (i, 0, 0); },
        [] (juce::Graphics& g, const juce::Image& i) { g.drawImage (i, 4, 4, 5, 3, 2, 2, 5, 3); },
    };
    for (const auto canvasFormat : { juce::Image::ARGB, juce::Image::RGB }) // an opaque window paints into RGB
        for (std::size_t n = 0; n < std::size (draws); ++n)
        {
            const auto drawnWith = [&] (const juce::Image& picture) {
                juce::Image canvas (canvasFormat, 30, 20, true);
                juce::Graphics g (canvas);
                g.fillAll (juce::Colour (0xff306090));
                draws[n] (g, picture);
                return canvas;
            };
            EXPECT_EQ (storedDifferenceOf (drawnWith (shrunk), drawnWith (withAlpha)).largest, 0)
                << "draw " << n << " into " << (canvasFormat == juce::Image::RGB ? "RGB" : "ARGB");
        }
}

// A page's pictures stayed decoded, at four times the screen's size, for as long as the
// program ran once the page had been shown: the blend pad alone held 18.7 MB.
TEST_F (MainWindowPictures, APagesPicturesAreLetGoWhenItIsHiddenAndDrawnAgainTheSameWhenShown)
{
    MainWindow window ("Sorvanta12", true);
    auto& controller = window.getNavigationController();
    const auto& pages = window.getRootComponent().getChildElements();
    const auto blenderPage = pages.at (2);
    ASSERT_EQ (blenderPage->getTitle(), "Preset Blender");

    const auto paint = [&] {
        juce::Image canvas (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
        juce::Graphics g (canvas);
        window.paintEntireComponent (g, true);
        return canvas;
    };

    controller.showElement (blenderPage);
    const auto shown = paint();
    ASSERT_EQ (decodedPictures ("blend_quadrant_").size(), 4);
    EXPECT_LT (DrawnPictures::heldBytesOf (bytesOf ("blend_quadrant_1.png").data), (std::size_t) 1080 * 1080 * 4 / 4)
        << "made at the size the pad shows it";

    controller.showElement (pages.front());
    paint();
    EXPECT_TRUE (decodedPictures ("blend_").isEmpty()) << decodedPictures ("blend_").joinIntoString (", ");

    controller.showElement (blenderPage);
    const auto again = paint();
    EXPECT_EQ (decodedPictures ("blend_quadrant_").size(), 4);
    const auto d = differenceOf (shown, again);
    EXPECT_EQ (d.mean, 0.0) << "drawn again pixel for pixel as before";
}
} // namespace shared_picture_tests
