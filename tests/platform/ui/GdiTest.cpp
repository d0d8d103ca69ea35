// Drawing-object handles and DC selection: stale handles, stock objects, wrappers, what
// SelectObject hands back, and a paint DC drawing with the paint event's painter.
#include "DrawingTestApp.h"

#include "platform/ui/DC.h"
#include "platform/ui/Wnd.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using testing_support::DrawingTest;
using testing_support::MakeImage;

// Adds nothing to DrawingTest, whose SetUp makes the QApplication before any test creates a font
// or a window.
class GdiObjects : public DrawingTest {};

TEST_F(GdiObjects, DeletedHandlesStayStale)
{
    HGDIOBJ pen = nullptr;
    {
        CPen scoped(PS_SOLID, 1, RGB(1, 2, 3));
        // The raw handle is copied out because the wrapper is gone when the checks after the block
        // use it.
        pen = scoped.m_hObject;
        EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
        EXPECT_EQ(CPen::FromHandle(static_cast<HPEN>(pen)), &scoped);
    }
    // The wrapper deleted its object; a later object may take the slot but never the handle.
    EXPECT_EQ(GetObjectType(pen), 0u);
    // Created right after the deletion to give the freed slot a chance of being reused. If the old
    // value then matched the brush, GetObjectType would report a brush instead of 0.
    CBrush reuse(RGB(4, 5, 6));
    EXPECT_NE(reuse.m_hObject, pen);
    EXPECT_EQ(GetObjectType(pen), 0u);
    EXPECT_EQ(DeleteObject(pen), FALSE);
    EXPECT_EQ(CGdiObject::FromHandle(pen), nullptr);

    CFont font;
    ASSERT_TRUE(font.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, ""));
    const HFONT handle = font;
    EXPECT_EQ(font.CreateFont(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, ""), FALSE) << "a font holding a handle is not re-created";
    ASSERT_NE(detail::FontOf(handle), nullptr);
    // Still 20, so the refused CreateFont left the first font in place.
    EXPECT_EQ(detail::FontOf(handle)->pixelSize(), 20);
    // Deletes the font behind the wrapper's back. The wrapper keeps the handle value, so its later
    // calls must fail through the handle lookup, not through a null check.
    EXPECT_EQ(DeleteObject(handle), TRUE);
    EXPECT_EQ(detail::FontOf(handle), nullptr);
    LOGFONT logFont;
    EXPECT_EQ(font.GetLogFont(&logFont), 0) << "the wrapper still names the deleted handle";
    EXPECT_EQ(font.DeleteObject(), FALSE);
}

TEST_F(GdiObjects, StockObjectsOutliveDeletion)
{
    const HGDIOBJ black = GetStockObject(BLACK_PEN);
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(GetStockObject(BLACK_PEN), black);
    // Deleting a stock object reports success but leaves it alive.
    EXPECT_EQ(DeleteObject(black), TRUE);
    EXPECT_EQ(GetObjectType(black), OBJ_PEN);
    {
        // The wrapper's destructor runs at the end of the block and must not take the shared pen
        // with it.
        CPen wrapper;
        ASSERT_TRUE(wrapper.CreateStockObject(BLACK_PEN));
    }
    EXPECT_EQ(GetObjectType(black), OBJ_PEN);
    EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), OBJ_FONT);
    EXPECT_EQ(GetStockObject(12345), nullptr);
}

TEST_F(GdiObjects, OneWrapperPerHandle)
{
    CBrush owner(RGB(9, 9, 9));
    CBrush other;
    EXPECT_EQ(other.Attach(owner.m_hObject), FALSE) << "a handle already held";
    // Detach clears the wrapper and leaves the handle without one, which is what lets the second
    // Attach succeed where the first was refused.
    const HGDIOBJ handle = owner.Detach();
    EXPECT_EQ(owner.m_hObject, nullptr);
    EXPECT_EQ(GetObjectType(handle), OBJ_BRUSH) << "detaching does not delete";
    EXPECT_EQ(CGdiObject::FromHandle(handle), nullptr);
    ASSERT_EQ(other.Attach(handle), TRUE);
    EXPECT_EQ(CBrush::FromHandle(static_cast<HBRUSH>(handle)), &other);
    EXPECT_EQ(CPen::FromHandle(static_cast<HPEN>(handle)), nullptr) << "a brush is no pen";
}

