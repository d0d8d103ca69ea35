// The history grid's mouse handling, selection memory and virtual record, whose cells carry the
// trigger value's market colour.
#include "dialogs/AlertReportControl.h"

#include "dialogs/AlertHistDlg.h"
#include "dialogs/HistRowStore.h"
#include "platform/xtp/RecordItemVirtualButton.h"

namespace {

// The button cell's one action, as the report library names the order action.
constexpr UINT kOrderActionID = 6908;
constexpr UINT kOrderActionParam = 8;

} // namespace

BEGIN_MESSAGE_MAP(CAlertReportControl, CXTPReportControl)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

void CAlertReportControl::OnLButtonDown(UINT flags, CPoint point)
{
    CXTPReportControl::OnLButtonDown(flags, point);
    const CXTPReportRow* hit = HitTest(point);
    if (hit == nullptr || hit->GetIndex() < 0 || m_pOwnerDlg == nullptr)
        return;
    if (const CXTPReportRow* focused = GetFocusedRow())
        RememberRow(focused->GetIndex());
}

void CAlertReportControl::OnLButtonUp(UINT flags, CPoint point)
{
    if (GetSafeHwnd() == nullptr)
        return;
    // The mouse mode is read before the control's own handling ends the press.
    int column = -1;
    if (GetMouseMode() == xtpReportMouseHeaderPressed) {
        if (const CXTPReportColumn* pressed = GetReportHeader()->HitTest(point))
            column = pressed->GetItemIndex();
    }
    if (column != -1 && m_pOwnerDlg != nullptr && m_pOwnerDlg->SetSortColumn(column)) {
        m_pOwnerDlg->ResortRows();
        Populate();
    }
    CXTPReportControl::OnLButtonUp(flags, point);
    RestoreSelection();
}

void CAlertReportControl::OnRButtonDown(UINT flags, CPoint point) { CXTPReportControl::OnRButtonDown(flags, point); }

void CAlertReportControl::OnRButtonUp(UINT flags, CPoint point)
{
    const CXTPReportRow* const hit = HitTest(point);
    const int index = hit != nullptr ? hit->GetIndex() : -1;
    if (index >= 0)
        RememberRow(index);
    CWnd::OnRButtonUp(flags, point);
    RestoreSelection();
    // The row's menu comes up on the row the user right-clicked, now selected.
    if (index >= 0 && m_pOwnerDlg != nullptr) {
        CPoint screen = point;
        ClientToScreen(&screen);
        m_pOwnerDlg->ShowRowMenu(index, screen);
    }
}

void CAlertReportControl::RememberRow(int index)
{
    if (m_pOwnerDlg != nullptr)
        m_pOwnerDlg->RememberSelection(m_selection, index);
}

void CAlertReportControl::RestoreSelection()
{
    if (!m_selection.HasSelection() || m_pOwnerDlg == nullptr)
        return;
    const int index = m_pOwnerDlg->RestoreSelection(m_selection);
    if (index < 0)
        return;
    if (CXTPReportRow* row = GetRows()->GetAt(index)) {
        SetFocusedRow(row);
        GetSelectedRows()->Select(row);
    }
    AdjustIndentation();
    AdjustLayout();
    RedrawControl();
}

CVirtualRecord::CVirtualRecord(CAlertHistDlg* owner) : m_pOwnerDlg(owner)
{
    auto actions = std::make_unique<CActionArgs>();
    actions->AddAction(std::make_unique<CArgs>(kOrderActionID, kOrderActionParam, TRUE).release());
    AddItem(std::make_unique<CRecordItemVirtualButton>(actions.release()).release());
    for (int i = HistRowStore::kSymbol; i < HistRowStore::kColumnCount; ++i)
        AddItem(std::make_unique<CXTPReportRecordItem>().release());
}

void CVirtualRecord::GetItemMetrics(XTP_REPORTRECORDITEM_DRAWARGS* args, XTP_REPORTRECORDITEM_METRICS* metrics)
{
    if (metrics == nullptr)
        return;
    if (m_pOwnerDlg == nullptr || args == nullptr || args->pRow == nullptr || args->pColumn == nullptr) {
        metrics->strText.Empty();
        return;
    }
    const int row = args->pRow->GetIndex();
    const int column = args->pColumn->GetItemIndex();
    metrics->strText = m_pOwnerDlg->GetCellText(row, column);
    // Only a drawn cell needs its colour; a measured one or one asked for its text does not.
    if (args->pDC != nullptr)
        metrics->clrForeground = m_pOwnerDlg->GetCellColour(row, column).value_or(XTP_REPORT_COLOR_DEFAULT);
}
