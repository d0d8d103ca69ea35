// Records of the report control: a record holds one item per record column; what a cell shows is
// asked of the record (GetItemMetrics) each time the cell is drawn, which is what lets one record
// stand for every row of a virtual grid.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Object.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <vector>

class CDC;
class CXTPReportColumn;
class CXTPReportControl;
class CXTPReportRecordItem;
class CXTPReportRow;

// A cell colour that stands for the control's own.
inline constexpr COLORREF XTP_REPORT_COLOR_DEFAULT = static_cast<COLORREF>(-1);

// What one cell is drawn with: the record fills it in GetItemMetrics.
struct XTP_REPORTRECORDITEM_METRICS {
    CString strText;
    // The text's colour; a selected row keeps the selection's text colour, so that the text stays
    // readable on the selection.
    COLORREF clrForeground { XTP_REPORT_COLOR_DEFAULT };
};

// The cell being drawn or asked about. pDC is null when a cell is only measured or asked for its
// text.
struct XTP_REPORTRECORDITEM_DRAWARGS {
    CDC* pDC {};
    CXTPReportControl* pControl {};
    CXTPReportRow* pRow {};
    CXTPReportColumn* pColumn {};
    CXTPReportRecordItem* pItem {};
    // The cell in the control's client coordinates.
    CRect rcItem;
};

// A click on a cell.
struct XTP_REPORTRECORDITEM_CLICKARGS {
    CXTPReportControl* pControl {};
    CXTPReportRow* pRow {};
    CXTPReportColumn* pColumn {};
    CXTPReportRecordItem* pItem {};
    CRect rcItem;
    // In the control's client coordinates.
    CPoint ptClient;
};

class CXTPReportRecordItem : public CObject {
public:
    CXTPReportRecordItem() = default;
    explicit CXTPReportRecordItem(LPCTSTR caption);

    // The text the item has of its own; a record's GetItemMetrics may show another.
    virtual CString GetCaption(CXTPReportColumn* column) const;
    void SetCaption(LPCTSTR caption) { m_strCaption = caption != nullptr ? caption : ""; }
    // Draws the cell: its text, single line, vertically centred, with an ellipsis when it does
    // not fit, in the DC's font and colours.
    virtual void Draw(XTP_REPORTRECORDITEM_DRAWARGS* args, const XTP_REPORTRECORDITEM_METRICS& metrics);
    // A left click released on the cell it was pressed on. Nothing by default.
    virtual void OnClick(XTP_REPORTRECORDITEM_CLICKARGS* args);
    // The mouse came onto the cell of args, or left the item's cell (args->pRow null); the
    // control repaints the cells it leaves and enters. Nothing by default.
    virtual void OnMouseMove(UINT flags, CPoint point, XTP_REPORTRECORDITEM_CLICKARGS* args);

private:
    CString m_strCaption;
};

class CXTPReportRecord : public CObject {
public:
    CXTPReportRecord();
    ~CXTPReportRecord() override;
    CXTPReportRecord(const CXTPReportRecord&) = delete;
    CXTPReportRecord& operator=(const CXTPReportRecord&) = delete;

    // Takes the item; the record owns its items.
    CXTPReportRecordItem* AddItem(CXTPReportRecordItem* item);
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // The item a column's item index names; null past the end.
    CXTPReportRecordItem* GetItem(int index) const;
    CXTPReportRecordItem* GetItem(const CXTPReportColumn* column) const;

    // What the cell of args shows. By default the item's own caption.
    virtual void GetItemMetrics(XTP_REPORTRECORDITEM_DRAWARGS* args, XTP_REPORTRECORDITEM_METRICS* metrics);

private:
    std::vector<std::unique_ptr<CXTPReportRecordItem>> m_items;
};

// The records of a control that is not in virtual mode, in row order.
class CXTPReportRecords : public CObject {
public:
    CXTPReportRecords();
    ~CXTPReportRecords() override;
    CXTPReportRecords(const CXTPReportRecords&) = delete;
    CXTPReportRecords& operator=(const CXTPReportRecords&) = delete;

    // Takes the record.
    CXTPReportRecord* Add(CXTPReportRecord* record);
    void RemoveAll();
    int GetCount() const { return static_cast<int>(m_records.size()); }
    CXTPReportRecord* GetAt(int index) const;

private:
    std::vector<std::unique_ptr<CXTPReportRecord>> m_records;
};
