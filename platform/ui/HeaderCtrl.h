// CHeaderCtrl ("SysHeader32"): the column header of a report-view list, a window of its own that
// a wrapper can subclass. Its clicks reach its parent as HDN_ITEMCLICK notifications.
#pragma once

#include "platform/ui/Wnd.h"

#include <string>

struct HBITMAP__;
using HBITMAP = HBITMAP__*;

// Header messages.
inline constexpr UINT HDM_FIRST = 0x1200;
inline constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
inline constexpr UINT HDM_GETITEMA = HDM_FIRST + 3;
inline constexpr UINT HDM_SETITEMA = HDM_FIRST + 4;
inline constexpr UINT HDM_GETITEMRECT = HDM_FIRST + 7;
inline constexpr UINT HDM_GETITEM = HDM_GETITEMA;
inline constexpr UINT HDM_SETITEM = HDM_SETITEMA;

// Header notifications (NMHDR::code).
inline constexpr UINT HDN_FIRST = 0U - 300U;
inline constexpr UINT HDN_ITEMCLICKA = HDN_FIRST - 2;
inline constexpr UINT HDN_ITEMCLICKW = HDN_FIRST - 22;
inline constexpr UINT HDN_ITEMCLICK = HDN_ITEMCLICKA;

// HDITEM::mask.
inline constexpr UINT HDI_WIDTH = 0x0001;
inline constexpr UINT HDI_HEIGHT = HDI_WIDTH;
inline constexpr UINT HDI_TEXT = 0x0002;
inline constexpr UINT HDI_FORMAT = 0x0004;
inline constexpr UINT HDI_LPARAM = 0x0008;

// HDITEM::fmt: alignment in the low bits, then what the item shows.
inline constexpr int HDF_LEFT = 0x0000;
inline constexpr int HDF_RIGHT = 0x0001;
inline constexpr int HDF_CENTER = 0x0002;
inline constexpr int HDF_JUSTIFYMASK = 0x0003;
inline constexpr int HDF_SORTDOWN = 0x0200;
inline constexpr int HDF_SORTUP = 0x0400;
inline constexpr int HDF_STRING = 0x4000;

struct HDITEM {
    UINT mask {};
    int cxy {};
    // In the process code page. HDM_GETITEM fills at most cchTextMax bytes with the terminator.
    LPSTR pszText {};
    HBITMAP hbm {};
    int cchTextMax {};
    int fmt {};
    LPARAM lParam {};
    int iImage {};
    int iOrder {};
};
using HDITEMA = HDITEM;
using LPHDITEM = HDITEM*;

// What HDN_ITEMCLICK carries: the column and the mouse button (0 left, 1 right, 2 middle).
struct NMHEADER {
    NMHDR hdr;
    int iItem {};
    int iButton {};
    HDITEM* pitem {};
};
using NMHEADERA = NMHEADER;
using LPNMHEADER = NMHEADER*;

namespace detail {
// The item-model role under which a list's model keeps each column's HDITEM format (alignment,
// HDF_STRING, the sort arrow) for the header that shows the model's columns.
inline constexpr int kHeaderFormatRole = 0x0100 + 0x48;
// Copies text into a caller's buffer of capacity bytes with the terminator, cut at a character
// boundary of the process code page; the bytes copied (0 without a buffer).
int CopyTextOut(const std::string& text, char* out, int capacity);
} // namespace detail

class CHeaderCtrl : public CWnd {
public:
    // The number of columns; 0 for a header without a list behind it.
    int GetItemCount() const;
    // FALSE for a column that is not there.
    BOOL GetItem(int index, HDITEM* item) const;
    BOOL SetItem(int index, HDITEM* item);
    // The column's rectangle in the header's client coordinates.
    BOOL GetItemRect(int index, LPRECT rect) const;
};
