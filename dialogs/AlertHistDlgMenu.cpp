// The history window's row menu: its items and the commands they send, opened by the right button
// or from the keyboard, and what each command does to the row; and the cells' market colours.
#include "dialogs/AlertHistDlg.h"

#include "alerts/AlertItem.h"
#include "dialogs/AlertReportControl.h"
#include "dialogs/AlertSetDlg.h"
#include "dialogs/RowCondition.h"
#include "host/KTApp.h"
#include "host/lmUI.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "platform/core/ModuleState.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "xml/XMLDOMParser.h"

namespace {

using Snooze = CAlertHistDlg::Snooze;

// The menu in its order: each item's command, text and action on a row; a separator goes before
// the items that start a group.
constexpr struct {
    UINT id;
    UINT text;
    bool startsGroup;
    void (*action)(CAlertHistDlg& dlg, int row);
} kRowMenu[] = {
    { ID_HIST_ROW_ORDER, IDS_ORDER_ACTION, false, [](CAlertHistDlg& dlg, int row) { dlg.OrderRow(row); } },
    { ID_HIST_ROW_ADD_WATCH, IDS_ROW_MENU_ADD_WATCH, false,
      [](CAlertHistDlg& dlg, int row) { dlg.AddRowToWatchList(row); } },
    { ID_HIST_ROW_SETTINGS, IDS_ROW_MENU_SETTINGS, true, [](CAlertHistDlg& dlg, int row) { dlg.OpenRowSettings(row); } },
    { ID_HIST_ROW_DISABLE, IDS_ROW_MENU_DISABLE, false,
      [](CAlertHistDlg& dlg, int row) { dlg.DisableRowCondition(row); } },
    { ID_HIST_ROW_SNOOZE_15_MINUTES, IDS_SNOOZE_15_MINUTES, true,
      [](CAlertHistDlg& dlg, int row) { dlg.SnoozeRowCondition(row, Snooze::QuarterHour); } },
    { ID_HIST_ROW_SNOOZE_1_HOUR, IDS_SNOOZE_1_HOUR, false,
      [](CAlertHistDlg& dlg, int row) { dlg.SnoozeRowCondition(row, Snooze::Hour); } },
    { ID_HIST_ROW_SNOOZE_END_OF_DAY, IDS_SNOOZE_END_OF_DAY, false,
      [](CAlertHistDlg& dlg, int row) { dlg.SnoozeRowCondition(row, Snooze::RestOfDay); } },
    { ID_HIST_ROW_COPY, IDS_ROW_MENU_COPY, true, [](CAlertHistDlg& dlg, int row) { dlg.CopyRow(row); } },
};

// The row's condition in map, a copy of the alert map; null when the map no longer holds it.
AlertInfo* FindRowCondition(CAlertMap<CAlertItem>& map, const CVirtualListData& row)
{
    CObject* found = nullptr;
    if (!map.Lookup(row.m_sSymbolID, found) || found == nullptr)
        return nullptr;
    auto& item = *static_cast<CAlertItem*>(found);
    for (int i = 0; i < item.GetInfoCount(); ++i) {
        AlertInfo* const condition = item.GetAlertInfo(i);
        if (condition != nullptr && detail::IsRowCondition(row, *condition))
            return condition;
    }
    return nullptr;
}

} // namespace

void CAlertHistDlg::ShowRowMenu(int row, CPoint screen)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CMenu menu;
    menu.CreatePopupMenu();
    for (const auto& item : kRowMenu) {
        if (item.startsGroup)
            menu.AppendMenu(MF_SEPARATOR);
        CString text;
        text.LoadString(item.text);
        menu.AppendMenu(MF_STRING, item.id, text);
    }
    // The choice comes back first, so that its command reaches this window, as any sender's
    // would, while the menu's row is still known.
    m_nMenuRow = row;
    const auto chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, screen.x, screen.y, this));
    if (chosen != 0 && GetSafeHwnd() != nullptr)
        SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    m_nMenuRow = -1;
}

bool CAlertHistDlg::ShowSelectedRowMenu()
{
    if (m_pReport->GetSafeHwnd() == nullptr)
        return false;
    const CXTPReportRow* const selected = m_pReport->GetSelectedRows()->GetAt(0);
    if (selected == nullptr || selected->GetIndex() < 0)
        return false;
    const int row = selected->GetIndex();
    m_pReport->EnsureVisible(m_pReport->GetRows()->GetAt(row));
    // Below the row's symbol cell, where the menu does not hide the row it acts on.
    CRect cell = m_pReport->GetCellRect(row, m_pReport->GetColumns()->GetAt(HistRowStore::kSymbol));
    CPoint at(cell.left, cell.bottom);
    if (cell.IsRectEmpty())
        at = CPoint(0, 0);
    m_pReport->ClientToScreen(&at);
    ShowRowMenu(row, at);
    return true;
}

