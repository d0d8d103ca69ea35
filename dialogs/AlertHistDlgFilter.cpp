// The history window's filter box: the grid shows only the rows that hold its text, and every row
// again once it is empty. Sorting and new alerts go on in the store beneath; the grid follows.
#include "dialogs/AlertHistDlg.h"

#include "dialogs/AlertReportControl.h"
#include "platform/core/ModuleState.h"
#include "platform/ui/Edit.h"
#include "resources/DialogTemplates.h"
#include "resources/Resource.h"

#include <algorithm>

namespace {

// Dialog units between the filter box and the grid.
constexpr int kBoxGap = 2;

} // namespace

void CAlertHistDlg::InitFilterBox()
{
    CWnd* const box = GetDlgItem(IDC_HIST_FILTER);
    if (box == nullptr)
        return;
    SetResize(IDC_HIST_FILTER, SZ_TOP_LEFT, SZ_TOP_RIGHT);
    // The box takes the top of the grid's place in the template; the grid starts below it.
    if (m_pReport->GetSafeHwnd() != nullptr) {
        CRect boxRect;
        box->GetWindowRect(&boxRect);
        ScreenToClient(&boxRect);
        CRect grid;
        m_pReport->GetWindowRect(&grid);
        ScreenToClient(&grid);
        CRect gap(0, 0, 0, kBoxGap);
        MapDialogRect(&gap);
        grid.top = std::min(boxRect.bottom + gap.Height(), grid.bottom);
        m_pReport->MoveWindow(grid, TRUE);
        SetResize(IDC_HIST_GRID, SZ_TOP_LEFT, SZ_BOTTOM_RIGHT);
    }
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString cue;
    cue.LoadString(IDS_HIST_FILTER_CUE);
    box->SendMessage(EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(cue.GetString()));
}

void CAlertHistDlg::SetFilterText(const CString& text)
{
    if (CWnd* const box = GetDlgItem(IDC_HIST_FILTER)) {
        // The box's change notice filters the rows.
        box->SetWindowText(text);
        return;
    }
    WithRows([&](HistRowStore& rows) { m_filter.SetText(text); m_filter.Rebuild(rows); return true; }, false);
    ShowFilteredRows();
}

CString CAlertHistDlg::GetFilterText()
{
    return WithRows([this](HistRowStore&) { return m_filter.GetText(); }, CString());
}

void CAlertHistDlg::OnFilterChange()
{
    CString text;
    GetDlgItemText(IDC_HIST_FILTER, text);
    const bool changed = WithRows(
        [&](HistRowStore& rows) {
            if (text == m_filter.GetText())
                return false;
            m_filter.SetText(text);
            m_filter.Rebuild(rows);
            return true;
        },
        false);
    if (changed)
        ShowFilteredRows();
}

void CAlertHistDlg::ShowFilteredRows()
{
    if (m_pReport->GetSafeHwnd() == nullptr)
        return;
    AttachRecord(GetRowCount());
    m_pReport->Populate();
    m_pReport->RestoreSelection();
}
