// Bitmaps from the module's resources and the image lists cut from them, including the library's
// own bitmap 1202.
#include "platform/ui/QtWidgetApp.h"

#include "platform/ui/BitmapResource.h"
#include "platform/ui/ImageList.h"
#include "resources/Bitmaps.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Loads bitmaps by resource ID and cuts them into image lists, checking image counts, transparency
// and the calls that must fail. The fixture registers a small strip bitmap for the application
// module. The tests then load a CBitmap, create a list with an image size and add the bitmap with
// a mask colour.
constexpr UINT kStripId = 9201;
// Three 4 x 2 images and a partial one of 2 columns; 'm' is the mask colour.
const char* const kStrip[] = {
    "14 2 3 1", "m c #C0C0C0", "a c #FF0000", "b c #0000FF", "ammmbbbbaaaamm", "mmmmbbbbaaaamm",
};
const BitmapResource kBitmaps[] = { { kStripId, kStrip } };

class ImageList : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::EnsureWidgetApp();
        // Being static, it is built by the first test only and lasts until the process ends, so
        // later tests do not register the same ID again.
        static const BitmapResourceRegistration registration { AfxGetAppModuleState(), kBitmaps };
    }
};

TEST_F(ImageList, CutsWholeImagesAndMasksTheMaskColour)
{
    // Columns: creation flags; whether a mask-coloured pixel stays opaque.
    struct Case {
        UINT flags;
        bool maskedOpaque;
    };
    for (const Case c : { Case { ILC_COLOR24 | ILC_MASK, false }, Case { ILC_COLOR24, true } }) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadBitmap(kStripId));
        EXPECT_EQ(bitmap.GetSize(), CSize(14, 2));
        CImageList images;
        ASSERT_TRUE(images.Create(4, 2, c.flags, 0, 1));
        EXPECT_EQ(images.Add(&bitmap, RGB(192, 192, 192)), 0);
        ASSERT_EQ(images.GetImageCount(), 3);
        // Add returns the index of the first new image. The second call appends three more after 0
        // to 2, so the valid indexes become 0 to 5 and 6 is the first to give null.
        EXPECT_EQ(images.Add(&bitmap, RGB(192, 192, 192)), 3);
        const QImage& first = *images.Image(0);
        EXPECT_EQ(first.size(), QSize(4, 2));
        EXPECT_EQ(first.pixel(0, 0), qRgb(255, 0, 0));
        // Pixel (1, 0) is an 'm' of the strip. Without ILC_MASK the colour passed to Add has no
        // effect and the pixel stays opaque.
        EXPECT_EQ(qAlpha(first.pixel(1, 0)) == 255, c.maskedOpaque);
        EXPECT_EQ(images.Image(1)->pixel(0, 1), qRgb(0, 0, 255));
        EXPECT_EQ(images.Image(6), nullptr);
    }
}

TEST_F(ImageList, RefusesWhatItCannotUse)
{
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(4242));
    CImageList notCreated;
    EXPECT_EQ(notCreated.Add(&missing, 0), -1);
    CImageList tooTall;
    ASSERT_TRUE(tooTall.Create(4, 3, ILC_MASK, 0, 1));
    CBitmap strip;
    ASSERT_TRUE(strip.LoadBitmap(kStripId));
    // A CBitmap that already holds a bitmap refuses another load.
    EXPECT_FALSE(strip.LoadBitmap(kStripId));
    // The strip is 2 pixels high and the list's images are 3, so not even one whole image can be
    // cut.
    EXPECT_EQ(tooTall.Add(&strip, 0), -1);
    EXPECT_FALSE(tooTall.Create(4, 2, ILC_MASK, 0, 1));
}

TEST_F(ImageList, GridBitmapGivesImagesOf32By16)
{
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(IDB_GRID_IMAGES));
    CImageList images;
    ASSERT_TRUE(images.Create(32, 16, ILC_COLOR24 | ILC_MASK, 0, 1));
    ASSERT_EQ(images.Add(&bitmap, RGB(192, 192, 192)), 0);
    ASSERT_EQ(images.GetImageCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(testing::Message() << "image " << i);
        const QImage& image = *images.Image(i);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(16, 8)), 255);
    }
}

} // namespace
