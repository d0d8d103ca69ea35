// The list view class's default processing: the rows and columns kept by the class, sorting, and
// the messages of its wrapper. The selection and its input are in ListCtrlSelection.cpp.
#include "platform/ui/ListCtrlClass.h"

#include "platform/ui/WindowTable.h"

#include <algorithm>

namespace detail {

// Builds the notification from the row as it now stands and returns the parent's answer. Since
// lParam comes from m_rows, a row must be in the list when this runs: after the insert, before the
// erase. A row of -1 gives item data 0.
LRESULT ListClass::Notify(UINT code, int row, int column, UINT oldState, UINT newState, UINT changed)
{
    NMLISTVIEW notify {};
    notify.hdr.code = code;
    notify.iItem = row;
    notify.iSubItem = column;
    notify.uOldState = oldState;
    notify.uNewState = newState;
    notify.uChanged = changed;
    notify.lParam = ValidRow(row) ? m_rows[static_cast<std::size_t>(row)].data : 0;
    return NotifyParentNotify(m_hwnd, notify.hdr);
}

LRESULT ListClass::InsertItem(const LVITEM& item)
{
    if (item.iItem < 0 || item.iSubItem != 0)
        return -1;
    const int index = std::min(item.iItem, static_cast<int>(m_rows.size()));
    ListRow row;
    // At least one text even before any column exists, so that texts[0] below can be written.
    row.texts.resize(std::max<std::size_t>(m_columns.size(), 1));
    if ((item.mask & LVIF_TEXT) && item.pszText != nullptr)
        row.texts[0] = item.pszText;
    if (item.mask & LVIF_PARAM)
        row.data = item.lParam;
    if (item.mask & LVIF_STATE)
        row.state = item.state & item.stateMask;
    // With check boxes on, a row given no state image starts at image 1 (0x1000), unchecked.
    if ((m_exStyle & LVS_EX_CHECKBOXES) && (row.state & LVIS_STATEIMAGEMASK) == 0)
        row.state |= INDEXTOSTATEIMAGEMASK(1);
    // One focused row, and one selected row at most in a single-selection list.
    if (row.state & LVIS_FOCUSED)
        for (ListRow& other : m_rows)
            other.state &= ~LVIS_FOCUSED;
    if ((row.state & LVIS_SELECTED) && (m_style & LVS_SINGLESEL))
        for (ListRow& other : m_rows)
            other.state &= ~LVIS_SELECTED;
    BeginRows(true, index, index);
    m_rows.insert(m_rows.begin() + index, std::move(row));
    EndRows(true);
    // The anchor follows its row: at 3, an insert at 2 moves it to 4 and one at 5 leaves it; -1
    // (none) is below every index.
    if (m_anchor >= index)
        ++m_anchor;
    Notify(LVN_INSERTITEM, index, 0);
    return index;
}

BOOL ListClass::DeleteItem(int row)
{
    if (!ValidRow(row))
        return FALSE;
    // Told while the row is still there, so that its item data can be freed.
    Notify(LVN_DELETEITEM, row, 0);
    // The parent may have changed the list while handling the notification, so the row is checked
    // again before it is erased.
    if (!ValidRow(row))
        return FALSE;
    BeginRows(false, row, row);
    m_rows.erase(m_rows.begin() + row);
    EndRows(false);
    // An anchor on the deleted row is dropped; one further down moves up by one to stay on its
    // row.
    if (m_anchor == row)
        m_anchor = -1;
    else if (m_anchor > row)
        --m_anchor;
    return TRUE;
}

BOOL ListClass::DeleteAllItems()
{
    if (m_rows.empty())
        return TRUE;
    // A parent that answers non-zero wants no notification per row.
    if (Notify(LVN_DELETEALLITEMS, -1, 0) == 0)
        for (int row = 0; row < static_cast<int>(m_rows.size()); ++row)
            Notify(LVN_DELETEITEM, row, 0);
    // The rows go only after the notifications, which read the item data from them.
    BeginReset();
    m_rows.clear();
    EndReset();
    m_anchor = -1;
    return TRUE;
}

BOOL ListClass::GetItem(LVITEM& item) const
{
    if (!ValidRow(item.iItem) || !ValidColumn(item.iSubItem))
        return FALSE;
    const ListRow& row = m_rows[static_cast<std::size_t>(item.iItem)];
    if (item.mask & LVIF_TEXT) {
        const auto column = static_cast<std::size_t>(item.iSubItem);
        // A row may hold fewer texts than there are columns, and a missing one reads as empty.
        CopyTextOut(column < row.texts.size() ? row.texts[column] : std::string(), item.pszText, item.cchTextMax);
    }
    if (item.mask & LVIF_PARAM)
        item.lParam = row.data;
    // stateMask limits what is reported: left at 0 by the caller, it makes state come back 0.
    if (item.mask & LVIF_STATE)
        item.state = row.state & item.stateMask;
    return TRUE;
}

BOOL ListClass::SetItem(const LVITEM& item)
{
    if (!ValidRow(item.iItem))
        return FALSE;
    // Text goes first: a bad column returns here with the item data and states untouched.
    if ((item.mask & LVIF_TEXT) && !SetText(item.iItem, item.iSubItem, item.pszText))
        return FALSE;
    if (item.mask & LVIF_PARAM)
        m_rows[static_cast<std::size_t>(item.iItem)].data = item.lParam;
    if (item.mask & LVIF_STATE)
        SetItemState(item.iItem, item.state, item.stateMask);
    return TRUE;
}

BOOL ListClass::SetText(int row, int column, LPCSTR text)
{
    // Column 0 passes even with no columns, matching the one text InsertItem gives a row then.
    if (!ValidRow(row) || (column != 0 && !ValidColumn(column)) || column < 0)
        return FALSE;
    std::vector<std::string>& texts = m_rows[static_cast<std::size_t>(row)].texts;
    if (texts.size() <= static_cast<std::size_t>(column))
        texts.resize(static_cast<std::size_t>(column) + 1);
    // Null clears the text, whereas SetColumn leaves its heading as it was.
    texts[static_cast<std::size_t>(column)] = text != nullptr ? text : "";
    CellChanged(row, column);
    return TRUE;
}

LRESULT ListClass::InsertColumn(int index, const LVCOLUMN& info)
{
    if (index < 0)
        return -1;
    index = std::min(index, static_cast<int>(m_columns.size()));
    ListColumn column;
    if ((info.mask & LVCF_TEXT) && info.pszText != nullptr)
        column.text = info.pszText;
    if (info.mask & LVCF_FMT)
        column.format = HDF_STRING | (info.fmt & LVCFMT_JUSTIFYMASK);
    BeginColumns(true, index);
    m_columns.insert(m_columns.begin() + index, std::move(column));
    // Texts move with their columns: inserting at 1 turns {a, b} into {a, empty, b}. A row with
    // too few texts is left short, which the readers take as empty.
    for (ListRow& row : m_rows)
        if (row.texts.size() > static_cast<std::size_t>(index))
            row.texts.insert(row.texts.begin() + index, std::string());
    EndColumns(true);
    // The width comes last, once the column is in m_columns. A cx below 0, LVSCW_AUTOSIZE
    // included, means the header text's width here.
    SetWidth(index, ((info.mask & LVCF_WIDTH) && info.cx >= 0) ? info.cx : HeaderWidth(index));
    return index;
}

BOOL ListClass::DeleteColumn(int column)
{
    if (!ValidColumn(column))
        return FALSE;
    BeginColumns(false, column);
    m_columns.erase(m_columns.begin() + column);
    // Each row drops its text of that column, so later texts slide left to stay under their
    // headings; a row too short to have one needs nothing.
    for (ListRow& row : m_rows)
        if (row.texts.size() > static_cast<std::size_t>(column))
            row.texts.erase(row.texts.begin() + column);
    EndColumns(false);
    return TRUE;
}

BOOL ListClass::GetColumn(int column, LVCOLUMN& info) const
{
    if (!ValidColumn(column))
        return FALSE;
    const ListColumn& c = m_columns[static_cast<std::size_t>(column)];
    if (info.mask & LVCF_FMT)
        info.fmt = c.format & LVCFMT_JUSTIFYMASK;
    if (info.mask & LVCF_WIDTH)
        info.cx = ColumnWidth(column);
    if (info.mask & LVCF_TEXT)
        CopyTextOut(c.text, info.pszText, info.cchTextMax);
    // No subitem number is kept from InsertColumn, so a column reports its own index.
    if (info.mask & LVCF_SUBITEM)
        info.iSubItem = column;
    return TRUE;
}

BOOL ListClass::SetColumn(int column, const LVCOLUMN& info)
{
    if (!ValidColumn(column))
        return FALSE;
    ListColumn& c = m_columns[static_cast<std::size_t>(column)];
    if ((info.mask & LVCF_TEXT) && info.pszText != nullptr)
        c.text = info.pszText;
    // Only the justification bits are replaced; the other format bits, such as HDF_STRING, stay.
    if (info.mask & LVCF_FMT)
        c.format = (c.format & ~LVCFMT_JUSTIFYMASK) | (info.fmt & LVCFMT_JUSTIFYMASK);
    ColumnChanged(column);
    if (info.mask & LVCF_WIDTH)
        SetWidth(column, info.cx);
    return TRUE;
}

// compare sees item data, not row numbers, and a negative answer puts a before b, so 0 keeps their
// order. It must be consistent (not both a before b and b before a), as std::stable_sort requires,
// and must not change the list, whose rows are being moved while it runs.
BOOL ListClass::SortItems(PFNLVCOMPARE compare, LPARAM data)
{
    if (compare == nullptr)
        return FALSE;
    BeginLayout();
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [compare, data](const ListRow& a, const ListRow& b) { return compare(a.data, b.data, data) < 0; });
    EndLayout();
    // States travel inside the rows, but m_anchor is a bare index that may now name another row,
    // so it is set to the focused row, or -1 when there is none.
    m_anchor = NextItem(-1, LVNI_FOCUSED);
    return TRUE;
}

