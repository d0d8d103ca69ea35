// CListCtrl: the list view's wrapper; every member sends the class's message, so a wrapper that
// subclasses a template's list reads and changes the same rows.
#include "platform/ui/ListCtrl.h"

#include "platform/ui/ListCtrlClass.h"

namespace {

// Shifts the row by one so that row 0 does not become the null position: row 0 gives 1, row 4
// gives 5, and -1 (no row) gives null. GetNextSelectedItem takes the one off again.
POSITION PositionOf(int row)
{
    return row < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(row) + 1);
}

// Widens through the signed INT_PTR so that -1 keeps all its bits set; the list class narrows
// wParam back to int and gets -1 again, as GetNextItem's start and SetItemState's every-row case
// need.
WPARAM Index(int i)
{
    return static_cast<WPARAM>(static_cast<INT_PTR>(i));
}

template <class T>
LPARAM Address(T* p)
{
    return reinterpret_cast<LPARAM>(p);
}

} // namespace

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_LISTVIEW, "", style, rect, parent, id);
}

int CListCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width, int subItem)
{
    LVCOLUMN info;
    // A negative width or subItem means not given, and its mask bit stays off; without LVCF_WIDTH
    // the list class fits the column to its header text.
    info.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0) | (subItem >= 0 ? LVCF_SUBITEM : 0);
    info.pszText = const_cast<LPSTR>(heading);
    info.fmt = format;
    info.cx = width;
    info.iSubItem = subItem;
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNA, Index(column), Address(&info)));
}

BOOL CListCtrl::DeleteColumn(int column)
{
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, Index(column)));
}

BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    // The width travels in the low word and is read back as a signed 16-bit value: -2 goes as
    // 0xFFFE and returns as -2, while the largest width that survives is 32767.
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, Index(column), MAKELPARAM(static_cast<UINT>(width), 0)));
}

int CListCtrl::GetColumnWidth(int column) const
{
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, Index(column)));
}

BOOL CListCtrl::GetColumn(int column, LVCOLUMN* info) const
{
    return static_cast<BOOL>(SendMessage(LVM_GETCOLUMNA, Index(column), Address(info)));
}

BOOL CListCtrl::SetColumn(int column, const LVCOLUMN* info)
{
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNA, Index(column), Address(info)));
}

int CListCtrl::InsertItem(int row, LPCTSTR text)
{
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = row;
    // The cast is only for the struct, which also serves reads; the class takes an inserted item
    // as const and copies the text into its row.
    item.pszText = const_cast<LPSTR>(text);
    return InsertItem(&item);
}

int CListCtrl::InsertItem(const LVITEM* item)
{
    return static_cast<int>(SendMessage(LVM_INSERTITEMA, 0, Address(item)));
}

BOOL CListCtrl::DeleteItem(int row)
{
    return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, Index(row)));
}

BOOL CListCtrl::DeleteAllItems()
{
    return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS));
}

int CListCtrl::GetItemCount() const
{
    return static_cast<int>(SendMessage(LVM_GETITEMCOUNT));
}

BOOL CListCtrl::GetItem(LVITEM* item) const
{
    return static_cast<BOOL>(SendMessage(LVM_GETITEMA, 0, Address(item)));
}

BOOL CListCtrl::SetItem(const LVITEM* item)
{
    return static_cast<BOOL>(SendMessage(LVM_SETITEMA, 0, Address(item)));
}

BOOL CListCtrl::SetItemText(int row, int column, LPCTSTR text)
{
    LVITEM item;
    item.iSubItem = column;
    item.pszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, Index(row), Address(&item)));
}

CString CListCtrl::GetItemText(int row, int column) const
{
    // Grown until the text fits with room to spare, as the framework reads it.
    for (int capacity = 256;; capacity *= 2) {
        CString text;
        LVITEM item;
        item.iSubItem = column;
        item.cchTextMax = capacity;
        item.pszText = text.GetBuffer(capacity);
        // A row or column that is not there answers 0 and so ends as an empty string on the first
        // pass.
        const auto length = static_cast<int>(SendMessage(LVM_GETITEMTEXTA, Index(row), Address(&item)));
        text.ReleaseBuffer(length);
        // A length of 253 is accepted from the first buffer; 254 or more counts as possibly cut
        // short, and the text is read again with 512.
        if (length < capacity - 2)
            return text;
    }
}

