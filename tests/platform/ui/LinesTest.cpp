// Lines and rectangles at exact pixels: the framework's lines stop one pixel short of their end
// point, and its 3-D rectangle gives two corners to the bottom-right colour.
#include "DrawingTestApp.h"

#include "platform/ui/DC.h"

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using testing_support::DrawingTest;
using testing_support::MakeImage;

constexpr QRgb kBackground = qRgb(10, 20, 30);

QRgb ToRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Compares every pixel of the image with the colour expected there.
void ExpectPixels(const QImage& image, const std::function<QRgb(int, int)>& expected)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), expected(x, y)) << "pixel (" << x << ", " << y << ")";
    }
}

class Lines : public DrawingTest {};

// The history dialog's etched frame: grey from the bottom-left corner up and along the top, white
// down the right side and back along the bottom.
TEST_F(Lines, EtchedFrameIsExact)
{
    const COLORREF grey = RGB(0x95, 0x95, 0x95);
    const COLORREF white = RGB(255, 255, 255);
    const CRect rc(3, 2, 12, 9);
    QImage image = MakeImage(16, 12, kBackground);
    {
        detail::ImageDC dc(image);
        CPen greyPen(PS_SOLID, 1, grey);
        CPen whitePen(PS_SOLID, 1, white);
        CPen* const old = dc.SelectObject(&greyPen);
        dc.MoveTo(rc.left, rc.bottom);
        dc.LineTo(rc.left, rc.top);
        dc.LineTo(rc.right, rc.top);
        dc.SelectObject(&whitePen);
        dc.LineTo(rc.right, rc.bottom);
        dc.LineTo(rc.left, rc.bottom);
        dc.SelectObject(old);
        EXPECT_EQ(dc.GetCurrentPosition(), CPoint(rc.left, rc.bottom));
    }
    // Each segment covers its start and stops before its end, so each corner belongs to the
    // segment that leaves it.
    ExpectPixels(image, [&](int x, int y) {
        if (x == rc.left && y > rc.top && y <= rc.bottom)
            return ToRgb(grey);
        if (y == rc.top && x >= rc.left && x < rc.right)
            return ToRgb(grey);
        if (x == rc.right && y >= rc.top && y < rc.bottom)
            return ToRgb(white);
        if (y == rc.bottom && x > rc.left && x <= rc.right)
            return ToRgb(white);
        return kBackground;
    });
}

TEST_F(Lines, EveryDirectionStopsBeforeItsEnd)
{
    // from, to, the pixels the line colours: those nearest the ideal line, the end point left out
        // (no case passes midway between two pixels, where conventions differ).
    struct Case {
        CPoint from;
        CPoint to;
        std::vector<std::pair<int, int>> pixels;
    };
    const Case cases[] = {
        { { 2, 1 }, { 6, 1 }, { { 2, 1 }, { 3, 1 }, { 4, 1 }, { 5, 1 } } },
        { { 6, 1 }, { 2, 1 }, { { 6, 1 }, { 5, 1 }, { 4, 1 }, { 3, 1 } } },
        { { 1, 5 }, { 1, 2 }, { { 1, 5 }, { 1, 4 }, { 1, 3 } } },
        { { 0, 0 }, { 4, 4 }, { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 } } },
        { { 4, 0 }, { 0, 4 }, { { 4, 0 }, { 3, 1 }, { 2, 2 }, { 1, 3 } } },
        { { 0, 0 }, { 5, 2 }, { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 1 }, { 4, 2 } } },
        { { 3, 3 }, { 3, 3 }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line (" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y << ")");
        QImage image = MakeImage(8, 8, kBackground);
        {
            detail::ImageDC dc(image);
            CPen pen(PS_SOLID, 0, RGB(255, 0, 0));
            dc.SelectObject(&pen);
            dc.MoveTo(c.from);
            dc.LineTo(c.to);
        }
        const std::set<std::pair<int, int>> lit(c.pixels.begin(), c.pixels.end());
        ExpectPixels(image, [&](int x, int y) { return lit.count({ x, y }) != 0 ? qRgb(255, 0, 0) : kBackground; });
    }
}

TEST_F(Lines, NullPenOnlyMoves)
{
    QImage image = MakeImage(8, 8, kBackground);
    {
        detail::ImageDC dc(image);
        dc.SelectStockObject(NULL_PEN);
        dc.MoveTo(0, 0);
        EXPECT_TRUE(dc.LineTo(7, 7));
        EXPECT_EQ(dc.GetCurrentPosition(), CPoint(7, 7));
    }
    ExpectPixels(image, [](int, int) { return kBackground; });
}

class Rects : public DrawingTest {};

TEST_F(Rects, FillsAndThreeDFramesAreExact)
{
    const COLORREF light = RGB(200, 200, 200);
    const COLORREF dark = RGB(50, 50, 50);
    // what is drawn, then the colour expected at each pixel (the rules of the framework's
    // FillSolidRect, FillRect and its four-strip Draw3dRect).
    struct Case {
        const char* name;
        std::function<void(CDC&)> draw;
        std::function<QRgb(int, int)> expected;
    };
    const Case cases[] = {
        { "solid fill", [](CDC& dc) { dc.FillSolidRect(CRect(2, 3, 6, 5), RGB(0, 0, 255)); },
          [](int x, int y) { return x >= 2 && x < 6 && y >= 3 && y < 5 ? qRgb(0, 0, 255) : kBackground; } },
        { "inverted fill", [](CDC& dc) { dc.FillSolidRect(6, 5, -4, -2, RGB(0, 0, 255)); },
          [](int x, int y) { return x >= 2 && x < 6 && y >= 3 && y < 5 ? qRgb(0, 0, 255) : kBackground; } },
        { "brush fill", [](CDC& dc) { CBrush brush(RGB(0, 128, 0)); dc.FillRect(CRect(1, 1, 3, 9), &brush); },
          [](int x, int y) { return x >= 1 && x < 3 && y >= 1 && y < 9 ? qRgb(0, 128, 0) : kBackground; } },
        { "null brush", [](CDC& dc) { dc.FillRect(CRect(0, 0, 10, 10), CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)))); },
          [](int, int) { return kBackground; } },
        { "3-D frame", [&](CDC& dc) { dc.Draw3dRect(CRect(2, 2, 10, 8), light, dark); },
          [&](int x, int y) {
              if ((x == 9 && y >= 2 && y < 8) || (y == 7 && x >= 2 && x < 10))
                  return ToRgb(dark);
              if ((y == 2 && x >= 2 && x < 9) || (x == 2 && y >= 2 && y < 7))
                  return ToRgb(light);
              return kBackground;
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = MakeImage(12, 10, kBackground);
        {
            detail::ImageDC dc(image);
            c.draw(dc);
        }
        ExpectPixels(image, c.expected);
    }
}

TEST_F(Rects, SolidFillSetsTheBackgroundColour)
{
    QImage image = MakeImage(4, 4);
    detail::ImageDC dc(image);
    dc.SetBkColor(RGB(1, 1, 1));
    dc.FillSolidRect(0, 0, 2, 2, RGB(7, 8, 9));
    EXPECT_EQ(dc.GetBkColor(), RGB(7, 8, 9));
    dc.Draw3dRect(0, 0, 4, 4, RGB(1, 2, 3), RGB(4, 5, 6));
    EXPECT_EQ(dc.GetBkColor(), RGB(4, 5, 6));
}

} // namespace