// Returns true when the message was handled here, with its answer in result, and false to leave it
// to further processing. wParam is read as a signed row, column or image-list kind, so a -1 sent
// by the wrapper is -1 again here.
bool ListClass::WindowProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    const auto row = static_cast<int>(static_cast<INT_PTR>(wParam));
    result = 0;
    switch (message) {
    case LVM_GETITEMCOUNT:
        result = static_cast<LRESULT>(m_rows.size());
        return true;
    case LVM_INSERTITEMA:
        result = lParam ? InsertItem(*reinterpret_cast<const LVITEM*>(lParam)) : -1;
        return true;
    case LVM_DELETEITEM:
        result = DeleteItem(row);
        return true;
    case LVM_DELETEALLITEMS:
        result = DeleteAllItems();
        return true;
    case LVM_GETITEMA:
        result = lParam ? GetItem(*reinterpret_cast<LVITEM*>(lParam)) : FALSE;
        return true;
    case LVM_SETITEMA:
        result = lParam ? SetItem(*reinterpret_cast<const LVITEM*>(lParam)) : FALSE;
        return true;
    case LVM_GETITEMTEXTA: {
        auto* item = reinterpret_cast<LVITEM*>(lParam);
        // Failing any check leaves result at 0, which GetItemText takes as an empty text.
        if (item != nullptr && ValidRow(row) && ValidColumn(item->iSubItem)) {
            const std::vector<std::string>& texts = m_rows[static_cast<std::size_t>(row)].texts;
            const auto column = static_cast<std::size_t>(item->iSubItem);
            result = CopyTextOut(column < texts.size() ? texts[column] : std::string(), item->pszText, item->cchTextMax);
        }
        return true;
    }
    case LVM_SETITEMTEXTA: {
        const auto* item = reinterpret_cast<const LVITEM*>(lParam);
        result = item ? SetText(row, item->iSubItem, item->pszText) : FALSE;
        return true;
    }
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEM*>(lParam);
        result = item ? SetItemState(row, item->state, item->stateMask) : FALSE;
        return true;
    }
    case LVM_GETITEMSTATE:
        result = ValidRow(row) ? (m_rows[static_cast<std::size_t>(row)].state & static_cast<UINT>(lParam)) : 0;
        return true;
    case LVM_GETSELECTEDCOUNT:
        result = std::count_if(m_rows.begin(), m_rows.end(), [](const ListRow& r) { return (r.state & LVIS_SELECTED) != 0; });
        return true;
    case LVM_GETNEXTITEM:
        result = NextItem(row, static_cast<UINT>(lParam));
        return true;
    case LVM_INSERTCOLUMNA:
        result = lParam ? InsertColumn(row, *reinterpret_cast<const LVCOLUMN*>(lParam)) : -1;
        return true;
    case LVM_DELETECOLUMN:
        result = DeleteColumn(row);
        return true;
    case LVM_GETCOLUMNA:
        result = lParam ? GetColumn(row, *reinterpret_cast<LVCOLUMN*>(lParam)) : FALSE;
        return true;
    case LVM_SETCOLUMNA:
        result = lParam ? SetColumn(row, *reinterpret_cast<const LVCOLUMN*>(lParam)) : FALSE;
        return true;
    case LVM_GETCOLUMNWIDTH:
        result = ValidColumn(row) ? ColumnWidth(row) : 0;
        return true;
    case LVM_SETCOLUMNWIDTH: {
        if (!ValidColumn(row)) {
            result = FALSE;
            return true;
        }
        // The low word is sign-extended so that the two negative autosize values survive: 0xFFFF
        // becomes -1.
        const int width = static_cast<short>(LOWORD(static_cast<UINT_PTR>(lParam)));
        // With content 80, header 50 and 200 left over, LVSCW_AUTOSIZE_USEHEADER gives the last
        // column 200, and a column before it 80.
        if (width == LVSCW_AUTOSIZE)
            SetWidth(row, ContentWidth(row));
        else if (width == LVSCW_AUTOSIZE_USEHEADER)
            SetWidth(row, std::max({ ContentWidth(row), HeaderWidth(row), row + 1 == static_cast<int>(m_columns.size()) ? RestWidth(row) : 0 }));
        else
            SetWidth(row, width);
        result = TRUE;
        return true;
    }
    case LVM_GETHEADER:
        result = IsWindow(m_headerWindow) ? reinterpret_cast<LRESULT>(m_headerWindow) : 0;
        return true;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        result = static_cast<LRESULT>(m_exStyle);
        // A wParam of 0 stands for all bits, so SetExtendedStyle replaces the whole value. With a
        // mask only its bits change: 0x21 with mask 0x20 and value 0 becomes 0x01.
        const DWORD mask = wParam != 0 ? static_cast<DWORD>(wParam) : ~DWORD {};
        m_exStyle = (m_exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        Repaint();
        return true;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        result = static_cast<LRESULT>(m_exStyle);
        return true;
    case LVM_SETIMAGELIST:
    case LVM_GETIMAGELIST: {
        if (row < 0 || row >= static_cast<int>(m_images.size()))
            return true;
        CImageList*& slot = m_images[static_cast<std::size_t>(row)];
        // Read before the slot is overwritten, so that a set returns the previous list.
        result = reinterpret_cast<LRESULT>(slot);
        if (message == LVM_SETIMAGELIST) {
            slot = reinterpret_cast<CImageList*>(lParam);
            UpdateRowHeight();
            Repaint();
        }
        return true;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        // -1 means no row, so a missing struct is not mistaken for a hit on row 0.
        if (info == nullptr) {
            result = -1;
            return true;
        }
        const Hit hit = HitAt(CPoint(info->pt));
        info->iItem = hit.row;
        info->iSubItem = hit.column;
        info->flags = hit.flags;
        result = hit.row;
        return true;
    }
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect != nullptr) {
            // CListCtrl::GetItemRect fills in just left, so top is not read for its message and
            // column 0 is used. The column is copied out of top because the same RECT receives the
            // answer.
            const int column = message == LVM_GETITEMRECT ? 0 : rect->top;
            result = ItemRect(row, column, rect->left, *rect);
        }
        return true;
    }
    case LVM_ENSUREVISIBLE:
        if (ValidRow(row))
            ScrollTo(row);
        result = ValidRow(row);
        return true;
    case LVM_SORTITEMS:
        result = SortItems(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam));
        return true;
    case WM_SETREDRAW:
        SetUpdates(wParam != 0);
        return true;
    case kListGetStyle:
        result = static_cast<LRESULT>(m_style);
        return true;
    case WM_STYLECHANGED:
        // styleNew replaces the bits whole, so a sender must pass the full new style and not just
        // the changed bits, as ModifyStyle does.
        if (static_cast<int>(static_cast<INT_PTR>(wParam)) == GWL_STYLE && lParam != 0)
            m_style = reinterpret_cast<const STYLESTRUCT*>(lParam)->styleNew;
        return true;
    case WM_NOTIFY: {
        // The header's notifications go on to the list's parent, as they came.
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // A notification that names the list itself as sender is not passed up here.
        if (header == nullptr || header->hwndFrom == m_hwnd)
            return false;
        // The parent's answer goes back to the header; without a parent the answer is 0.
        const std::optional<WindowRecord> window = WindowTable::Instance().Find(m_hwnd);
        if (window && window->parent)
            result = ::SendMessage(window->parent, WM_NOTIFY, wParam, lParam);
        return true;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        Click(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), static_cast<UINT>(wParam),
              message == WM_LBUTTONDOWN ? NM_CLICK : NM_RCLICK);
        return true;
    case WM_KEYDOWN:
        return Key(static_cast<UINT>(wParam));
    default:
        return false;
    }
}

} // namespace detail