BOOL CListCtrl::SetItemData(int row, DWORD_PTR data)
{
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = row;
    item.lParam = static_cast<LPARAM>(data);
    return SetItem(&item);
}

DWORD_PTR CListCtrl::GetItemData(int row) const
{
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = row;
    // A failed read gives 0, the same as a row whose data is 0, so the result alone does not tell
    // the two apart.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemState(int row, UINT state, UINT mask)
{
    LVITEM item;
    item.state = state;
    item.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, Index(row), Address(&item)));
}

UINT CListCtrl::GetItemState(int row, UINT mask) const
{
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, Index(row), static_cast<LPARAM>(mask)));
}

UINT CListCtrl::GetSelectedCount() const
{
    return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT));
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    return PositionOf(GetNextItem(-1, LVNI_SELECTED));
}

// position must not be null: null would give row -1 and start over from the top. The next selected
// row is looked up before this one is returned, so deleting the returned row leaves position one
// row too far: with rows 2 and 5 selected, deleting 2 moves 5 to 4 while position still means 5.
int CListCtrl::GetNextSelectedItem(POSITION& position) const
{
    const auto row = static_cast<int>(reinterpret_cast<UINT_PTR>(position) - 1);
    position = PositionOf(GetNextItem(row, LVNI_SELECTED));
    return row;
}

int CListCtrl::GetNextItem(int start, int flags) const
{
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, Index(start), static_cast<LPARAM>(flags)));
}

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle)
{
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(exStyle)));
}

DWORD CListCtrl::GetExtendedStyle() const
{
    return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
}

BOOL CListCtrl::ModifyStyle(DWORD remove, DWORD add, UINT)
{
    // The class keeps its own style bits, so the old value is asked from it. A bit in both remove
    // and add ends up set.
    const auto style = static_cast<DWORD>(SendMessage(detail::kListGetStyle));
    STYLESTRUCT change { style, (style & ~remove) | add };
    if (change.styleNew != change.styleOld)
        SendMessage(WM_STYLECHANGED, Index(GWL_STYLE), Address(&change));
    return TRUE;
}

CImageList* CListCtrl::SetImageList(CImageList* images, int kind)
{
    // The class stores just the pointer, so images must outlive their use by the list or be
    // replaced with null first.
    return reinterpret_cast<CImageList*>(SendMessage(LVM_SETIMAGELIST, Index(kind), Address(images)));
}

CImageList* CListCtrl::GetImageList(int kind) const
{
    return reinterpret_cast<CImageList*>(SendMessage(LVM_GETIMAGELIST, Index(kind)));
}

int CListCtrl::HitTest(LVHITTESTINFO* info) const
{
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, Address(info)));
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const
{
    LVHITTESTINFO info;
    info.pt = point;
    const int row = HitTest(&info);
    if (flags != nullptr)
        *flags = info.flags;
    return row;
}

int CListCtrl::SubItemHitTest(LVHITTESTINFO* info) const
{
    return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, Address(info)));
}

BOOL CListCtrl::GetItemRect(int row, LPRECT rect, UINT part) const
{
    if (rect == nullptr)
        return FALSE;
    // The rectangle carries the request in and the answer out: the wanted part goes in left before
    // the list writes the result over it.
    rect->left = static_cast<LONG>(part);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, Index(row), Address(rect)));
}

BOOL CListCtrl::GetSubItemRect(int row, int column, int part, CRect& rect) const
{
    rect.left = part;
    rect.top = column;
    // left holds the part and top the column. The cast matters because the list reads lParam as a
    // RECT*, not as a CRect*.
    return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, Index(row), Address(static_cast<RECT*>(&rect))));
}

BOOL CListCtrl::EnsureVisible(int row, BOOL)
{
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, Index(row)));
}

void CListCtrl::SetRedraw(BOOL redraw)
{
    SendMessage(WM_SETREDRAW, static_cast<WPARAM>(redraw));
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data)
{
    // The sort is over when this returns, so whatever data points to needs to live only for this
    // call.
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(data), reinterpret_cast<LPARAM>(compare)));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    return static_cast<CHeaderCtrl*>(CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER))));
}
