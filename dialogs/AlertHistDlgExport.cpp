// The history window's export: the grid's rows as it shows them, written as CSV to a file the
// user chooses in a save dialog.
#include "dialogs/AlertHistDlg.h"

#include "dialogs/AlertReportControl.h"
#include "manager/CVuRedodMgr.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/CodePage.h"
#include "platform/core/CsvText.h"
#include "platform/core/ModuleState.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

namespace {

// "AlertHist_YYYYMMDD.csv" for the manager's day: the name of the day's history file, as CSV.
CString ExportFileName() { return CString("AlertHist_") + CVuRedodMgr::GetCurrentDate() + ".csv"; }

} // namespace

std::string CAlertHistDlg::ExportText()
{
    // The order column holds a button with the same caption on every row, no data of the alert.
    std::vector<int> columns;
    std::vector<std::string> captions;
    if (m_pReport->GetSafeHwnd() != nullptr) {
        const CXTPReportColumns* const shown = m_pReport->GetColumns();
        for (int i = 0; i < shown->GetVisibleColumnsCount(); ++i) {
            const CXTPReportColumn* const column = shown->GetVisibleAt(i);
            if (column == nullptr || column->GetItemIndex() == HistRowStore::kAction)
                continue;
            columns.push_back(column->GetItemIndex());
            captions.push_back(ToUtf8(column->GetCaption().view()));
        }
    }
    std::string text = std::string(detail::kUtf8ByteOrderMark) + detail::CsvLine(captions);
    // One hold of the lock for every row, so that a drain cannot slip a row in half way.
    WithRows(
        [&](HistRowStore& rows) {
            std::vector<std::string> fields(columns.size());
            for (int row = 0; row < m_filter.ShownCount(rows); ++row) {
                for (std::size_t i = 0; i < columns.size(); ++i)
                    fields[i] = ToUtf8(rows.GetCellText(m_filter.StoreRow(row), columns[i]).view());
                text += detail::CsvLine(fields);
            }
            return true;
        },
        false);
    return text;
}

void CAlertHistDlg::OnBtnExport()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString title;
    title.LoadString(IDS_EXPORT_HISTORY_TITLE);
    const CString offered = m_sDataFolder + "/" + ExportFileName();
    CFileDialog chooser(FALSE, "csv", offered, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                        "CSV (*.csv)|*.csv|", this);
    chooser.m_ofn.lpstrTitle = title;
    chooser.m_ofn.lpstrInitialDir = m_sDataFolder;
    if (chooser.DoModal() != IDOK)
        return;
    const CString path = chooser.GetPathName();
    std::string reason;
    if (detail::WriteFileAtomically(path, ExportText(), reason))
        return;
    CString format;
    format.LoadString(IDS_EXPORT_HISTORY_FAILED);
    CString message;
    message.Format(format, path.GetString(), reason.c_str());
    ShowDlgMessage(message, MB_OK | MB_ICONERROR);
}
