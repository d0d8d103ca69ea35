// Rows keep their own selected flag: the selection is read from the rows, so a populate that
// makes the rows anew decides what stays selected.
#include "platform/xtp/ReportRow.h"

#include "platform/xtp/ReportControl.h"

// Keeps the selection as a flag in each row, with the selected-rows object computing its answers
// from those flags. SetSelected and Clear change the flags and ask the control to redraw. Counts
// and lookups scan the rows on every call, so their cost grows with the grid.
CXTPReportRow::CXTPReportRow(CXTPReportControl* control, int index, CXTPReportRecord* record)
    : m_pControl(control), m_nIndex(index), m_pRecord(record)
{
}

void CXTPReportRow::SetSelected(BOOL selected)
{
    // Clear comes before the flag is set, because it resets this row too.
    if (selected && !m_pControl->IsMultipleSelection())
        m_pControl->GetSelectedRows()->Clear();
    m_bSelected = selected ? TRUE : FALSE;
    m_pControl->RedrawControl();
}

BOOL CXTPReportRow::IsFocused() const
{
    return m_pControl->GetFocusedRow() == this ? TRUE : FALSE;
}

CXTPReportRow* CXTPReportRows::GetAt(int index)
{
    return index >= 0 && index < GetCount() ? &m_rows[static_cast<std::size_t>(index)] : nullptr;
}

CXTPReportSelectedRows::CXTPReportSelectedRows(CXTPReportControl* control) : m_pControl(control) {}

int CXTPReportSelectedRows::GetCount() const
{
    int count = 0;
    CXTPReportRows* rows = m_pControl->GetRows();
    for (int i = 0; i < rows->GetCount(); ++i)
        count += rows->GetAt(i)->IsSelected() ? 1 : 0;
    return count;
}

CXTPReportRow* CXTPReportSelectedRows::GetAt(int index) const
{
    CXTPReportRows* rows = m_pControl->GetRows();
    // index counts down on selected rows: with rows 2 and 5 selected, index 1 drops to 0 at row 2
    // and matches at row 5.
    for (int i = 0; i < rows->GetCount() && index >= 0; ++i)
        if (rows->GetAt(i)->IsSelected() && index-- == 0)
            return rows->GetAt(i);
    return nullptr;
}

void CXTPReportSelectedRows::Select(CXTPReportRow* row)
{
    Clear();
    if (row != nullptr)
        row->SetSelected(TRUE);
}

void CXTPReportSelectedRows::Add(CXTPReportRow* row)
{
    if (row != nullptr)
        row->SetSelected(TRUE);
}

void CXTPReportSelectedRows::Clear()
{
    CXTPReportRows* rows = m_pControl->GetRows();
    // Writes the flags directly, so that the control is asked to redraw once and not per row.
    for (int i = 0; i < rows->GetCount(); ++i)
        rows->GetAt(i)->m_bSelected = FALSE;
    m_pControl->RedrawControl();
}
