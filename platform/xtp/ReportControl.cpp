// The report control: rows and selection, the control's own mouse handling (focus, selection,
// header presses and sorting, cell clicks), cell texts and drawing, notifications to the parent.
#include "platform/xtp/ReportControl.h"

#include "platform/ui/DC.h"
#include "platform/xtp/ReportWidgets.h"

#include <algorithm>
#include <vector>

namespace {

constexpr COLORREF kWindowColour = RGB(255, 255, 255);
constexpr COLORREF kTextColour = RGB(0, 0, 0);
constexpr COLORREF kSelectionColour = RGB(51, 153, 255);
constexpr COLORREF kSelectedTextColour = RGB(255, 255, 255);
constexpr COLORREF kGridColour = RGB(192, 192, 192);

// Both dot styles give the same pen. PS_NULL stands for no lines, and DrawCell then skips that
// direction altogether.
int PenStyleOf(XTPReportGridStyle style)
{
    switch (style) {
    case xtpReportGridSolid:
        return PS_SOLID;
    case xtpReportGridDashes:
        return PS_DASH;
    case xtpReportGridSmallDots:
    case xtpReportGridLargeDots:
        return PS_DOT;
    case xtpReportGridNoLines:
        break;
    }
    return PS_NULL;
}

} // namespace

BEGIN_MESSAGE_MAP(CXTPReportControl, CWnd)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CXTPReportControl::CXTPReportControl() : m_pPaintManager(std::make_unique<CXTPReportPaintManager>(this)) {}

CXTPReportControl::~CXTPReportControl()
{
    // The window goes before the view's model stops answering from this object.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CXTPReportControl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create("XTPReport", "", style, rect, parent, id))
        return FALSE;
    // The widgets need the window, so they are made second; if they fail, the window is destroyed
    // again and no half-made control is left.
    m_pWidgets = detail::ReportWidgets::Make(*this, (style & WS_BORDER) != 0);
    if (!m_pWidgets) {
        DestroyWindow();
        return FALSE;
    }
    CRect client;
    GetClientRect(&client);
    // A WM_SIZE sent while the window was being created found no widgets, so the first size is
    // passed on here.
    m_pWidgets->Resize(client.Width(), client.Height());
    // Records and columns may have been added before the window existed; this gives the new view
    // its rows and layout.
    Populate();
    return TRUE;
}

LRESULT CXTPReportControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE && m_pWidgets)
        m_pWidgets->Resize(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    // The widgets go with the window, before the base class handles its last message. From then on
    // the other methods find m_pWidgets null and do without the view.
    if (message == WM_NCDESTROY)
        m_pWidgets.reset();
    return CWnd::WindowProc(message, wParam, lParam);
}

CXTPReportColumn* CXTPReportControl::AddColumn(CXTPReportColumn* column)
{
    return m_columns.Add(column);
}

void CXTPReportControl::SetVirtualMode(CXTPReportRecord* record, int rowCount)
{
    // The old record is deleted at once, while the rows are only made anew by Populate, so call
    // Populate before using the rows again.
    m_pVirtualRecord.reset(record);
    m_nVirtualRowCount = record != nullptr ? std::max(rowCount, 0) : 0;
}

// Builds a complete new row list and swaps it in, so row pointers obtained earlier are no longer
// valid afterwards. That is why focus, press and hover are remembered as row indexes.
void CXTPReportControl::Populate()
{
    const bool virtualMode = m_pVirtualRecord != nullptr;
    const int count = virtualMode ? m_nVirtualRowCount : m_records.GetCount();
    // The selection is read from the old rows before they are replaced. With rows 1 and 4 of 5
    // selected and a new count of 3, row 1 stays selected and the state of row 4 is lost.
    std::vector<bool> selected(static_cast<std::size_t>(count));
    for (int i = 0; i < std::min(count, m_rows.GetCount()); ++i)
        selected[static_cast<std::size_t>(i)] = m_rows.GetAt(i)->IsSelected() != FALSE;
    std::vector<CXTPReportRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        rows.emplace_back(this, i, virtualMode ? m_pVirtualRecord.get() : m_records.GetAt(i));
        rows.back().m_bSelected = selected[static_cast<std::size_t>(i)] ? TRUE : FALSE;
    }
    m_rows.m_rows = std::move(rows);
    // Focus on row 4 is dropped when only 3 rows remain; focus on row 2 would stay.
    if (m_nFocusedRow >= count)
        m_nFocusedRow = -1;
    if (m_pWidgets) {
        // The view learns the new row and column counts before it is laid out.
        m_pWidgets->Reset(count, m_columns.GetVisibleColumnsCount());
        m_pWidgets->Layout();
    }
}

