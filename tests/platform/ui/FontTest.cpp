// Fonts from LOGFONT records: the height sign rule, weight, style and face, point sizes on the
// DC's resolution, and text measured with real metrics after conversion from the code page.
#include "DrawingTestApp.h"

#include "platform/core/CodePage.h"
#include "platform/ui/DC.h"

#include <QFontMetrics>

#include <cstring>

#include <gtest/gtest.h>

namespace {

using testing_support::DrawingTest;
using testing_support::MakeImage;

class Fonts : public DrawingTest {};

BOOL MakeFont(CFont& font, int height, int weight = FW_NORMAL, LPCTSTR face = "", BYTE italic = 0, BYTE underline = 0, int width = 0)
{
    return font.CreateFont(height, width, 0, 0, weight, italic, underline, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
}

TEST_F(Fonts, NegativeHeightIsTheCharacterHeightPositiveTheCell)
{
    for (const int height : { 12, 24, 36 }) {
        SCOPED_TRACE(testing::Message() << "height " << height);
        CFont character;
        CFont cell;
        ASSERT_TRUE(MakeFont(character, -height));
        ASSERT_TRUE(MakeFont(cell, height));
        CDC dc;
        TEXTMETRIC tm {};

        dc.SelectObject(&character);
        ASSERT_TRUE(dc.GetTextMetrics(&tm));
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, height) << "the character height leaves out the leading";
        EXPECT_GT(tm.tmHeight, height);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);

        dc.SelectObject(&cell);
        ASSERT_TRUE(dc.GetTextMetrics(&tm));
        EXPECT_LE(tm.tmHeight, height) << "the cell fits the height";
        EXPECT_GE(tm.tmHeight, height - 2) << "and is the largest that does";
    }
    CFont byDefault;
    ASSERT_TRUE(MakeFont(byDefault, 0));
    CDC dc;
    dc.SelectObject(&byDefault);
    TEXTMETRIC tm {};
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_GT(tm.tmHeight, 0);
}

TEST_F(Fonts, WeightStyleAndRecordAreKept)
{
    CFont font;
    ASSERT_TRUE(MakeFont(font, 36, FW_BOLD, "DejaVu Serif", 1, 1));
    CDC dc;
    dc.SelectObject(&font);
    TEXTMETRIC tm {};
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_EQ(tm.tmItalic, 1);
    EXPECT_EQ(tm.tmUnderlined, 1);

    LOGFONT logFont;
    ASSERT_EQ(font.GetLogFont(&logFont), static_cast<int>(sizeof(LOGFONT)));
    EXPECT_EQ(logFont.lfHeight, 36) << "the record as given, not as fitted";
    EXPECT_EQ(logFont.lfWeight, FW_BOLD);
    EXPECT_STREQ(logFont.lfFaceName, "DejaVu Serif");

    CFont copy;
    ASSERT_TRUE(copy.CreateFontIndirect(&logFont));
    dc.SelectObject(&copy);
    TEXTMETRIC copied {};
    ASSERT_TRUE(dc.GetTextMetrics(&copied));
    EXPECT_EQ(copied.tmHeight, tm.tmHeight);
    EXPECT_EQ(copied.tmAveCharWidth, tm.tmAveCharWidth);
}

TEST_F(Fonts, WeightWidthAndFaceChangeTheMetrics)
{
    CFont normal;
    CFont bold;
    CFont narrow;
    CFont wide;
    CFont mono;
    ASSERT_TRUE(MakeFont(normal, -24));
    ASSERT_TRUE(MakeFont(bold, -24, FW_BOLD));
    ASSERT_TRUE(MakeFont(narrow, -24, FW_NORMAL, "", 0, 0, 6));
    ASSERT_TRUE(MakeFont(wide, -24, FW_NORMAL, "", 0, 0, 20));
    ASSERT_TRUE(MakeFont(mono, -24, FW_NORMAL, "DejaVu Sans Mono"));
    CDC dc;
    const auto width = [&](CFont& font, const char* text) {
        dc.SelectObject(&font);
        return dc.GetTextExtent(text).cx;
    };
    EXPECT_GT(width(bold, "Weight"), width(normal, "Weight"));
    EXPECT_LT(width(narrow, "Width"), width(wide, "Width"));
    // A fixed-pitch face gives every letter the same advance; the default face does not.
    EXPECT_EQ(width(mono, "iiii"), width(mono, "WWWW"));
    EXPECT_LT(width(normal, "iiii"), width(normal, "WWWW"));
}

