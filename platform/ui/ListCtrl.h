// CListCtrl ("SysListView32"): a report-view list of rows with texts per column, item data and
// states (selection, focus, a state image such as a check box), and its header window. The
// members send the class's LVM_ messages, so a wrapper bound to a template's list sees its state.
#pragma once

#include "platform/ui/ControlStyles.h"
#include "platform/ui/HeaderCtrl.h"
#include "platform/ui/Wnd.h"

class CImageList;

// List view messages.
inline constexpr UINT LVM_FIRST = 0x1000;
inline constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
inline constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
inline constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
inline constexpr UINT LVM_GETITEMA = LVM_FIRST + 5;
inline constexpr UINT LVM_SETITEMA = LVM_FIRST + 6;
inline constexpr UINT LVM_INSERTITEMA = LVM_FIRST + 7;
inline constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
inline constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
inline constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
inline constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
inline constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
inline constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
inline constexpr UINT LVM_GETCOLUMNA = LVM_FIRST + 25;
inline constexpr UINT LVM_SETCOLUMNA = LVM_FIRST + 26;
inline constexpr UINT LVM_INSERTCOLUMNA = LVM_FIRST + 27;
inline constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
inline constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
inline constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
inline constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
inline constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
inline constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
inline constexpr UINT LVM_GETITEMTEXTA = LVM_FIRST + 45;
inline constexpr UINT LVM_SETITEMTEXTA = LVM_FIRST + 46;
inline constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;
inline constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
inline constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
inline constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
inline constexpr UINT LVM_GETSUBITEMRECT = LVM_FIRST + 56;
inline constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;

// Redrawing on or off (wParam), as for any window.
inline constexpr UINT WM_SETREDRAW = 0x000B;
// A window's style changed: wParam GWL_STYLE, lParam the STYLESTRUCT.
inline constexpr UINT WM_STYLECHANGED = 0x007D;
inline constexpr int GWL_STYLE = -16;
struct STYLESTRUCT {
    DWORD styleOld {};
    DWORD styleNew {};
};

// Common control notifications (NMHDR::code) and those of the list view.
inline constexpr UINT NM_FIRST = 0U;
inline constexpr UINT NM_CLICK = NM_FIRST - 2;
inline constexpr UINT NM_DBLCLK = NM_FIRST - 3;
inline constexpr UINT NM_RCLICK = NM_FIRST - 5;
inline constexpr UINT LVN_FIRST = 0U - 100U;
inline constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
inline constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
inline constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2;
inline constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3;
inline constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;

// LVITEM::mask and the item states.
inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
// State image i of the state image list shows at a row's left; 0 shows none. For check boxes
// image 1 is unchecked and 2 checked.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }

// LVM_GETNEXTITEM flags.
inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;

// LVCOLUMN::mask and fmt.
inline constexpr UINT LVCF_FMT = 0x0001;
inline constexpr UINT LVCF_WIDTH = 0x0002;
inline constexpr UINT LVCF_TEXT = 0x0004;
inline constexpr UINT LVCF_SUBITEM = 0x0008;
inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;
inline constexpr int LVCFMT_JUSTIFYMASK = 0x0003;

// SetColumnWidth's widths that size a column to its content, or to content and header text.
inline constexpr int LVSCW_AUTOSIZE = -1;
inline constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

// Image lists of the list (SetImageList); the list does not own them.
inline constexpr int LVSIL_NORMAL = 0;
inline constexpr int LVSIL_SMALL = 1;
inline constexpr int LVSIL_STATE = 2;

// Hit-test results.
inline constexpr UINT LVHT_NOWHERE = 0x0001;
inline constexpr UINT LVHT_ONITEMICON = 0x0002;
inline constexpr UINT LVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
inline constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;

// GetItemRect / GetSubItemRect parts.
inline constexpr int LVIR_BOUNDS = 0;
inline constexpr int LVIR_ICON = 1;
inline constexpr int LVIR_LABEL = 2;

// Key flags of NMITEMACTIVATE::uKeyFlags.
inline constexpr UINT LVKF_ALT = 0x0001;
inline constexpr UINT LVKF_CONTROL = 0x0002;
inline constexpr UINT LVKF_SHIFT = 0x0004;

struct LVITEM {
    UINT mask {};
    int iItem {};
    int iSubItem {};
    UINT state {};
    UINT stateMask {};
    // In the process code page; reads fill at most cchTextMax bytes with the terminator.
    LPSTR pszText {};
    int cchTextMax {};
    int iImage {};
    LPARAM lParam {};
    int iIndent {};
};
using LVITEMA = LVITEM;

