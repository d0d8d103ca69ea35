// The history grid's filter: which of the row store's rows the grid shows while the user's filter
// text is set, and the way between the grid's row numbers and the store's.
#pragma once

#include "dialogs/HistRowStore.h"
#include "platform/core/CString.h"

#include <vector>

namespace detail {

// A view, not a copy: the store keeps every row and its order, and the filter keeps the indexes
// of the rows that hold its text, in the store's order. The caller holds the store's lock (the
// dialog's m_csRows) for every call and rebuilds the filter after each change of the store.
class HistFilter {
public:
    // The text as typed, in the process code page; empty shows every row. Rebuild follows.
    void SetText(const CString& text);
    const CString& GetText() const { return m_sText; }
    bool IsActive() const { return !m_sText.IsEmpty(); }

    // Finds the rows that hold the text again, after rows were added, removed or re-sorted.
    void Rebuild(const HistRowStore& rows);

    // The number of rows the grid shows.
    int ShownCount(const HistRowStore& rows) const;
    // The store's index of the grid's row shown; -1 past the rows shown while filtering.
    int StoreRow(int shown) const;
    // The grid's row of the store's row; -1 when the filter hides it.
    int ShownRow(int stored) const;

    // Whether one of the texts the grid shows for row holds upperText, ASCII letters folded to
    // upper case. The action column is left out: every row shows the same caption there.
    static bool Matches(const HistRowStore& rows, int row, const CString& upperText);

private:
    CString m_sText;
    // m_sText with its ASCII letters in upper case, as the cells are compared.
    CString m_sUpper;
    std::vector<int> m_shown;
};

} // namespace detail