TEST_F(Fonts, PointSizesFollowTheDcResolution)
{
    // tenths of a point, pixels per inch, character height in pixels (points × dpi / 72)
    struct Case {
        int tenths;
        int dpi;
        int pixels;
    };
    const Case cases[] = { { 120, 96, 16 }, { 120, 192, 32 }, { 90, 96, 12 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tenths << " tenths at " << c.dpi << " dpi");
        QImage image = MakeImage(4, 4, qRgb(255, 255, 255), c.dpi);
        detail::ImageDC dc(image);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), c.dpi);
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(c.tenths, "", &dc));
        LOGFONT logFont;
        font.GetLogFont(&logFont);
        EXPECT_EQ(logFont.lfHeight, -c.pixels);

        // A memory DC takes the resolution of the DC it is made compatible with, once.
        CDC memory;
        ASSERT_TRUE(memory.CreateCompatibleDC(&dc));
        EXPECT_EQ(memory.GetDeviceCaps(LOGPIXELSY), c.dpi);
        EXPECT_EQ(memory.CreateCompatibleDC(nullptr), FALSE);
    }
}

TEST_F(Fonts, LongFaceNamesAreCutAtACharacterBoundary)
{
    // Sixteen Big5 characters: 32 bytes, one more than the record holds with its terminator.
    std::string face;
    for (int i = 0; i < 16; ++i)
        face += "\xa4\xa4";
    CFont font;
    ASSERT_TRUE(MakeFont(font, -12, FW_NORMAL, face.c_str()));
    LOGFONT logFont;
    font.GetLogFont(&logFont);
    EXPECT_EQ(std::strlen(logFont.lfFaceName), 30u);
}

TEST_F(Fonts, ExtentGrowsWithHeightAndText)
{
    CDC dc;
    CSize previous;
    for (const int height : { -12, -24, -36 }) {
        SCOPED_TRACE(testing::Message() << "height " << height);
        CFont font;
        ASSERT_TRUE(MakeFont(font, height));
        dc.SelectObject(&font);
        const CSize once = dc.GetTextExtent("ABC");
        const CSize twice = dc.GetTextExtent("ABCABC");
        EXPECT_GT(once.cx, previous.cx);
        EXPECT_GT(once.cy, previous.cy);
        EXPECT_GT(twice.cx, once.cx);
        EXPECT_EQ(twice.cy, once.cy);
        EXPECT_EQ(dc.GetTextExtent("ABCABC", 3), once) << "count is in bytes";
        previous = once;
    }
    EXPECT_EQ(dc.GetTextExtent("", 0).cx, 0);
}

// The same characters in Big5 and in GBK measure alike, as their Unicode text does: the bytes
// are converted from the process code page before they are measured.
TEST_F(Fonts, ChineseTextIsMeasuredAfterConversion)
{
    // code page, the bytes of 中文 in it
    struct Case {
        unsigned codePage;
        const char* bytes;
    };
    const Case cases[] = { { CP_BIG5, "\xa4\xa4\xa4\xe5" }, { CP_GBK, "\xd6\xd0\xce\xc4" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage);
        ASSERT_TRUE(SetProcessCodePage(c.codePage));
        CFont font;
        ASSERT_TRUE(MakeFont(font, -20));
        CDC dc;
        dc.SelectObject(&font);
        const int expected = QFontMetrics(*detail::FontOf(font)).horizontalAdvance(QString::fromUtf8("中文"));
        EXPECT_EQ(dc.GetTextExtent(c.bytes).cx, expected);
        EXPECT_LT(dc.GetTextExtent(c.bytes, 2).cx, expected) << "one character of two";
    }
}

} // namespace
