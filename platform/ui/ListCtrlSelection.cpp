// The list view class's selection: the item states, the focus and anchor row, and what clicks and
// the arrow keys select, with the notifications the parent gets for them.
#include "platform/ui/ListCtrlClass.h"

#include "platform/ui/Keyboard.h"

#include <algorithm>

namespace detail {

// Only the bits in mask are replaced. A focused and selected row (3) given state 0 under mask
// LVIS_SELECTED (2) ends as 1, still focused. The row must be valid, as it indexes m_rows
// unchecked.
bool ListClass::ChangeState(int row, UINT state, UINT mask)
{
    ListRow& r = m_rows[static_cast<std::size_t>(row)];
    const UINT old = r.state;
    r.state = (old & ~mask) | (state & mask);
    // An unchanged state sends nothing, so callers can run this over many rows and the parent
    // hears only of real changes.
    if (r.state == old)
        return false;
    Notify(LVN_ITEMCHANGED, row, 0, old, r.state, LVIF_STATE);
    return true;
}

BOOL ListClass::SetItemState(int row, UINT state, UINT mask)
{
    if (row != -1 && !ValidRow(row))
        return FALSE;
    const int first = row == -1 ? 0 : row;
    const int last = row == -1 ? static_cast<int>(m_rows.size()) - 1 : row;
    // The row count is read anew on each pass, because ChangeState notifies the parent, whose
    // handler may change the rows.
    for (int i = first; i <= last && i < static_cast<int>(m_rows.size()); ++i) {
        // One row has the focus, and under LVS_SINGLESEL one has the selection, so the other rows
        // lose the bit before this one gains it. Row -1 means all rows and clears nothing first.
        const bool selects = (mask & state & LVIS_SELECTED) && (m_style & LVS_SINGLESEL) && row != -1;
        const bool focuses = (mask & state & LVIS_FOCUSED) && row != -1;
        for (int other = 0; other < static_cast<int>(m_rows.size()); ++other)
            if (other != i && (selects || focuses))
                ChangeState(other, 0, (selects ? LVIS_SELECTED : 0) | (focuses ? LVIS_FOCUSED : 0));
        if (i < static_cast<int>(m_rows.size()))
            ChangeState(i, state, mask);
    }
    Repaint();
    return TRUE;
}

int ListClass::NextItem(int start, UINT flags) const
{
    const UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED);
    // The search begins after start, so -1 begins at row 0. A row must have all the wanted bits;
    // with neither flag given, the next row matches.
    for (int row = std::max(start + 1, 0); row < static_cast<int>(m_rows.size()); ++row)
        if ((m_rows[static_cast<std::size_t>(row)].state & wanted) == wanted)
            return row;
    return -1;
}

void ListClass::Select(int row, bool control, bool shift)
{
    const bool multiple = (m_style & LVS_SINGLESEL) == 0;
    const int count = static_cast<int>(m_rows.size());
    // A click beside the rows clears the selection, except with Ctrl in a multiple selection list;
    // focus and anchor stay.
    if (row < 0) {
        if (!(control && multiple))
            for (int i = 0; i < count; ++i)
                ChangeState(i, 0, LVIS_SELECTED);
        Repaint();
        return;
    }
    if (multiple && control) {
        const UINT selected = m_rows[static_cast<std::size_t>(row)].state & LVIS_SELECTED;
        SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
        ChangeState(row, selected ^ LVIS_SELECTED, LVIS_SELECTED);
        m_anchor = row;
        Repaint();
        return;
    }
    // With Shift the range runs from the anchor to the row in either direction: anchor 5 and row 2
    // select rows 2 to 5. The anchor then stays, so the next Shift click starts from it again.
    const int from = (multiple && shift && m_anchor >= 0) ? std::min(m_anchor, row) : row;
    const int to = (multiple && shift && m_anchor >= 0) ? std::max(m_anchor, row) : row;
    for (int i = 0; i < count; ++i)
        if (i < from || i > to)
            ChangeState(i, 0, LVIS_SELECTED);
    for (int i = from; i <= to; ++i)
        ChangeState(i, LVIS_SELECTED, LVIS_SELECTED);
    SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    if (!(multiple && shift && m_anchor >= 0))
        m_anchor = row;
    Repaint();
}

void ListClass::Click(CPoint point, UINT keys, UINT code)
{
    TakeFocus();
    const Hit hit = HitAt(point);
    // A right click on a selected row keeps the whole selection, so that a command on several rows
    // can follow.
    const bool keepSelection = code == NM_RCLICK && ValidRow(hit.row) &&
                               (m_rows[static_cast<std::size_t>(hit.row)].state & LVIS_SELECTED);
    if (!keepSelection)
        Select(hit.row, code != NM_RCLICK && (keys & MK_CONTROL), code != NM_RCLICK && (keys & MK_SHIFT));
    NMITEMACTIVATE notify {};
    notify.hdr.code = code;
    notify.iItem = hit.row;
    notify.iSubItem = hit.column;
    notify.ptAction = point;
    notify.uKeyFlags = ((keys & MK_CONTROL) ? LVKF_CONTROL : 0) | ((keys & MK_SHIFT) ? LVKF_SHIFT : 0);
    NotifyParentNotify(m_hwnd, notify.hdr);
}

void ListClass::DoubleClick(CPoint point, UINT keys)
{
    Click(point, keys, NM_DBLCLK);
}

bool ListClass::Key(UINT key)
{
    const int count = static_cast<int>(m_rows.size());
    // The navigation keys count as handled in an empty list too. Leaving here also keeps the clamp
    // below from getting an upper bound of -1.
    if (count == 0)
        return key == VK_UP || key == VK_DOWN || key == VK_HOME || key == VK_END || key == VK_PRIOR || key == VK_NEXT;
    const int focused = NextItem(-1, LVNI_FOCUSED);
    const int page = PageRows();
    int target = -1;
    switch (key) {
    case VK_UP:
        target = focused < 0 ? 0 : focused - 1;
        break;
    case VK_DOWN:
        target = focused < 0 ? 0 : focused + 1;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = count - 1;
        break;
    case VK_PRIOR:
        target = std::max(focused, 0) - page;
        break;
    case VK_NEXT:
        target = std::max(focused, 0) + page;
        break;
    default:
        return false;
    }
    // Stops at the ends: focus on row 3 with a page of 8 gives -5 for VK_PRIOR, which becomes row
    // 0.
    target = std::clamp(target, 0, count - 1);
    Select(target, false, false);
    ScrollTo(target);
    return true;
}

} // namespace detail
