// Pictures are decoded once for the whole program and only when something shows them:
// widgets showing the same picture share one image, widgets that are never painted decode
// nothing, the main window decodes no picture of a page until that page is shown, and a
// picture no widget holds any more is let go.
#include "BindingAudit.h"
#include "WidgetTestSupport.h"

#include "Effects/EffectModels.h"
#include "Effects/EffectTypeInfo.h"
#include "Effects/EffectsSectionComponent.h"
#include "MainWindow.h"
#include "RootComponent.h"
#include "UI/LEDComponent.h"
#include "UI/NavigationController.h"
#include "UI/PictureCatalogue.h"
#include "UI/RenderCacheImageButton.h"
#include "UI/ResizableImageComponent.h"
#include "UI/SharedPictures.h"
#include "UI/StandardButton.h"
#include "UI/TintedImages.h"
#include "UI/VeskImageComponent.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace shared_picture_tests
{
namespace
{
struct Bytes
{
    const void* data = nullptr;
    int size = 0;
};

/** The compiled-in bytes of a catalogue picture ("a_b.png" is BinaryData::a_b_png). */
Bytes bytesOf (const char* file)
{
    Bytes b;
    b.data = BinaryData::getNamedResource (juce::String (file).replaceCharacter ('.', '_').toRawUTF8(), b.size);
    return b;
}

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

TEST (SharedPictures, WidgetsShowingOnePictureShareOneDecodedImageDecodedOnFirstPaint)
{
    widget_testing::ScopedVeskLookAndFeel lookAndFeel;
    for (const auto& c : showerCases())
    {
        SCOPED_TRACE (c.name);
        SharedPictures::forgetUnused();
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
        const auto a = first.shown(), b = second.shown();
        ASSERT_TRUE (a.isValid());
        EXPECT_TRUE (a == b) << "one decoded image, not two copies of it";
        EXPECT_TRUE (a == decodePicture (bytes.data, bytes.size));
    }
}

TEST (SharedPictures, SizesComeWithoutDecodingAndOnlyCompiledInBytesAreShared)
{
    SharedPictures::forgetUnused();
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
}

TEST (SharedPictures, ForgettingKeepsWhatWidgetsStillShow)
{
    SharedPictures::forgetUnused();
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
        SharedPictures::forgetUnused();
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
    }

    EXPECT_EQ (decodedPictures ("blend_quadrant_").size(), 4);
    EXPECT_FALSE (decodedPictures ("icon_bank_").isEmpty());
    // Only the panels of the effects in use, not the backgrounds of all of them.
    EXPECT_LE (decodedPictures ("effect_panel_").size(), 4) << decodedPictures ("effect_panel_").joinIntoString (", ");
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

        receiveParameter (EffectParameterNumbers::type (0), fxNone);
        EXPECT_TRUE (decodedPictures ("effect_panel_").isEmpty()) << decodedPictures ("effect_panel_").joinIntoString (", ");
    }

    // What the cache's timer does once pictures have lain unused for a while.
    juce::ImageCache::releaseUnusedImages();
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
} // namespace shared_picture_tests