TEST_F(GdiObjects, SelectObjectHandsBackThePrevious)
{
    QImage image = MakeImage(40, 10);
    // The fonts and pens are declared before the DC, so they outlive it and are never destroyed
    // while selected.
    CFont small;
    CFont large;
    ASSERT_TRUE(small.CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, ""));
    ASSERT_TRUE(large.CreateFont(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, ""));
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen stale(PS_SOLID, 1, RGB(0, 255, 0));
    stale.DeleteObject();
    {
        detail::ImageDC dc(image);
        const CSize initial = dc.GetTextExtent("Wide text");
        CFont* const initialFont = dc.GetCurrentFont();
        ASSERT_NE(initialFont, nullptr);

        EXPECT_EQ(dc.SelectObject(&small), initialFont);
        EXPECT_EQ(dc.SelectObject(&large), &small);
        EXPECT_EQ(dc.GetCurrentFont(), &large);
        EXPECT_GT(dc.GetTextExtent("Wide text").cy, initial.cy);
        // The cast chooses the font overload, as a bare nullptr would fit other pointer overloads
        // too.
        EXPECT_EQ(dc.SelectObject(static_cast<CFont*>(nullptr)), nullptr);
        EXPECT_EQ(dc.GetCurrentFont(), &large) << "a refused selection changes nothing";
        EXPECT_EQ(dc.SelectObject(initialFont), &large);
        // Equal extents show that the first font is really in use again, not just named as
        // current.
        EXPECT_EQ(dc.GetTextExtent("Wide text"), initial);

        EXPECT_EQ(dc.SelectObject(&red), CPen::FromHandle(static_cast<HPEN>(GetStockObject(BLACK_PEN))));
        // Selecting a deleted pen returns null and keeps the red one, which the line drawn next
        // and the SelectStockObject result both confirm.
        EXPECT_EQ(dc.SelectObject(&stale), nullptr);
        dc.MoveTo(0, 5);
        dc.LineTo(40, 5);
        EXPECT_EQ(dc.SelectStockObject(NULL_PEN), &red);
    }
    EXPECT_EQ(image.pixel(20, 5), qRgb(255, 0, 0)) << "the stale pen left the red pen selected";
}

TEST_F(GdiObjects, ObjectsDeletedWhileSelectedLeaveTheDcDrawing)
{
    QImage image = MakeImage(20, 4);
    {
        detail::ImageDC dc(image);
        CPen blue(PS_SOLID, 1, RGB(0, 0, 255));
        dc.SelectObject(&blue);
        // The handle goes stale here, yet the DC must go on drawing with the pen it selected.
        blue.DeleteObject();
        dc.MoveTo(0, 1);
        dc.LineTo(20, 1);
    }
    EXPECT_EQ(image.pixel(10, 1), qRgb(0, 0, 255));
}

// A window with a paint in progress: a paint DC draws with the event's painter and leaves the
// painter's state as it was; outside the paint it draws nothing.
TEST_F(GdiObjects, PaintDcUsesTheActivePainterAndRestoresIt)
{
    CWnd wnd;
    // A message-only window is enough, since the test starts and ends the paint by hand.
    ASSERT_TRUE(wnd.CreateEx(0, "Test", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr));
    QImage image = MakeImage(20, 20);
    {
        QPainter painter(&image);
        // A width of 5 and a pixel size of 13 differ from what the paint DC selects, so state it
        // failed to restore would show.
        const QPen before(QColor(1, 2, 3), 5);
        QFont fontBefore;
        fontBefore.setPixelSize(13);
        painter.setPen(before);
        painter.setFont(fontBefore);
        // Registers the painter for this window, which is how CPaintDC finds it. EndPaint has to
        // come before the painter is destroyed, or the window would still name a dead painter.
        detail::BeginPaint(wnd.m_hWnd, painter);
        EXPECT_EQ(detail::ActivePainter(wnd.m_hWnd), &painter);
        {
            CPaintDC dc(&wnd);
            // The pen and font are declared after the DC, so they are destroyed first, while still
            // selected. The DC must restore the painter even so.
            CPen green(PS_SOLID, 1, RGB(0, 255, 0));
            CFont big;
            ASSERT_TRUE(big.CreateFont(-40, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, ""));
            dc.SelectObject(&green);
            dc.SelectObject(&big);
            dc.TextOut(0, 0, "x");
            // The line is drawn after the text, so the pixel checked at (10, 3) is green whatever
            // the glyph covered.
            dc.MoveTo(0, 3);
            dc.LineTo(20, 3);
        }
        EXPECT_EQ(painter.pen(), before);
        EXPECT_EQ(painter.font().pixelSize(), 13);
        detail::EndPaint(wnd.m_hWnd);
        EXPECT_EQ(detail::ActivePainter(wnd.m_hWnd), nullptr);
    }
    EXPECT_EQ(image.pixel(10, 3), qRgb(0, 255, 0));

    QImage untouched = image.copy();
    {
        // No painter is active now, so the fill must neither reach the earlier image nor fail.
        CPaintDC dc(&wnd);
        dc.FillSolidRect(0, 0, 20, 20, RGB(255, 0, 0));
    }
    EXPECT_EQ(image, untouched);
    wnd.DestroyWindow();
}