struct LVCOLUMN {
    UINT mask {};
    int fmt {};
    int cx {};
    LPSTR pszText {};
    int cchTextMax {};
    int iSubItem {};
    int iImage {};
    int iOrder {};
};
using LVCOLUMNA = LVCOLUMN;

// pt in the list's client coordinates (the header included, as its client area is).
struct LVHITTESTINFO {
    POINT pt;
    UINT flags {};
    int iItem { -1 };
    int iSubItem {};
};

// LVN_INSERTITEM, LVN_DELETEITEM, LVN_DELETEALLITEMS (iItem -1), LVN_ITEMCHANGED.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem { -1 };
    int iSubItem {};
    UINT uNewState {};
    UINT uOldState {};
    UINT uChanged {};
    POINT ptAction;
    LPARAM lParam {};
};
using LPNMLISTVIEW = NMLISTVIEW*;

// NM_CLICK, NM_DBLCLK, NM_RCLICK: iItem -1 off the rows; ptAction in client coordinates.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem { -1 };
    int iSubItem {};
    UINT uNewState {};
    UINT uOldState {};
    UINT uChanged {};
    POINT ptAction;
    LPARAM lParam {};
    UINT uKeyFlags {};
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);

class CListCtrl : public CWnd {
public:
    // A child list of parent; style: WS_ and LVS_ bits (WS_CHILD is added).
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Columns. InsertColumn returns the new column's index or -1. Widths: pixels, or
    // LVSCW_AUTOSIZE (the widest cell) or LVSCW_AUTOSIZE_USEHEADER (the wider of that and the
    // header text; the last column also fills what the others leave of the list's width); -1 at
    // InsertColumn fits the header text.
    int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int column);
    BOOL SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    BOOL GetColumn(int column, LVCOLUMN* info) const;
    BOOL SetColumn(int column, const LVCOLUMN* info);

    // Rows. InsertItem returns the new row's index (a row past the end is appended) or -1, and
    // the parent gets LVN_INSERTITEM. DeleteItem sends LVN_DELETEITEM; DeleteAllItems sends
    // LVN_DELETEALLITEMS and, unless the parent answers non-zero, LVN_DELETEITEM for each row.
    int InsertItem(int row, LPCTSTR text);
    int InsertItem(const LVITEM* item);
    BOOL DeleteItem(int row);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL GetItem(LVITEM* item) const;
    BOOL SetItem(const LVITEM* item);
    BOOL SetItemText(int row, int column, LPCTSTR text);
    CString GetItemText(int row, int column) const;
    BOOL SetItemData(int row, DWORD_PTR data);
    DWORD_PTR GetItemData(int row) const;

    // States: LVIS_SELECTED, LVIS_FOCUSED and the state image; row -1 applies to every row.
    // A change sends LVN_ITEMCHANGED per row changed.
    BOOL SetItemState(int row, UINT state, UINT mask);
    UINT GetItemState(int row, UINT mask) const;
    UINT GetSelectedCount() const;
    // The selected rows from the top: a position (null when none is selected) and each row in turn.
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& position) const;
    // The next row after start (-1: from the top) with the LVNI_ flags' states; -1 when none.
    int GetNextItem(int start, int flags) const;

    DWORD SetExtendedStyle(DWORD exStyle);
    DWORD GetExtendedStyle() const;
    // The list's LVS_ style bits change as the window's style would: the list is told with
    // WM_STYLECHANGED and follows (LVS_SINGLESEL). flags are for the framework's shape only.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    // The previous list of that kind; the list keeps a pointer, the caller keeps the images.
    CImageList* SetImageList(CImageList* images, int kind);
    CImageList* GetImageList(int kind) const;

    // The row and column at info->pt; -1 and LVHT_NOWHERE off the rows.
    int HitTest(LVHITTESTINFO* info) const;
    int HitTest(CPoint point, UINT* flags = nullptr) const;
    int SubItemHitTest(LVHITTESTINFO* info) const;
    // In client coordinates; FALSE for a row or column that is not there.
    BOOL GetItemRect(int row, LPRECT rect, UINT part) const;
    BOOL GetSubItemRect(int row, int column, int part, CRect& rect) const;
    BOOL EnsureVisible(int row, BOOL partialOK);
    void SetRedraw(BOOL redraw = TRUE);
    // Orders the rows by compare(item data of a, item data of b, data); stable.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data);

    // The header's window (its object: a subclassing wrapper once one took it over).
    CHeaderCtrl* GetHeaderCtrl() const;
};