CXTPReportRow* CXTPReportControl::GetFocusedRow()
{
    return m_rows.GetAt(m_nFocusedRow);
}

void CXTPReportControl::SetFocusedRow(CXTPReportRow* row)
{
    // The row must be the very one this control holds at that index; a row of another control
    // clears the focus instead of focusing its namesake here.
    m_nFocusedRow = row != nullptr && m_rows.GetAt(row->GetIndex()) == row ? row->GetIndex() : -1;
    if (row != nullptr)
        EnsureVisible(row);
    RedrawControl();
}

CXTPReportRow* CXTPReportControl::HitTest(CPoint point)
{
    return m_pWidgets ? m_rows.GetAt(m_pWidgets->RowAt(point)) : nullptr;
}

CXTPReportColumn* CXTPReportControl::HitTestColumn(CPoint point)
{
    // HitTest runs first: a row found there also proves that m_pWidgets exists. ColumnAt counts
    // visible columns, hence GetVisibleAt and not GetAt.
    return HitTest(point) != nullptr ? m_columns.GetVisibleAt(m_pWidgets->ColumnAt(point)) : nullptr;
}

void CXTPReportControl::EnsureVisible(CXTPReportRow* row)
{
    if (m_pWidgets && row != nullptr)
        m_pWidgets->EnsureVisible(row->GetIndex());
}

void CXTPReportControl::SetTopRow(int index)
{
    if (m_pWidgets && index >= 0 && index < m_rows.GetCount())
        m_pWidgets->SetTopRow(index);
}

int CXTPReportControl::GetTopRowIndex() const
{
    return m_pWidgets ? m_pWidgets->TopRow() : 0;
}

CSize CXTPReportControl::GetFittedSize(int rows, int width) const
{
    return m_pWidgets ? m_pWidgets->FittedSize(rows, width) : CSize();
}

void CXTPReportControl::SetGridStyle(BOOL vertical, XTPReportGridStyle style)
{
    m_pPaintManager->SetGridStyle(vertical, style);
}

void CXTPReportControl::BeginUpdate()
{
    // Only the outermost BeginUpdate stops painting. After two calls the count is 2; the first
    // EndUpdate brings it to 1 and does nothing more, the second reaches 0, turns painting on and
    // redraws.
    if (m_nLockUpdate++ == 0 && m_pWidgets)
        m_pWidgets->SetUpdatesEnabled(false);
}

void CXTPReportControl::EndUpdate()
{
    // An EndUpdate without its BeginUpdate is ignored, so the count can't go negative and upset
    // later pairs.
    if (m_nLockUpdate == 0)
        return;
    if (--m_nLockUpdate == 0 && m_pWidgets) {
        m_pWidgets->SetUpdatesEnabled(true);
        m_pWidgets->Redraw();
    }
}

// The column collection calls this through Changed after each change to the list, so columns may
// have been deleted since a mouse press. Pressed pointers no longer in the list are dropped before
// OnLButtonUp could use them; IndexOf compares addresses only, so the check doesn't touch a
// deleted column.
void CXTPReportControl::AdjustLayout()
{
    if (m_columns.IndexOf(m_pPressedColumn) < 0)
        m_pPressedColumn = nullptr;
    if (m_columns.IndexOf(m_pPressedCellColumn) < 0)
        m_pPressedCellColumn = nullptr;
    if (m_pWidgets)
        m_pWidgets->Layout();
}

void CXTPReportControl::RedrawControl()
{
    if (m_pWidgets)
        m_pWidgets->Redraw();
}

CString CXTPReportControl::GetCellText(int row, CXTPReportColumn* column)
{
    CXTPReportRow* r = m_rows.GetAt(row);
    if (r == nullptr || column == nullptr || r->GetRecord() == nullptr)
        return CString();
    // The text is asked for with a null DC and an empty rectangle, so a record's GetItemMetrics
    // must not count on having something to draw on.
    XTP_REPORTRECORDITEM_DRAWARGS args { nullptr, this, r, column, r->GetRecord()->GetItem(column), CRect() };
    XTP_REPORTRECORDITEM_METRICS metrics;
    r->GetRecord()->GetItemMetrics(&args, &metrics);
    return metrics.strText;
}

