// The history grid's selection memory.
#include "dialogs/RowSelection.h"

#include "dialogs/HistRowStore.h"

#include <utility>

namespace detail {

void RowSelection::Remember(const HistRowStore& rows, int row)
{
    m_nSelectedRow = row;
    // Without a copy, the earlier remembered row and flag stay as they were, though the noted
    // index has already changed.
    if (boost::shared_ptr<CVirtualListData> copy = rows.GetRowCopy(row)) {
        m_spSelected = std::move(copy);
        m_bHasSelection = 1;
    }
}

int RowSelection::Restore(const HistRowStore& rows)
{
    // Detach clears only the flag, so a copy may still be held here after a clear.
    if (!m_bHasSelection || !m_spSelected)
        return -1;
    const int index = rows.FindRow(*m_spSelected);
    if (index >= 0)
        m_nSelectedRow = index;
    return index;
}

} // namespace detail
