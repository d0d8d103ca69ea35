// The rows of the alert history grid in display order: insertion where the current order wants a
// new row, re-sorting on a header click, look-ups by index and by content, and the watch list.
#pragma once

#include "dialogs/CVirtualListData.h"
#include "platform/core/Array.h"
#include "platform/core/CString.h"

#include <boost/shared_ptr.hpp>

#include <vector>

// The store takes no lock of its own. The history dialog guards it with m_csRows: every caller,
// including the grid's cell requests while it paints on the window thread and the drain of new
// alerts, holds that critical section for the whole of each call and for any use of a reference
// a call returns.
class HistRowStore {
public:
    // The grid's columns, in display order; a column's item index is its position.
    enum Column : int {
        kAction,
        kSymbol,
        kTime,
        kAlertName,
        kTrigField,
        kTrigValue,
        kSource,
        kDirection,
        kNote,
        kColumnCount,
    };

    // The caption every row shows in the action column, which is also that column's sort key.
    void SetActionCaption(const CString& caption) { m_sActionCaption = caption; }
    const CString& GetActionCaption() const { return m_sActionCaption; }

    // Gives row the next sequence number and inserts it where it keeps the current order; returns
    // the index it went to.
    int AddRow(CVirtualListData row);
    // The rows of one drain, in arrival order: the order AddRow of each in turn gives, with the
    // rows present moved once for the whole batch rather than once per new row.
    void AddRows(std::vector<CVirtualListData> rows);
    // Removes every row and restarts the sequence numbers; the sort column and directions stay.
    void RemoveAll();

    // The number of rows the grid is told about.
    int GetRowCount() const { return m_nRowCount; }
    // Empty for a row or column outside the grid.
    CString GetCellText(int row, int column) const;
    // The row's text in the current sort column (the action caption for the action column).
    CString GetSortKey(int row) const;
    // Where a new row whose text in the sort column is key goes; seq is its sequence number.
    int FindInsertPos(const CString& key, int seq) const;
    // A header click on column: false (and nothing changes) for a column the grid does not have.
    bool SetSortColumn(int column);
    // Sorts by the sort column; rows with equal texts show the newest first in either direction.
    void ResortRows();

    int GetSortColumn() const { return m_nSortColumn; }
    bool IsAscending(int column) const;

    // Null for an index outside the rows.
    boost::shared_ptr<CVirtualListData> GetRowCopy(int row) const;
    // The first row whose eight column texts and sequence number equal row's (the symbol ID is not
    // compared); -1 when none.
    int FindRow(const CVirtualListData& row) const;
    // The distinct symbol IDs of the rows in display order, comma-separated; false when there are none.
    bool CollectSymbolIDs(CString& out) const;

    // The text of row in column: the action caption for the action column, empty past the last.
    const CString& CellText(const CVirtualListData& row, int column) const;

private:
    // FindInsertPos over n rows in display order, rowAt(i) giving the row at i.
    template <class RowAt>
    int FindInsertPosIn(int n, RowAt rowAt, const CString& key, int seq) const;
    // A new row's key: its text in the sort column, its time text for the action column (whose
    // rows all hold the caption).
    const CString& NewRowKey(const CVirtualListData& row) const;

    CArray<CVirtualListData> m_arRows;
    int m_nRowCount {};
    // 1 ascending, 0 descending; the time column starts descending so that new rows come on top.
    int m_bAscending[kColumnCount] { 1, 1, 0, 1, 1, 1, 1, 1, 1 };
    int m_nSortColumn { kTime };
    // No header has been clicked yet: the first click on another column makes time ascending too.
    int m_bFirstSort { 1 };
    CString m_sActionCaption;
};

namespace detail {

// A trigger value as the grid compares it: atof of the text in the C locale, so that a text that
// is no number (the market-price caption, an empty cell) counts as 0; "nan" counts as 0 too, which
// keeps the order total.
double SortNumber(const CString& text);

} // namespace detail