// Paints from back to front: background, then the item with the text and colour the record gives,
// then the grid lines. The font and the pens are put back at the end; the text colour and
// background mode stay as last set.
void CXTPReportControl::DrawCell(CDC* dc, int row, CXTPReportColumn* column, const CRect& rect)
{
    CXTPReportRow* r = m_rows.GetAt(row);
    if (dc == nullptr || r == nullptr || column == nullptr || r->GetRecord() == nullptr)
        return;
    const bool selected = r->IsSelected() != FALSE;
    dc->FillSolidRect(&rect, selected ? kSelectionColour : kWindowColour);
    CFont* oldFont = dc->SelectObject(m_pPaintManager->GetTextFont());
    // The default colour is set before the record is asked, so a record that leaves clrForeground
    // at its default gets the right text colour.
    dc->SetTextColor(selected ? kSelectedTextColour : kTextColour);
    dc->SetBkMode(TRANSPARENT);

    CXTPReportRecordItem* item = r->GetRecord()->GetItem(column);
    XTP_REPORTRECORDITEM_DRAWARGS args { dc, this, r, column, item, rect };
    XTP_REPORTRECORDITEM_METRICS metrics;
    r->GetRecord()->GetItemMetrics(&args, &metrics);
    // A record's own colour applies to unselected rows only; a selected row keeps the white text
    // that goes with the selection's blue.
    if (!selected && metrics.clrForeground != XTP_REPORT_COLOR_DEFAULT)
        dc->SetTextColor(metrics.clrForeground);
    // A record without an item for this column still gets its text drawn, by a plain item that
    // lives for this call. The arguments' pItem stays null then.
    CXTPReportRecordItem plain;
    (item != nullptr ? item : &plain)->Draw(&args, metrics);

    // The lines come after the item so that its drawing can't cover them. They lie on the last
    // pixels inside the cell: for a cell from 0 to 100 across and 0 to 20 down, at x = 99 and y =
    // 19.
    for (const BOOL vertical : { TRUE, FALSE }) {
        const int style = PenStyleOf(m_pPaintManager->GetGridStyle(vertical));
        if (style == PS_NULL)
            continue;
        CPen pen(style, 1, kGridColour);
        CPen* oldPen = dc->SelectObject(&pen);
        if (vertical) {
            dc->MoveTo(rect.right - 1, rect.top);
            dc->LineTo(rect.right - 1, rect.bottom);
        } else {
            dc->MoveTo(rect.left, rect.bottom - 1);
            dc->LineTo(rect.right, rect.bottom - 1);
        }
        // The pen is destroyed at the end of this pass, so it must be out of the DC by then.
        if (oldPen != nullptr)
            dc->SelectObject(oldPen);
    }
    if (oldFont != nullptr)
        dc->SelectObject(oldFont);
}

LRESULT CXTPReportControl::SendNotifyMessage(UINT code, CXTPReportRow* row, CXTPReportColumn* column,
                                             CXTPReportRecordItem* item, CPoint point)
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return 0;
    // The record lives on the stack, which is enough because SendMessage returns only after the
    // parent has handled it. A parent that needs the data later must copy it.
    XTP_NM_REPORTRECORDITEM nm {};
    nm.hdr = NMHDR { m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), code };
    nm.pRow = row;
    nm.pColumn = column;
    nm.pItem = item;
    nm.pt = point;
    return parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
}

// The reverse of GetVisibleAt: with the middle one of three columns hidden, the third is at
// position 1. The view's cells are addressed by this position, not by the index among all columns.
int CXTPReportControl::VisiblePosition(const CXTPReportColumn* column) const
{
    for (int i = 0; i < m_columns.GetVisibleColumnsCount(); ++i)
        if (m_columns.GetVisibleAt(i) == column)
            return i;
    return -1;
}

CRect CXTPReportControl::GetCellRect(int row, CXTPReportColumn* column) const
{
    const int position = VisiblePosition(column);
    return m_pWidgets && position >= 0 ? m_pWidgets->CellRect(row, position) : CRect();
}

// Ctrl toggles this row alone, and only when multiple selection is on; otherwise the choice goes
// through m_selectedRows. The row takes the focus either way, even when Ctrl has just deselected
// it. The row must not be null.
void CXTPReportControl::FocusAndSelect(CXTPReportRow* row, UINT flags)
{
    if (m_bMultipleSelection && (flags & MK_CONTROL))
        row->SetSelected(!row->IsSelected());
    else
        m_selectedRows.Select(row);
    SetFocusedRow(row);
}

void CXTPReportControl::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_pWidgets)
        m_pWidgets->TakeFocus();
    // Whatever an earlier press left behind is cleared first, so a press whose release never
    // arrived can't pair with this one's release.
    m_mouseMode = xtpReportMouseNothing;
    m_pPressedColumn = nullptr;
    m_nPressedRow = -1;
    m_pPressedCellColumn = nullptr;
    if (CXTPReportColumn* column = m_header.HitTest(point)) {
        // On a divider no pressed column is stored, so letting go after a resize doesn't sort.
        if (m_pWidgets->OnHeaderDivider(point)) {
            m_mouseMode = xtpReportMouseResizingColumn;
        } else {
            m_mouseMode = xtpReportMouseHeaderPressed;
            m_pPressedColumn = column;
        }
        return;
    }
    if (CXTPReportRow* row = HitTest(point)) {
        FocusAndSelect(row, flags);
        // The row is kept by index, since a Populate between press and release replaces the row
        // objects.
        m_nPressedRow = row->GetIndex();
        m_pPressedCellColumn = HitTestColumn(point);
    }
}

