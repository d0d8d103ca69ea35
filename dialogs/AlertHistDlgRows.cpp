// The history window's grid: its columns and rows, their widths, the order button of a row, and
// clearing and saving today's history.
#include "dialogs/AlertHistDlg.h"

#include "dialogs/AlertReportControl.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ModuleState.h"
#include "platform/core/NumberText.h"
#include "platform/ui/DC.h"
#include "platform/xtp/RecordItemVirtualButton.h"
#include "resources/Resource.h"
#include "xml/XMLDOMParser.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The order price for a row whose trigger value is the market-price caption.
constexpr double kMarketOrderPrice = 999999999.0;
// The number in a row's direction text that stands for a sell.
constexpr int kSellDirection = 2;
// Extra pixels a fitted column gets beyond its text.
constexpr int kColumnPadding = 6;
// Starting width of the order button's column, which the user cannot resize. FitColumns can still
// widen it, once the caption measures more than 32 pixels (38 less the padding of 6).
constexpr int kFrameColumnWidth = 38;
constexpr int kDefaultColumnWidth = 100;

} // namespace

// The store and its filter are emptied together under the row lock, which ends before the grid is
// repopulated and before the history's write lock is taken, so this method does not hold both
// locks at once.
void CAlertHistDlg::ClearRows()
{
    {
        const CSingleLock lock(&m_csRows, TRUE);
        if (m_pRows) {
            m_pRows->RemoveAll();
            m_filter.Rebuild(*m_pRows);
        }
    }
    // The count must drop to 0 before Populate, or the grid would ask for rows the store has just
    // lost.
    AttachRecord(0);
    m_pReport->Populate();
    // Without this the next batch of arrivals would look for a row that was cleared.
    m_pReport->ForgetSelection();
    // The proxy's thread adds fired alerts to the history map under the write lock.
    const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
    CVuRedodMgr::HistMap().RemoveAllItems();
}

// An empty history counts as saved and writes nothing, so a file already there for the day stays
// as it is.
bool CAlertHistDlg::SaveHistory()
{
    CAlertMap<CAlertHistItem>& history = CVuRedodMgr::HistMap();
    if (history.GetCount() == 0)
        return true;
    CXMLDOMParser parser(HistoryFile());
    return parser.Save(detail::kHistListElement, detail::kHistSoundElement, &history, 1) != FALSE;
}

CString CAlertHistDlg::HistoryFile() const
{
    return m_sDataFolder + "/" + detail::HistFileName(CVuRedodMgr::GetCurrentDate());
}

// The string order is the column order: the first caption gets item index 0, and CVirtualRecord
// passes that index to GetCellText, so the captions must stay in step with the HistRowStore column
// numbers.
bool CAlertHistDlg::InitColumns()
{
    // The captions are in this module's resources; without the switch LoadString would search the
    // host's.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (m_pReport->GetSafeHwnd() == nullptr)
        return false;
    m_pReport->GetRecords()->RemoveAll();
    m_pReport->GetColumns()->Clear();
    for (UINT id = IDS_HISTORY_COLUMN_FIRST; id <= IDS_HISTORY_COLUMN_LAST; ++id) {
        CString caption;
        caption.LoadString(id);
        auto column = std::make_unique<CXTPReportColumn>(static_cast<int>(id - IDS_HISTORY_COLUMN_FIRST), caption,
                                                         kDefaultColumnWidth, FALSE, -1, TRUE, TRUE);
        column->SetAllowDrag(FALSE);
        column->EnableResize(TRUE);
        m_pReport->AddColumn(column.release());
    }
    if (CXTPReportColumn* action = m_pReport->GetColumns()->GetAt(HistRowStore::kAction)) {
        action->SetVisible(TRUE);
        action->EnableResize(FALSE);
        action->SetWidth(kFrameColumnWidth);
    }
    m_pReport->Populate();
    m_pReport->SetTopRow(0);
    FitColumns();
    return true;
}

