// DrawText and TextOut: placement by the format flags, ellipsis keeping the text inside its
// rectangle, DT_CALCRECT sizes, the '&' prefix, and the background modes.
#include "DrawingTestApp.h"

#include "platform/ui/DC.h"

#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

namespace {

using testing_support::DrawingTest;
using testing_support::InkBounds;
using testing_support::MakeImage;

// Judges text drawing by the pixels it leaves: Draw renders one string on a fresh white image and
// returns the box around every pixel that is no longer white. Tests compare that box with the
// rectangle they passed in, or compare the DrawText result, which Draw leaves in m_result until
// its next call. Tests that need several DCs, other colours or whole images build their own image
// and share only m_font.
class DrawTextTest : public DrawingTest {
protected:
    void SetUp() override
    {
        // The base SetUp must run first: it creates the QApplication that fonts need.
        DrawingTest::SetUp();
        // A negative height is the character height, so a line of this font is taller than 20
        // pixels by its internal leading. If this assertion fails, the test body is not run.
        ASSERT_TRUE(m_font.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, ""));
    }

    // Draws text in rect on a white image, black on a transparent background; what the ink covers.
    QRect Draw(const char* text, CRect rect, UINT format, QSize imageSize = QSize(200, 50))
    {
        QImage image = MakeImage(imageSize.width(), imageSize.height());
        {
            // The block destroys the DC before the image is read, so painting has ended by then.
            detail::ImageDC dc(image);
            dc.SelectObject(&m_font);
            dc.SetBkMode(TRANSPARENT);
            // A length of -1 means the text ends at its null. The rectangle is Draw's own copy, so
            // nothing DrawText writes to it reaches the caller.
            m_result = dc.DrawText(text, -1, &rect, format);
        }
        return InkBounds(image);
    }

    CFont m_font;
    int m_result {};
};

// A column fitted to a text is as wide as GetTextExtent says: in a box of that width the text is
// drawn whole, not cut with an ellipsis, whatever fraction of a pixel its advance has.
TEST_F(DrawTextTest, BoxAsWideAsTheExtentHoldsTheTextWhole)
{
    CFont small;
    ASSERT_TRUE(small.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, ""));
    // The bytes above 0x7f are read in the Big5 code page set by the fixture. The two trailing
    // spaces make that text's extent wider than its ink.
    const char* const texts[] = { "row1", "Condition", "09:30:01", "Symbol", "\xa5\x78\xbf\x6e\xb9\x71(2330)  ", "a note that is long" };
    for (CFont* font : { &m_font, &small }) {
        for (const char* text : texts) {
            SCOPED_TRACE(testing::Message() << "font " << (font == &small ? "small" : "large") << ", text " << text);
            // Renders the same text in the same box, with or without the ellipsis flag. Comparing
            // whole images shows a cut that the ink's bounding box might hide.
            const auto draw = [&](UINT ellipsis) {
                QImage image = MakeImage(300, 40);
                detail::ImageDC dc(image);
                dc.SelectObject(font);
                dc.SetBkMode(TRANSPARENT);
                // The box gets no slack: an extent of 40 gives a box from 5 to 45. A layout that
                // rounds the advance differently from GetTextExtent would find the text too wide
                // and shorten it.
                CRect box(5, 5, 5 + dc.GetTextExtent(text).cx, 35);
                // DT_NOCLIP keeps clipping out of the comparison, so only an ellipsis can make the
                // two images differ.
                dc.DrawText(text, -1, &box, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | ellipsis);
                return image;
            };
            EXPECT_EQ(draw(DT_END_ELLIPSIS), draw(0)) << "the text was cut";
        }
    }
}

