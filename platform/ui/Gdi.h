// Drawing objects in the framework's shape: colours, pen and brush handles in the process's object
// table (a deleted object's handle stays stale), CGdiObject with its stock objects, CPen, CBrush.
#pragma once

#include "platform/core/Object.h"
#include "platform/ui/WidgetBridge.h"
#include "platform/ui/WinMessages.h"

// As in Win32 every object handle converts to HGDIOBJ; the kinds stay apart through their tags.
using HGDIOBJ = void*;
struct HPEN__;
using HPEN = HPEN__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;

// 0x00bbggrr, as Win32 lays a colour out.
using COLORREF = DWORD;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;

inline constexpr int BS_SOLID = 0;
inline constexpr int BS_NULL = 1;

// GetStockObject indexes.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int DEFAULT_GUI_FONT = 17;

// GetObjectType results.
inline constexpr DWORD OBJ_PEN = 1;
inline constexpr DWORD OBJ_BRUSH = 2;
inline constexpr DWORD OBJ_FONT = 6;

// A stock object's handle, the same for the whole process; null for an unknown index (and for
// the font before a Qt GUI application exists).
HGDIOBJ GetStockObject(int index);
// FALSE for a null or stale handle. A stock object is never deleted (TRUE, as in Win32).
BOOL DeleteObject(HGDIOBJ object);
// OBJ_PEN, OBJ_BRUSH or OBJ_FONT; 0 for a null or stale handle.
DWORD GetObjectType(HGDIOBJ object);

// The wrapper of one handle. Destroying the wrapper deletes the object it holds.
class CGdiObject : public CObject {
public:
    CGdiObject();
    ~CGdiObject() override;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return GetSafeHandle(); } // NOLINT(google-explicit-constructor): as the framework's

    // Takes over a live handle; FALSE when this wrapper already holds one or the handle is stale.
    BOOL Attach(HGDIOBJ object);
    // Gives the handle up without deleting it; the caller deletes it.
    HGDIOBJ Detach();
    BOOL DeleteObject();
    BOOL CreateStockObject(int index);
    DWORD GetObjectType() const { return ::GetObjectType(m_hObject); }

    // The wrapper that holds the handle (a stock object's process-wide wrapper included); null
    // when no wrapper holds it or the handle is stale.
    static CGdiObject* FromHandle(HGDIOBJ object);

    HGDIOBJ m_hObject {};
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // The object stays empty when creation fails.
    CPen(int style, int width, COLORREF color);

    // style: PS_SOLID, the dashed and dotted styles, PS_NULL; width in pixels (0 draws one pixel).
    BOOL CreatePen(int style, int width, COLORREF color);
    operator HPEN() const { return static_cast<HPEN>(GetSafeHandle()); } // NOLINT(google-explicit-constructor)
    static CPen* FromHandle(HPEN pen);
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color);

    BOOL CreateSolidBrush(COLORREF color);
    operator HBRUSH() const { return static_cast<HBRUSH>(GetSafeHandle()); } // NOLINT(google-explicit-constructor)
    static CBrush* FromHandle(HBRUSH brush);
};
