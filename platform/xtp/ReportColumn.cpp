// Columns tell their control when their look changes, so that the header follows at once.
#include "platform/xtp/ReportColumn.h"

#include "platform/xtp/ReportControl.h"

#include <algorithm>

// A null caption becomes an empty one and a negative width becomes 0. The column has no collection
// yet, so setters called before Add only store their values.
CXTPReportColumn::CXTPReportColumn(int itemIndex, LPCTSTR caption, int width, BOOL, int iconId, BOOL sortable, BOOL visible)
    : m_nItemIndex(itemIndex), m_strCaption(caption != nullptr ? caption : ""), m_nWidth(std::max(width, 0)), m_nIconId(iconId),
      m_bSortable(sortable), m_bVisible(visible)
{
}

int CXTPReportColumn::GetIndex() const
{
    return m_pColumns != nullptr ? m_pColumns->IndexOf(this) : -1;
}

void CXTPReportColumn::SetCaption(LPCTSTR caption)
{
    m_strCaption = caption != nullptr ? caption : "";
    if (m_pColumns != nullptr)
        m_pColumns->Changed();
}

void CXTPReportColumn::SetWidth(int width)
{
    m_nWidth = std::max(width, 0);
    if (m_pColumns != nullptr)
        m_pColumns->Changed();
}

void CXTPReportColumn::SetVisible(BOOL visible)
{
    m_bVisible = visible;
    if (m_pColumns != nullptr)
        m_pColumns->Changed();
}

void CXTPReportColumn::EnableResize(BOOL resizable)
{
    m_bResizable = resizable;
    if (m_pColumns != nullptr)
        m_pColumns->Changed();
}

// Nothing in the layout is told: the flag is read when a header press is released. A column
// already sorted by stays the sort column.
void CXTPReportColumn::SetSortable(BOOL sortable)
{
    m_bSortable = sortable;
}

void CXTPReportColumn::SetAllowDrag(BOOL allow)
{
    m_bAllowDrag = allow;
}

BOOL CXTPReportColumn::IsSorted() const
{
    return m_pColumns != nullptr && m_pColumns->GetSortColumn() == this ? TRUE : FALSE;
}

CXTPReportColumns::CXTPReportColumns(CXTPReportControl* control) : m_pControl(control) {}

CXTPReportColumn* CXTPReportColumns::Add(CXTPReportColumn* column)
{
    if (column == nullptr)
        return nullptr;
    // The back pointer is set before Changed, so during that layout the column can already answer
    // GetIndex and IsSorted.
    column->m_pColumns = this;
    m_columns.emplace_back(column);
    Changed();
    return column;
}

void CXTPReportColumns::Clear()
{
    // The sort pointer is cleared before the columns are deleted, so it never points at a dead
    // one. Changed comes last because the control then drops its own pointers to columns no longer
    // in the list.
    m_pSortColumn = nullptr;
    m_columns.clear();
    Changed();
}

CXTPReportColumn* CXTPReportColumns::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_columns[static_cast<std::size_t>(index)].get() : nullptr;
}

// Compares addresses and never reads through column, so it can be asked about a column that has
// been deleted. The control's AdjustLayout relies on this.
int CXTPReportColumns::IndexOf(const CXTPReportColumn* column) const
{
    const auto it = std::find_if(m_columns.begin(), m_columns.end(), [column](const auto& c) { return c.get() == column; });
    return it == m_columns.end() ? -1 : static_cast<int>(it - m_columns.begin());
}

int CXTPReportColumns::GetVisibleColumnsCount() const
{
    return static_cast<int>(std::count_if(m_columns.begin(), m_columns.end(), [](const auto& c) { return c->IsVisible(); }));
}

CXTPReportColumn* CXTPReportColumns::GetVisibleAt(int index) const
{
    if (index < 0)
        return nullptr;
    // The index counts down on visible columns only. With A visible, B hidden and C visible,
    // GetVisibleAt(1) passes A (1 becomes 0), skips B without counting and returns C.
    for (const auto& c : m_columns)
        if (c->IsVisible() && index-- == 0)
            return c.get();
    return nullptr;
}

CXTPReportColumn* CXTPReportColumns::Find(int itemIndex) const
{
    // When several columns show the same record item, the first in column order is found.
    const auto it = std::find_if(m_columns.begin(), m_columns.end(), [itemIndex](const auto& c) { return c->GetItemIndex() == itemIndex; });
    return it == m_columns.end() ? nullptr : it->get();
}

void CXTPReportColumns::SetSortColumn(CXTPReportColumn* column, BOOL increasing)
{
    // A null column or one from another collection means no sort column. The direction is kept on
    // the column itself, so the former sort column keeps its old direction, but IsSorted is then
    // FALSE for it.
    m_pSortColumn = IndexOf(column) >= 0 ? column : nullptr;
    if (m_pSortColumn != nullptr)
        m_pSortColumn->m_bSortIncreasing = increasing;
    Changed();
}

void CXTPReportColumns::Changed()
{
    if (m_pControl != nullptr)
        m_pControl->AdjustLayout();
}