int CAlertHistDlg::CommandRow()
{
    if (m_nMenuRow >= 0)
        return m_nMenuRow;
    if (m_pReport->GetSafeHwnd() == nullptr)
        return -1;
    const CXTPReportRow* const selected = m_pReport->GetSelectedRows()->GetAt(0);
    return selected != nullptr ? selected->GetIndex() : -1;
}

bool CAlertHistDlg::IsRowMenuKey(const MSG& msg) const
{
    if (msg.hwnd == nullptr || msg.hwnd != m_pReport->GetSafeHwnd())
        return false;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_APPS)
        return true;
    // F10 is a system key where the desktop gives it to the menu bar.
    return (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && msg.wParam == VK_F10
           && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
}

BOOL CAlertHistDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND && HIWORD(wParam) == 0) {
        for (const auto& item : kRowMenu) {
            if (item.id != LOWORD(wParam))
                continue;
            AFX_MANAGE_STATE(AfxGetStaticModuleState());
            if (const int row = CommandRow(); row >= 0 && row < GetRowCount())
                item.action(*this, row);
            if (result != nullptr)
                *result = 0;
            return TRUE;
        }
    }
    return CXTResizeDialog::OnWndMsg(message, wParam, lParam, result);
}

bool CAlertHistDlg::AddRowToWatchList(int row)
{
    const boost::shared_ptr<CVirtualListData> copy = GetRowCopy(row);
    if (!copy || m_pKTApp == nullptr)
        return false;
    m_pKTApp->AddWatchListSymbols(GetSafeHwnd(), copy->m_sSymbolID, 0);
    return true;
}

bool CAlertHistDlg::OpenRowSettings(int row)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const boost::shared_ptr<CVirtualListData> copy = GetRowCopy(row);
    if (!copy)
        return false;
    CAlertSetDlg dlg(m_sDataFolder, m_pAlertMgr, copy->m_sSymbolID, this);
    dlg.OpenOnCondition([shown = *copy](const AlertInfo& condition) { return detail::IsRowCondition(shown, condition); });
    lmDoModal(&dlg, 0, 1, 0);
    return true;
}

bool CAlertHistDlg::DisableRowCondition(int row)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const boost::shared_ptr<CVirtualListData> copy = GetRowCopy(row);
    if (!copy || m_pAlertMgr == nullptr)
        return false;
    // A copy, saved and then handed back whole, as the settings dialog works: a failed save
    // leaves the manager's map as it was.
    CAlertMap<CAlertItem> map;
    m_pAlertMgr->GetAlertMap(map);
    AlertInfo* const condition = FindRowCondition(map, *copy);
    if (condition == nullptr) {
        CString text;
        text.LoadString(IDS_SNOOZE_NO_CONDITION);
        ShowDlgMessage(text, MB_OK);
        return false;
    }
    if (condition->Check == 0)
        return true;
    condition->Check = 0;
    CXMLDOMParser parser(m_sDataFolder + "/" + detail::kAlertListFile);
    if (!parser.Save(detail::kAlertListElement, detail::kAlertSoundElement, &map, 0)) {
        CString text;
        text.LoadString(IDS_ALERT_LIST_SAVE_FAILED);
        ShowDlgMessage(text, MB_OK);
        return false;
    }
    m_pAlertMgr->UpdateAlertMap(map);
    return true;
}

CString CAlertHistDlg::RowText(int row)
{
    std::vector<int> columns;
    if (m_pReport->GetSafeHwnd() != nullptr) {
        const CXTPReportColumns* const shown = m_pReport->GetColumns();
        for (int i = 0; i < shown->GetVisibleColumnsCount(); ++i) {
            const CXTPReportColumn* const column = shown->GetVisibleAt(i);
            // The action column shows the same button caption on every row.
            if (column != nullptr && column->GetItemIndex() != HistRowStore::kAction)
                columns.push_back(column->GetItemIndex());
        }
    }
    return WithRows(
        [&](HistRowStore& rows) {
            CString text;
            if (row < 0 || row >= rows.GetRowCount())
                return text;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (i != 0)
                    text += '\t';
                text += rows.GetCellText(row, columns[i]);
            }
            return text;
        },
        CString());
}

bool CAlertHistDlg::CopyRow(int row)
{
    if (row < 0 || row >= GetRowCount())
        return false;
    return detail::SetClipboardText(RowText(row)) != FALSE;
}

std::optional<COLORREF> CAlertHistDlg::GetCellColour(int row, int column)
{
    if (column != HistRowStore::kTrigValue)
        return std::nullopt;
    const boost::shared_ptr<CVirtualListData> copy = GetRowCopy(row);
    if (!copy)
        return std::nullopt;
    return detail::MoveColour(copy->m_move, detail::UpGreen(m_pKTApp));
}