// The grid takes over the new record. The count is that of the shown rows after filtering, not of
// the stored ones.
void CAlertHistDlg::AttachRecord(int rowCount)
{
    m_pReport->SetVirtualMode(std::make_unique<CVirtualRecord>(this).release(), rowCount);
}

// Appends one width per store column, in column order, so that FitColumns can use the index as the
// column number. The caller must have emptied m_arColWidth and made sure that m_pRows exists.
void CAlertHistDlg::MeasureRow(const CVirtualListData& row)
{
    CXTPReportPaintManager* const paint = m_pReport->GetPaintManager();
    std::unique_ptr<CDC> dc = m_pReport->GetSafeHwnd() != nullptr ? std::make_unique<CClientDC>(m_pReport.get())
                                                                    : std::make_unique<CDC>();
    CFont* const oldFont = dc->SelectObject(paint->GetTextFont());
    for (int column = 0; column < HistRowStore::kColumnCount; ++column) {
        const CString& text = column == HistRowStore::kAction ? m_sActionCaption : m_pRows->CellText(row, column);
        // The size starts at zero, so a failed measurement records 0, which FitColumns reads as
        // "leave this column alone".
        SIZE size {};
        GetTextExtentPoint32(dc->GetSafeHdc(), text, text.GetLength(), &size);
        m_arColWidth.Add(static_cast<UINT>(std::max<LONG>(size.cx, 0)));
    }
    if (oldFont != nullptr)
        dc->SelectObject(oldFont);
}

bool CAlertHistDlg::AddRow(const KTSymbolAlertCenterDataItem* item)
{
    if (item == nullptr)
        return false;
    return AddRows({ *item });
}

// Adds a batch in one step and gives the grid its new count, but does not redraw: on true the
// caller populates and fits the columns. The notice is updated first, so it appears even when the
// rows cannot be added.
bool CAlertHistDlg::AddRows(const std::vector<KTSymbolAlertCenterDataItem>& items)
{
    if (items.empty())
        return false;
    // Showing each item in turn would only overwrite the notice of the one before it, so the notice
    // shows the newest item of the batch.
    UpdateNotice(items.back());
    m_arColWidth.RemoveAll();
    if (m_pReport->GetPaintManager() == nullptr)
        return false;
    int rowCount = 0;
    try {
        std::vector<CVirtualListData> rows;
        rows.reserve(items.size());
        // The texts are built before the lock is taken, which keeps other users of the rows
        // waiting only for the store update itself.
        for (const KTSymbolAlertCenterDataItem& item : items)
            rows.push_back(m_texts.BuildRow(item));
        const CVirtualListData newest = rows.back();
        const CSingleLock lock(&m_csRows, TRUE);
        if (!m_pRows)
            return false;
        MeasureRow(newest);
        m_pRows->AddRows(std::move(rows));
        m_filter.Rebuild(*m_pRows);
        // Counted under the same lock as the rebuild, so the number matches the rows just added.
        rowCount = m_filter.ShownCount(*m_pRows);
    } catch (CException* e) {
        // MFC exceptions are thrown by pointer and must be released with Delete.
        e->Delete();
        return false;
    }
    AttachRecord(rowCount);
    return true;
}

// The grid counts shown rows and the store counts all rows, so a grid index goes through StoreRow
// before it reaches the store. FindRow and RestoreSelection go the other way with ShownRow.
CString CAlertHistDlg::GetCellText(int row, int column)
{
    return WithRows([&](HistRowStore& rows) { return rows.GetCellText(m_filter.StoreRow(row), column); }, CString());
}

// Only notes the column; the rows move when ResortRows is called. Once set, m_bSortChanged stays
// set here, even if a later call returns false.
bool CAlertHistDlg::SetSortColumn(int column)
{
    const bool set = WithRows([&](HistRowStore& rows) { return rows.SetSortColumn(column); }, false);
    m_bSortChanged = m_bSortChanged || set;
    return set;
}

// The filter must be rebuilt after the sort because its mapping to store rows describes the old
// order.
void CAlertHistDlg::ResortRows()
{
    WithRows([this](HistRowStore& rows) { rows.ResortRows(); m_filter.Rebuild(rows); return true; }, false);
}

