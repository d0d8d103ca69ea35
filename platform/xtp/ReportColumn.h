// The report control's columns: caption, width, flags and the record item each one shows, and
// the ordered collection with the sort column.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Object.h"

#include <memory>
#include <vector>

class CXTPReportColumns;
class CXTPReportControl;

class CXTPReportColumn : public CObject {
public:
    // itemIndex: which item of a record the column shows. autoSize is accepted and not used:
    // widths are the ones set.
    CXTPReportColumn(int itemIndex, LPCTSTR caption, int width, BOOL autoSize = TRUE, int iconId = -1,
                     BOOL sortable = TRUE, BOOL visible = TRUE);

    int GetItemIndex() const { return m_nItemIndex; }
    // The column's place among all columns; -1 until added.
    int GetIndex() const;
    const CString& GetCaption() const { return m_strCaption; }
    void SetCaption(LPCTSTR caption);
    int GetIconID() const { return m_nIconId; }

    int GetWidth() const { return m_nWidth; }
    // Never below 0; the control shows the new width at once.
    void SetWidth(int width);
    BOOL IsVisible() const { return m_bVisible; }
    void SetVisible(BOOL visible = TRUE);
    BOOL IsResizable() const { return m_bResizable; }
    void EnableResize(BOOL resizable);
    BOOL IsSortable() const { return m_bSortable; }
    void SetSortable(BOOL sortable);
    BOOL IsAllowDragging() const { return m_bAllowDrag; }
    void SetAllowDrag(BOOL allow);
    // Whether this is the sort column, and its direction then.
    BOOL IsSorted() const;
    BOOL IsSortedIncreasing() const { return m_bSortIncreasing; }

private:
    friend class CXTPReportColumns;

    int m_nItemIndex {};
    CString m_strCaption;
    int m_nWidth {};
    int m_nIconId { -1 };
    BOOL m_bSortable { TRUE };
    BOOL m_bVisible { TRUE };
    BOOL m_bResizable { TRUE };
    BOOL m_bAllowDrag { TRUE };
    BOOL m_bSortIncreasing { TRUE };
    CXTPReportColumns* m_pColumns {};
};

class CXTPReportColumns : public CObject {
public:
    explicit CXTPReportColumns(CXTPReportControl* control);

    // Takes the column; it belongs to the collection from then on.
    CXTPReportColumn* Add(CXTPReportColumn* column);
    void Clear();
    int GetCount() const { return static_cast<int>(m_columns.size()); }
    // Null past the end.
    CXTPReportColumn* GetAt(int index) const;
    int IndexOf(const CXTPReportColumn* column) const;
    int GetVisibleColumnsCount() const;
    // The index-th visible column, in column order; null past the end.
    CXTPReportColumn* GetVisibleAt(int index) const;
    // The column showing record item itemIndex; null when none.
    CXTPReportColumn* Find(int itemIndex) const;

    // The sort column (null for none) and its direction, shown by the header's arrow.
    void SetSortColumn(CXTPReportColumn* column, BOOL increasing);
    CXTPReportColumn* GetSortColumn() const { return m_pSortColumn; }

    CXTPReportControl* GetControl() const { return m_pControl; }

private:
    friend class CXTPReportColumn;
    // A column's width, visibility or flags changed.
    void Changed();

    CXTPReportControl* m_pControl;
    std::vector<std::unique_ptr<CXTPReportColumn>> m_columns;
    CXTPReportColumn* m_pSortColumn {};
};