// Paints a frame in its WM_PAINT, as the history dialog paints its etched frame.
class FramedWnd : public CWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_PAINT)
            return CWnd::WindowProc(message, wParam, lParam);
        // Constructed inside WM_PAINT because a paint DC draws only while the event's painter is
        // active.
        CPaintDC dc(this);
        CPen pen(PS_SOLID, 1, RGB(0x95, 0x95, 0x95));
        // The pen is destroyed before the DC, so the old pen is selected again before returning.
        CPen* const old = dc.SelectObject(&pen);
        // LineTo moves the current position, so the two calls join at (2, 2): up the left side,
        // then along the top.
        dc.MoveTo(2, 30);
        dc.LineTo(2, 2);
        dc.LineTo(40, 2);
        dc.SelectObject(old);
        return 0;
    }
};

TEST_F(GdiObjects, WindowsPaintThroughTheirPaintEvent)
{
    FramedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "Framed", "", WS_POPUP, 0, 0, 60, 40, nullptr, nullptr));
    QWidget* const widget = detail::WidgetOf(wnd.m_hWnd);
    ASSERT_NE(widget, nullptr);
    // grab renders the widget through its paint event without showing it. The first two pixels
    // checked lie on the left and top lines, and (20, 10) lies off both.
    const QImage image = widget->grab().toImage();
    EXPECT_EQ(image.pixel(2, 10), qRgb(0x95, 0x95, 0x95));
    EXPECT_EQ(image.pixel(20, 2), qRgb(0x95, 0x95, 0x95));
    EXPECT_NE(image.pixel(20, 10), qRgb(0x95, 0x95, 0x95));
    wnd.DestroyWindow();
}

// A client DC measures with the window's font, and without a window with the application's.
TEST_F(GdiObjects, ClientDcMeasuresWithTheWindowFont)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 100, 30, nullptr, nullptr));
    CFont big;
    ASSERT_TRUE(big.CreateFont(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, ""));
    // The message carries the font's handle, not the wrapper, so the CFont must stay alive while
    // the window uses it.
    wnd.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(big)), TRUE);
    CDC reference;
    // Measured before any font is selected, so this is the application's font. The assertion below
    // makes sure the two sizes differ; otherwise the later comparisons would prove nothing.
    const CSize appFont = reference.GetTextExtent("Measured");
    reference.SelectObject(&big);
    const CSize bigFont = reference.GetTextExtent("Measured");
    ASSERT_NE(appFont, bigFont);
    {
        CClientDC dc(&wnd);
        EXPECT_EQ(dc.GetTextExtent("Measured"), bigFont);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), detail::WidgetOf(wnd.m_hWnd)->logicalDpiY());
    }
    CClientDC screen(nullptr);
    EXPECT_EQ(screen.GetTextExtent("Measured"), appFont);
    wnd.DestroyWindow();
}

TEST_F(GdiObjects, DcHandlesMeasureAndGoStale)
{
    HDC handle = nullptr;
    CSize direct;
    {
        CDC dc;
        handle = dc.GetSafeHdc();
        EXPECT_EQ(CDC::FromHandle(handle), &dc);
        direct = dc.GetTextExtent("measure me");
        SIZE size {};
        // The length is the text's 10 bytes, so the handle-based call must agree with the method
        // that measured the whole string.
        ASSERT_TRUE(GetTextExtentPoint32(handle, "measure me", 10, &size));
        EXPECT_EQ(CSize(size), direct);
    }
    EXPECT_GT(direct.cx, 0);
    SIZE size {};
    // The DC was destroyed with the block, so its handle must be refused, not measured with
    // leftover state.
    EXPECT_EQ(GetTextExtentPoint32(handle, "measure me", 10, &size), FALSE);
    EXPECT_EQ(CDC::FromHandle(handle), nullptr);
}

} // namespace