TEST_F(DrawTextTest, FormatFlagsPlaceTheText)
{
    const CRect rc(10, 5, 190, 45);
    // format, what must hold of the ink box (a few pixels allowed for the glyphs' side bearings)
    struct Case {
        const char* name;
        UINT format;
        // CRect's right and bottom lie one past the last pixel, while QRect's right() and bottom()
        // are the last pixel itself, hence the 1 added or subtracted in the checks below.
        std::function<bool(const QRect&)> placed;
    };
    // The centring checks compare doubled midpoints to stay in whole numbers. Ink from 70 to 130
    // gives 201 against 10 + 190 = 200, a difference of 1; the limit of 4 allows two pixels off
    // centre. The last case omits DT_SINGLELINE, so DT_VCENTER must have no effect and the ink
    // must start near the top.
    const Case cases[] = {
        { "left, top", DT_LEFT | DT_SINGLELINE, [&](const QRect& ink) { return ink.left() - rc.left <= 3 && ink.top() - rc.top <= 8; } },
        { "right", DT_RIGHT | DT_SINGLELINE, [&](const QRect& ink) { return rc.right - 1 - ink.right() <= 3; } },
        { "centred", DT_CENTER | DT_SINGLELINE, [&](const QRect& ink) { return std::abs((ink.left() + ink.right() + 1) - (rc.left + rc.right)) <= 4; } },
        { "vertically centred", DT_SINGLELINE | DT_VCENTER, [&](const QRect& ink) { return std::abs((ink.top() + ink.bottom() + 1) - (rc.top + rc.bottom)) <= 8; } },
        { "bottom", DT_SINGLELINE | DT_BOTTOM, [&](const QRect& ink) { return rc.bottom - 1 - ink.bottom() <= 8 && ink.top() > rc.top + 12; } },
        { "vertical flags need a single line", DT_VCENTER, [&](const QRect& ink) { return ink.top() - rc.top <= 8; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect ink = Draw("HHHH", rc, c.format);
        // A null box has left and top 0 and would pass the first case, since 0 - 10 <= 3, so it
        // has to stop the test here.
        ASSERT_FALSE(ink.isNull());
        EXPECT_TRUE(c.placed(ink)) << "ink from (" << ink.left() << ", " << ink.top() << ") to (" << ink.right() << ", " << ink.bottom() << ")";
        EXPECT_TRUE(QRect(rc.left, rc.top, rc.Width(), rc.Height()).contains(ink));
    }
}

TEST_F(DrawTextTest, ResultIsTheHeightOrTheOffsetToTheTextBottom)
{
    CDC measure;
    measure.SelectObject(&m_font);
    TEXTMETRIC tm {};
    ASSERT_TRUE(measure.GetTextMetrics(&tm));
    // With the top at 0, an offset from the rectangle's top equals a y coordinate, so the
    // bottom-aligned result can be compared with rc.bottom.
    const CRect rc(0, 0, 200, 50);
    Draw("Hello", rc, DT_SINGLELINE);
    EXPECT_EQ(m_result, tm.tmHeight);
    Draw("Hello", rc, DT_SINGLELINE | DT_BOTTOM);
    EXPECT_EQ(m_result, rc.bottom);
    Draw("Hello", rc, DT_SINGLELINE | DT_VCENTER);
    // Centred text starts at (50 - h) / 2 and ends h lower, at (50 + h) / 2: a height of 24 would
    // give 37. One pixel is allowed for rounding.
    EXPECT_NEAR(m_result, (rc.Height() + tm.tmHeight) / 2, 1);
}

TEST_F(DrawTextTest, EllipsisKeepsTheTextInsideItsRectangle)
{
    const CRect rc(10, 5, 70, 45);
    const char* const text = "A rather long line of text";
    // format (never clipped), whether the ink may pass the rectangle's right edge
    struct Case {
        const char* name;
        UINT format;
        bool passesRight;
    };
    // With DT_NOCLIP the first three cases leave only the ellipsis to hold the text back. The last
    // one drops both, so there the clipping must do it.
    const Case cases[] = {
        { "no ellipsis", DT_SINGLELINE | DT_NOCLIP, true },
        { "end ellipsis", DT_SINGLELINE | DT_NOCLIP | DT_END_ELLIPSIS, false },
        { "word ellipsis", DT_SINGLELINE | DT_NOCLIP | DT_WORD_ELLIPSIS | DT_VCENTER, false },
        { "clipped without ellipsis", DT_SINGLELINE, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect ink = Draw(text, rc, c.format);
        ASSERT_FALSE(ink.isNull());
        // Column 69 is the last one inside the rectangle; ink at 70 already counts as passing the
        // edge.
        EXPECT_EQ(ink.right() >= rc.right, c.passesRight) << "ink right edge " << ink.right();
        EXPECT_GE(ink.left(), rc.left);
    }
}

TEST_F(DrawTextTest, CalcRectSizesWithoutDrawing)
{
    CDC measure;
    measure.SelectObject(&m_font);
    const int lineHeight = measure.GetTextExtent("x").cy;
    // text, format (DT_CALCRECT added), the text whose extent is the expected width (null: only
    // the height is checked), the number of lines expected
    struct Case {
        const char* text;
        UINT format;
        const char* extentOf;
        int lines;
    };
    // A single '&' takes no width and "&&" measures as one, unless DT_NOPREFIX is set. "\r\n"
    // counts as one line break, and DT_SINGLELINE ignores breaks altogether.
    const Case cases[] = {
        { "Open file", DT_SINGLELINE, "Open file", 1 },
        { "&Open", DT_SINGLELINE, "Open", 1 },
        { "&Open", DT_SINGLELINE | DT_NOPREFIX, "&Open", 1 },
        { "A&&B", DT_SINGLELINE, "A&B", 1 },
        { "one\ntwo", DT_LEFT, nullptr, 2 },
        { "one\r\ntwo\nthree", DT_LEFT, nullptr, 3 },
        { "one\ntwo", DT_SINGLELINE, nullptr, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" format " << c.format);
        // A one-pixel rectangle away from the origin shows that the size is computed, not kept,
        // and that the top left corner stays put.
        CRect rc(5, 7, 6, 8);
        QImage image = MakeImage(100, 100);
        int height = 0;
        {
            detail::ImageDC dc(image);
            dc.SelectObject(&m_font);
            height = dc.DrawText(c.text, -1, &rc, c.format | DT_CALCRECT);
        }
        EXPECT_TRUE(InkBounds(image).isNull()) << "nothing drawn";
        EXPECT_EQ(rc.TopLeft(), CPoint(5, 7));
        if (c.extentOf != nullptr) {
            EXPECT_EQ(rc.Width(), measure.GetTextExtent(c.extentOf).cx);
        }
        EXPECT_EQ(rc.Height(), height);
        // The tolerance is one pixel per line, so three lines may be off by three.
        EXPECT_NEAR(height, c.lines * lineHeight, c.lines);
    }

    // Word-wrapped text keeps to the rectangle's width and grows downwards.
    CRect wrapped(0, 0, 120, 1);
    const int height = measure.DrawText("several words that cannot share one line", -1, &wrapped, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_LE(wrapped.Width(), 120);
    EXPECT_GE(height, 2 * lineHeight);
}

TEST_F(DrawTextTest, OpaqueModePaintsTheBackground)
{
    const QRgb red = qRgb(255, 0, 0);
    // Looks for the exact background colour; the text is blue, so its glyphs cannot supply it.
    const auto hasRed = [&](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == red)
                    return true;
        return false;
    };
    // background mode, whether the background colour shows
    struct Case {
        int mode;
        bool painted;
    };
    for (const Case c : { Case { OPAQUE, true }, Case { TRANSPARENT, false } }) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        QImage textOut = MakeImage(100, 40);
        QImage drawText = MakeImage(100, 40);
        for (QImage* image : { &textOut, &drawText }) {
            detail::ImageDC dc(*image);
            dc.SelectObject(&m_font);
            dc.SetBkColor(RGB(255, 0, 0));
            // SetBkMode returns the mode it replaces, and each DC here is new.
            EXPECT_EQ(dc.SetBkMode(c.mode), OPAQUE) << "OPAQUE is every DC's initial mode";
            dc.SetTextColor(RGB(0, 0, 255));
            CRect rc(0, 0, 100, 40);
            if (image == &textOut)
                dc.TextOut(5, 5, "Text");
            else
                dc.DrawText("Text", -1, &rc, DT_SINGLELINE);
        }
        EXPECT_EQ(hasRed(textOut), c.painted);
        EXPECT_EQ(hasRed(drawText), c.painted);
        // Without this check, the transparent case would also pass if TextOut drew nothing.
        EXPECT_FALSE(InkBounds(textOut).isNull());
    }
}

TEST_F(DrawTextTest, TextOutPlacesTheTopLeftCorner)
{
    QImage image = MakeImage(100, 60);
    {
        detail::ImageDC dc(image);
        dc.SelectObject(&m_font);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(30, 20, "HH");
    }
    const QRect ink = InkBounds(image);
    EXPECT_NEAR(ink.left(), 30, 3);
    EXPECT_GE(ink.top(), 20);
    EXPECT_LE(ink.top(), 20 + 8) << "cap height below the top of the cell";
}

} // namespace
