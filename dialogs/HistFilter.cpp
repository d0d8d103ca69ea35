// The history grid's filter. Cells are compared as the grid shows them, in the process code page:
// the search moves by whole characters and folds only single-byte letters, so that neither a
// Latin letter typed nor its case can match the second byte of a Chinese character.
#include "dialogs/HistFilter.h"

#include <algorithm>

namespace detail {

void HistFilter::SetText(const CString& text)
{
    m_sText = text;
    m_sUpper = text;
    m_sUpper.MakeUpper();
    m_shown.clear();
}

void HistFilter::Rebuild(const HistRowStore& rows)
{
    m_shown.clear();
    if (!IsActive())
        return;
    for (int i = 0; i < rows.GetRowCount(); ++i)
        if (Matches(rows, i, m_sUpper))
            m_shown.push_back(i);
}

int HistFilter::ShownCount(const HistRowStore& rows) const
{
    return IsActive() ? static_cast<int>(m_shown.size()) : rows.GetRowCount();
}

int HistFilter::StoreRow(int shown) const
{
    if (!IsActive())
        return shown;
    return shown >= 0 && shown < static_cast<int>(m_shown.size()) ? m_shown[static_cast<std::size_t>(shown)] : -1;
}

int HistFilter::ShownRow(int stored) const
{
    if (!IsActive() || stored < 0)
        return stored;
    const auto found = std::lower_bound(m_shown.begin(), m_shown.end(), stored);
    return found != m_shown.end() && *found == stored ? static_cast<int>(found - m_shown.begin()) : -1;
}

bool HistFilter::Matches(const HistRowStore& rows, int row, const CString& upperText)
{
    for (int column = HistRowStore::kSymbol; column < HistRowStore::kColumnCount; ++column) {
        CString text = rows.GetCellText(row, column);
        if (text.MakeUpper().Find(upperText) >= 0)
            return true;
    }
    return false;
}

} // namespace detail
