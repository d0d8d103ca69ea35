// The history grid's memory of the row the user last selected, so that the same row is selected
// again after re-sorts, arrivals and refreshes wherever it moved.
#pragma once

#include "dialogs/CVirtualListData.h"

#include <boost/shared_ptr.hpp>

class HistRowStore;

namespace detail {

// The row is remembered by content (a copy), not by index: indexes change with every insertion
// and re-sort. The caller holds the lock that guards the store (the dialog's m_csRows) during
// Remember and Restore.
class RowSelection {
public:
    // Called when the user selects row: its content is remembered when the store has the row, and
    // the index is noted in any case.
    void Remember(const HistRowStore& rows, int row);
    // The index the remembered row has now, which becomes the noted index; -1 (and nothing
    // changes) when nothing is remembered or the row is gone.
    int Restore(const HistRowStore& rows);
    // After a clear or a refresh: nothing is restored until the user selects again.
    void Detach() { m_bHasSelection = 0; }

    bool HasSelection() const { return m_bHasSelection != 0; }
    int SelectedRow() const { return m_nSelectedRow; }
    const boost::shared_ptr<CVirtualListData>& Selected() const { return m_spSelected; }

private:
    boost::shared_ptr<CVirtualListData> m_spSelected;
    int m_bHasSelection {};
    int m_nSelectedRow { -1 };
};

} // namespace detail
