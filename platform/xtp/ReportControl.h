// CXTPReportControl: a grid window of columns and rows whose widget is a Qt item view. Rows come
// from records, or in virtual mode from one record that answers every row: each cell's text is
// asked of it when the cell is drawn. Mouse messages reach the message map first, so that a
// derived control can act around the control's own handling.
#pragma once

#include "platform/ui/Wnd.h"
#include "platform/xtp/ReportColumn.h"
#include "platform/xtp/ReportHeader.h"
#include "platform/xtp/ReportPaintManager.h"
#include "platform/xtp/ReportRecord.h"
#include "platform/xtp/ReportRow.h"

#include <memory>

class CImageList;

namespace detail {
class ReportWidgets;
} // namespace detail

// What the mouse is doing with the control, between a button's press and its release.
enum XTPReportMouseMode {
    xtpReportMouseNothing = 0,
    // Pressed on a column divider: the header drags the column's width.
    xtpReportMouseResizingColumn = 1,
    // Pressed on a column's header; released on the same column, it sorts by that column.
    xtpReportMouseHeaderPressed = 2,
};

// WM_NOTIFY to the parent after the user dragged a column's width; the record names the column.
inline constexpr UINT XTP_NM_REPORT_COLUMNWIDTHCHANGED = 0x561;

// The WM_NOTIFY record of a cell event: which row, column and item.
struct XTP_NM_REPORTRECORDITEM {
    NMHDR hdr;
    CXTPReportRow* pRow {};
    CXTPReportColumn* pColumn {};
    CXTPReportRecordItem* pItem {};
    // The control's client coordinates.
    POINT pt {};
};

class CXTPReportControl : public CWnd {
public:
    CXTPReportControl();
    ~CXTPReportControl() override;
    CXTPReportControl(const CXTPReportControl&) = delete;
    CXTPReportControl& operator=(const CXTPReportControl&) = delete;

    // A child grid of parent at rect (its client coordinates); WS_BORDER frames it. FALSE when
    // the window or its widget cannot be made (no Qt widget application, no parent widget).
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Columns: AddColumn takes the column.
    CXTPReportColumn* AddColumn(CXTPReportColumn* column);
    CXTPReportColumns* GetColumns() { return &m_columns; }
    CXTPReportHeader* GetReportHeader() { return &m_header; }
    CXTPReportPaintManager* GetPaintManager() { return m_pPaintManager.get(); }

    // Records: shown one per row when the control is not in virtual mode.
    CXTPReportRecords* GetRecords() { return &m_records; }
    CXTPReportRecord* AddRecord(CXTPReportRecord* record) { return m_records.Add(record); }
    // Takes record, which answers for rowCount rows from the next populate on; the record it
    // replaces is deleted. A null record leaves virtual mode.
    void SetVirtualMode(CXTPReportRecord* record, int rowCount);
    BOOL IsVirtualMode() const { return m_pVirtualRecord != nullptr ? TRUE : FALSE; }

    // Makes the rows anew from the records or the virtual row count and shows them. Rows keep
    // their selected state and the focus by index, as far as the new rows reach.
    void Populate();
    CXTPReportRows* GetRows() { return &m_rows; }
    CXTPReportSelectedRows* GetSelectedRows() { return &m_selectedRows; }
    // Null when no row has the focus.
    CXTPReportRow* GetFocusedRow();
    // Focuses row (null: none) and scrolls it into view; the selection is not changed.
    void SetFocusedRow(CXTPReportRow* row);
    void SetMultipleSelection(BOOL multiple) { m_bMultipleSelection = multiple; }
    BOOL IsMultipleSelection() const { return m_bMultipleSelection; }

    // The row under point (client coordinates); null over the header, below the last row or
    // outside the control.
    CXTPReportRow* HitTest(CPoint point);
    // The visible column of the cell under point; null where HitTest finds no row.
    CXTPReportColumn* HitTestColumn(CPoint point);
    XTPReportMouseMode GetMouseMode() const { return m_mouseMode; }

