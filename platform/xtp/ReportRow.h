// The rows of a populated report control (one per record, or per index of a virtual grid), and
// the set of selected rows.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/WinTypes.h"

#include <vector>

class CXTPReportControl;
class CXTPReportRecord;

// A value, so that a populate can make thousands at once in one array.
class CXTPReportRow {
public:
    CXTPReportRow(CXTPReportControl* control, int index, CXTPReportRecord* record);

    // The row's place in the grid, from 0 at the top.
    int GetIndex() const { return m_nIndex; }
    // The record the row shows: the one virtual record of a virtual grid.
    CXTPReportRecord* GetRecord() const { return m_pRecord; }
    CXTPReportControl* GetControl() const { return m_pControl; }
    BOOL IsSelected() const { return m_bSelected; }
    // Adds the row to the selection or takes it out; a single-selection control drops the
    // other selected rows.
    void SetSelected(BOOL selected);
    BOOL IsFocused() const;

private:
    friend class CXTPReportControl;
    friend class CXTPReportSelectedRows;

    CXTPReportControl* m_pControl;
    int m_nIndex;
    CXTPReportRecord* m_pRecord;
    BOOL m_bSelected {};
};

class CXTPReportRows : public CObject {
public:
    int GetCount() const { return static_cast<int>(m_rows.size()); }
    // Null past the end.
    CXTPReportRow* GetAt(int index);

private:
    friend class CXTPReportControl;
    // Rows stay where they are until the next populate, which makes them anew.
    std::vector<CXTPReportRow> m_rows;
};

// The selected rows in row order.
class CXTPReportSelectedRows : public CObject {
public:
    explicit CXTPReportSelectedRows(CXTPReportControl* control);

    int GetCount() const;
    // The index-th selected row, from the top; null past the end.
    CXTPReportRow* GetAt(int index) const;
    // Makes row the only selected row; null clears the selection.
    void Select(CXTPReportRow* row);
    void Add(CXTPReportRow* row);
    void Clear();

private:
    CXTPReportControl* m_pControl;
};