void CXTPReportControl::OnLButtonUp(UINT, CPoint point)
{
    // The press is copied and cleared before anything acts on it: sorting lays the control out
    // again and a click can notify the parent, and either should find the mouse state already at
    // rest.
    const XTPReportMouseMode mode = m_mouseMode;
    CXTPReportColumn* pressedColumn = m_pPressedColumn;
    const int pressedRow = m_nPressedRow;
    CXTPReportColumn* pressedCellColumn = m_pPressedCellColumn;
    m_mouseMode = xtpReportMouseNothing;
    m_pPressedColumn = nullptr;
    m_nPressedRow = -1;
    m_pPressedCellColumn = nullptr;

    if (mode == xtpReportMouseHeaderPressed) {
        CXTPReportColumn* column = m_header.HitTest(point);
        // The release must be on the column that was pressed; moving off it cancels the sort. A
        // column not sorted by starts increasing, and further clicks on it alternate: TRUE, FALSE,
        // TRUE.
        if (column != nullptr && column == pressedColumn && column->IsSortable()) {
            const BOOL increasing = column->IsSorted() ? !column->IsSortedIncreasing() : TRUE;
            m_columns.SetSortColumn(column, increasing);
        }
        return;
    }
    CXTPReportRow* row = HitTest(point);
    CXTPReportColumn* column = HitTestColumn(point);
    // A click needs press and release in the same cell. After a divider drag pressedRow is -1,
    // which matches no row, so that release ends here too.
    if (row == nullptr || column == nullptr || row->GetIndex() != pressedRow || column != pressedCellColumn)
        return;
    XTP_REPORTRECORDITEM_CLICKARGS click { this, row, column, row->GetRecord()->GetItem(column), GetCellRect(row->GetIndex(), column),
                                           point };
    if (click.pItem != nullptr)
        click.pItem->OnClick(&click);
}

void CXTPReportControl::OnRButtonDown(UINT flags, CPoint point)
{
    if (m_pWidgets)
        m_pWidgets->TakeFocus();
    CXTPReportRow* row = HitTest(point);
    // A right press on a selected row moves only the focus, so a selection of several rows
    // survives it. An unselected row is selected as with the left button.
    if (row != nullptr && !row->IsSelected())
        FocusAndSelect(row, flags);
    else if (row != nullptr)
        SetFocusedRow(row);
}

// Items are told only when the mouse crosses into another cell, not on each move within one. A row
// without a column under the mouse counts as no cell, so both hot values are -1 together.
void CXTPReportControl::OnMouseMove(UINT flags, CPoint point)
{
    CXTPReportRow* row = m_header.HitTest(point) == nullptr ? HitTest(point) : nullptr;
    CXTPReportColumn* column = row != nullptr ? HitTestColumn(point) : nullptr;
    const int hotRow = column != nullptr ? row->GetIndex() : -1;
    const int hotItem = column != nullptr ? column->GetItemIndex() : -1;
    if (hotRow == m_nHotRow && hotItem == m_nHotItemIndex)
        return;
    // The rows may have become fewer since the mouse entered, so the remembered index is checked
    // before use.
    if (m_nHotRow >= 0 && m_nHotRow < m_rows.GetCount()) {
        CXTPReportRow* left = m_rows.GetAt(m_nHotRow);
        if (CXTPReportRecordItem* item = left->GetRecord()->GetItem(m_nHotItemIndex)) {
            // Null row and column tell the item that the mouse has left. This must come before the
            // entering call, because in virtual mode one item can serve both cells: going from row
            // 3 to row 4 of a button column, the button's hot row becomes -1 and then 4. The other
            // way round it would end at -1.
            XTP_REPORTRECORDITEM_CLICKARGS leaving { this, nullptr, nullptr, item, CRect(), point };
            item->OnMouseMove(flags, point, &leaving);
        }
    }
    m_nHotRow = hotRow;
    m_nHotItemIndex = hotItem;
    if (column != nullptr) {
        XTP_REPORTRECORDITEM_CLICKARGS entering { this, row, column, row->GetRecord()->GetItem(column),
                                                  GetCellRect(hotRow, column), point };
        if (entering.pItem != nullptr)
            entering.pItem->OnMouseMove(flags, point, &entering);
    }
    // Both the cell left and the cell entered may look different now, so the view is redrawn after
    // both items have been told.
    RedrawControl();
}