    // Scrolling: the top row by index.
    void EnsureVisible(CXTPReportRow* row);
    void SetTopRow(int index);
    int GetTopRowIndex() const;
    // The window size that shows rows rows below the header and every visible column at its
    // present width with no horizontal scroll bar, room kept for the vertical one. Given a width
    // (0: none) too narrow for the columns, the height keeps room for the horizontal bar too.
    CSize GetFittedSize(int rows, int width = 0) const;

    void SetGridStyle(BOOL vertical, XTPReportGridStyle style);
    // Cell tooltips show each cell's text; on by default.
    void EnableToolTips(BOOL enable) { m_bToolTips = enable; }
    BOOL IsToolTipsEnabled() const { return m_bToolTips; }
    // Not owned; items may draw its images.
    void SetImageList(CImageList* images) { m_pImageList = images; }
    CImageList* GetImageList() const { return m_pImageList; }

    // Between BeginUpdate and EndUpdate (nested) the control does not repaint.
    void BeginUpdate();
    void EndUpdate();
    // Rows here have no tree levels, so no indentation changes; kept for the callers' shape.
    void AdjustIndentation() {}
    // Shows the columns' present captions, widths and flags, the sort arrow and the text font.
    void AdjustLayout();
    void RedrawControl();

    // The text the cell of row and column shows, as its record's GetItemMetrics gives it; empty
    // for a row or column that is not there.
    CString GetCellText(int row, CXTPReportColumn* column);
    // The cell's rectangle in client coordinates; empty when it is not in view.
    CRect GetCellRect(int row, CXTPReportColumn* column) const;
    // Draws that cell on dc in rect (the DC's coordinates).
    void DrawCell(CDC* dc, int row, CXTPReportColumn* column, const CRect& rect);
    // Sends the parent WM_NOTIFY with code and the cell; the parent's result.
    LRESULT SendNotifyMessage(UINT code, CXTPReportRow* row, CXTPReportColumn* column, CXTPReportRecordItem* item,
                              CPoint point);

protected:
    // The control's own handling of the mouse; a derived control's handlers call these.
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    // Tells the items whose cells the mouse enters and leaves.
    void OnMouseMove(UINT flags, CPoint point);
    // The item view follows the window's size whatever the message map does with WM_SIZE.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()

private:
    friend class CXTPReportHeader;
    void FocusAndSelect(CXTPReportRow* row, UINT flags);
    // The visible position of column; -1 when it is hidden or not a column of this control.
    int VisiblePosition(const CXTPReportColumn* column) const;

    CXTPReportColumns m_columns { this };
    CXTPReportRecords m_records;
    CXTPReportRows m_rows;
    CXTPReportSelectedRows m_selectedRows { this };
    CXTPReportHeader m_header { this };
    std::unique_ptr<CXTPReportPaintManager> m_pPaintManager;
    std::unique_ptr<CXTPReportRecord> m_pVirtualRecord;
    int m_nVirtualRowCount {};
    int m_nFocusedRow { -1 };
    BOOL m_bMultipleSelection { TRUE };
    BOOL m_bToolTips { TRUE };
    CImageList* m_pImageList {};
    int m_nLockUpdate {};

    XTPReportMouseMode m_mouseMode { xtpReportMouseNothing };
    CXTPReportColumn* m_pPressedColumn {};
    // The cell a left press went down on, for the click on its release.
    int m_nPressedRow { -1 };
    CXTPReportColumn* m_pPressedCellColumn {};
    // The cell under the mouse: its row and its column's item index; -1 for none. Kept by index,
    // since columns and the virtual record may be replaced while the mouse rests.
    int m_nHotRow { -1 };
    int m_nHotItemIndex { -1 };

    std::unique_ptr<detail::ReportWidgets> m_pWidgets;
};
