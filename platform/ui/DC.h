// Device contexts in the framework's shape: CDC drawing with Qt on a widget's paint, on an image or
// on nothing (measuring only); CPaintDC for WM_PAINT, CClientDC for measuring in a window.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/Font.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Geometry.h"

#include <memory>

class CWnd;
class QImage;
class QPainter;

struct HDC__;
// A DC's handle: never reused, so the handle of a DC that is gone stays stale.
using HDC = HDC__*;


// DrawText formats.
inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_CALCRECT = 0x00000400;
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
inline constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// GetDeviceCaps indexes.
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

struct TEXTMETRIC {
    LONG tmHeight {};
    LONG tmAscent {};
    LONG tmDescent {};
    LONG tmInternalLeading {};
    LONG tmExternalLeading {};
    LONG tmAveCharWidth {};
    LONG tmMaxCharWidth {};
    LONG tmWeight {};
    BYTE tmItalic {};
    BYTE tmUnderlined {};
    BYTE tmStruckOut {};
};
using LPTEXTMETRIC = TEXTMETRIC*;

namespace detail {
struct DcState;
} // namespace detail

// Texts are in the process code page. A DC copies what is selected into it, and puts its painter
// back as it found it when it goes, so the objects and the painter outlive it unchanged.
class CDC : public CObject {
public:
    // An empty DC: it measures with the application's font on the screen's resolution until
    // CreateCompatibleDC, and what it draws is discarded.
    CDC();
    ~CDC() override;

    HDC GetSafeHdc() const { return m_hDC; }
    // The live DC of a handle; null for a stale one. For the DC's own thread.
    static CDC* FromHandle(HDC dc);

    // A memory DC with the resolution of dc (the screen's without one), for measuring; FALSE when
    // this DC already has a device.
    BOOL CreateCompatibleDC(CDC* dc);

    // Each returns the object selected before (null when no wrapper holds it), or null leaving
    // the DC unchanged when the object is empty or stale.
    CFont* SelectObject(CFont* font);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CGdiObject* SelectStockObject(int index);
    CFont* GetCurrentFont() const;

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    // TRANSPARENT or OPAQUE; the previous mode, 0 for any other value.
    int SetBkMode(int mode);
    int GetBkMode() const;

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    // From the current position up to, not including, the end point, which becomes the current
    // position.
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    CPoint GetCurrentPosition() const;

    // Also makes color the background colour, as the framework's does.
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FillRect(LPCRECT rect, CBrush* brush);
    // Top and left edges in topLeft, right and bottom edges (inside the rectangle) in bottomRight.
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);

    // count in bytes, -1 for a terminated text. The height of the text; with DT_SINGLELINE and
    // DT_VCENTER or DT_BOTTOM the offset from the rectangle's top to the text's bottom. With
    // DT_CALCRECT nothing is drawn and the rectangle is resized to the text. 0 on failure.
    int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format);
    // The text's top-left corner at (x, y).
    BOOL TextOut(int x, int y, LPCTSTR text, int count);
    BOOL TextOut(int x, int y, const CString& text);

    CSize GetTextExtent(LPCTSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const;
    BOOL GetTextMetrics(LPTEXTMETRIC metrics) const;
    int GetDeviceCaps(int index) const;

    HDC m_hDC {};

protected:
    explicit CDC(std::unique_ptr<detail::DcState> state);

    std::unique_ptr<detail::DcState> m_state;
};

// The extent of count bytes of text with the DC's font; FALSE for a stale handle.
BOOL GetTextExtentPoint32(HDC dc, LPCTSTR text, int count, LPSIZE size);

// The DC of a window's WM_PAINT: draws with the painter of the paint event in progress, or on
// nothing when the window is not being painted.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
};

// A DC for measuring in a window: the window's font and resolution. Qt paints a widget only in its
// paint event, so what is drawn on a client DC is discarded.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
};

namespace detail {

// A DC that draws on an image (tests, rendering off the screen). The image must outlive it; the
// drawing is in the image once the DC is gone.
class ImageDC : public CDC {
public:
    explicit ImageDC(QImage& image);
};

} // namespace detail