boost::shared_ptr<CVirtualListData> CAlertHistDlg::GetRowCopy(int row)
{
    return WithRows([&](HistRowStore& rows) { return rows.GetRowCopy(m_filter.StoreRow(row)); },
                    boost::shared_ptr<CVirtualListData>());
}

int CAlertHistDlg::FindRow(const CVirtualListData& row)
{
    return WithRows([&](HistRowStore& rows) { return m_filter.ShownRow(rows.FindRow(row)); }, -1);
}

int CAlertHistDlg::GetRowCount()
{
    return WithRows([this](HistRowStore& rows) { return m_filter.ShownCount(rows); }, 0);
}

bool CAlertHistDlg::CollectSymbolIDs(CString& out)
{
    out.Empty();
    return WithRows([&](HistRowStore& rows) { return rows.CollectSymbolIDs(out); }, false);
}

void CAlertHistDlg::RememberSelection(detail::RowSelection& selection, int row)
{
    WithRows([&](HistRowStore& rows) { selection.Remember(rows, m_filter.StoreRow(row)); return true; }, false);
}

int CAlertHistDlg::RestoreSelection(detail::RowSelection& selection)
{
    return WithRows([&](HistRowStore& rows) { return m_filter.ShownRow(selection.Restore(rows)); }, -1);
}

// With no measured widths each visible column is fitted by the header. Otherwise columns only
// grow: at a width of 100, a text of 120 pixels gives 126, while one of 80 changes nothing.
void CAlertHistDlg::FitColumns()
{
    if (m_pReport->GetSafeHwnd() == nullptr)
        return;
    CXTPReportColumns* const columns = m_pReport->GetColumns();
    if (m_arColWidth.GetSize() == 0) {
        for (int i = 0; i < columns->GetVisibleColumnsCount(); ++i)
            m_pReport->GetReportHeader()->BestFit(columns->GetVisibleAt(i));
        FitWindowToGrid();
        return;
    }
    m_pReport->BeginUpdate();
    const int count = std::min(columns->GetCount(), static_cast<int>(m_arColWidth.GetSize()));
    for (int i = 0; i < count; ++i) {
        const int width = static_cast<int>(m_arColWidth[i]);
        CXTPReportColumn* const column = columns->GetAt(i);
        if (width != 0 && column != nullptr && column->GetWidth() < width + kColumnPadding)
            column->SetWidth(width + kColumnPadding);
    }
    m_pReport->EndUpdate();
    FitWindowToGrid();
}

void CAlertHistDlg::OnOrderAction(NMHDR* notify, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    const auto* record = reinterpret_cast<const XTP_NM_REPORTRECORDITEM*>(notify);
    if (record != nullptr && record->pRow != nullptr && record->pRow->GetIndex() >= 0)
        OrderRow(record->pRow->GetIndex());
}

// True means that the row was found, not that an order was placed: without a manager nothing is
// traded.
bool CAlertHistDlg::OrderRow(int index)
{
    const boost::shared_ptr<CVirtualListData> row = GetRowCopy(index);
    if (!row)
        return false;
    CString marketPrice;
    marketPrice.LoadString(IDS_MARKET_PRICE);
    const double price = row->m_sTrigValue == marketPrice ? kMarketOrderPrice : detail::ReadCNumber(row->m_sTrigValue);
    // A direction text starting with the number 2 gives flag 1; "1" or an empty text gives 0.
    const int flag = std::atoi(row->m_sDirection) == kSellDirection ? 1 : 0;
    if (m_pAlertMgr != nullptr)
        m_pAlertMgr->DoTrade(row->m_sSymbolID, FIELD_TRADE, price, flag);
    return true;
}

// Brings the grid's row count back in line with the filter and drops the remembered selection.
LRESULT CAlertHistDlg::RefreshRows(WPARAM, LPARAM)
{
    AttachRecord(GetRowCount());
    m_pReport->Populate();
    m_pReport->ForgetSelection();
    return 0;
}
