// Record items and records: the default cell drawing and the owning collections.
#include "platform/xtp/ReportRecord.h"

#include "platform/ui/DC.h"
#include "platform/xtp/ReportColumn.h"

namespace {
// Pixels between a cell's edges and its text.
constexpr int kTextMargin = 3;
} // namespace

// A null caption is stored as empty text, so GetCaption has no null case.
CXTPReportRecordItem::CXTPReportRecordItem(LPCTSTR caption) : m_strCaption(caption != nullptr ? caption : "") {}

CString CXTPReportRecordItem::GetCaption(CXTPReportColumn*) const
{
    return m_strCaption;
}

void CXTPReportRecordItem::Draw(XTP_REPORTRECORDITEM_DRAWARGS* args, const XTP_REPORTRECORDITEM_METRICS& metrics)
{
    if (args == nullptr || args->pDC == nullptr)
        return;
    // Works on a copy: a cell from x 10 to 60 gets its text between 13 and 57, while args->rcItem
    // keeps the whole cell.
    CRect text = args->rcItem;
    text.DeflateRect(kTextMargin, 0);
    // Draws metrics.strText, so a record that overrides GetItemMetrics decides the text.
    // DT_NOPREFIX shows an ampersand as it is instead of underlining the next character.
    args->pDC->DrawText(metrics.strText, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void CXTPReportRecordItem::OnClick(XTP_REPORTRECORDITEM_CLICKARGS*) {}

void CXTPReportRecordItem::OnMouseMove(UINT, CPoint, XTP_REPORTRECORDITEM_CLICKARGS*) {}

CXTPReportRecord::CXTPReportRecord() = default;
CXTPReportRecord::~CXTPReportRecord() = default;

CXTPReportRecordItem* CXTPReportRecord::AddItem(CXTPReportRecordItem* item)
{
    // The unique_ptr deletes the item with the record, so item must come from new and be added
    // once.
    if (item != nullptr)
        m_items.emplace_back(item);
    return item;
}

CXTPReportRecordItem* CXTPReportRecord::GetItem(int index) const
{
    // The range test comes before the cast, since a negative index would become a huge unsigned
    // one.
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<std::size_t>(index)].get() : nullptr;
}

CXTPReportRecordItem* CXTPReportRecord::GetItem(const CXTPReportColumn* column) const
{
    return column != nullptr ? GetItem(column->GetItemIndex()) : nullptr;
}

void CXTPReportRecord::GetItemMetrics(XTP_REPORTRECORDITEM_DRAWARGS* args, XTP_REPORTRECORDITEM_METRICS* metrics)
{
    // Without an item strText stays as the caller left it.
    if (args != nullptr && metrics != nullptr && args->pItem != nullptr)
        metrics->strText = args->pItem->GetCaption(args->pColumn);
}

CXTPReportRecords::CXTPReportRecords() = default;
CXTPReportRecords::~CXTPReportRecords() = default;

CXTPReportRecord* CXTPReportRecords::Add(CXTPReportRecord* record)
{
    if (record != nullptr)
        m_records.emplace_back(record);
    return record;
}

void CXTPReportRecords::RemoveAll()
{
    // Deletes the records and their items; rows still hold plain pointers to them until the next
    // populate.
    m_records.clear();
}

CXTPReportRecord* CXTPReportRecords::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_records[static_cast<std::size_t>(index)].get() : nullptr;
}
