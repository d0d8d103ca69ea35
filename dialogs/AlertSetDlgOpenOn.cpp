// The settings dialog opened on one condition, as the history window's row menu asks for it.
#include "dialogs/AlertSetDlg.h"

void CAlertSetDlg::ShowOpenOnCondition()
{
    if (!m_openOn)
        return;
    for (int row = 0; row < m_lstAlert.GetItemCount(); ++row) {
        AlertInfo* const condition = RowCondition(row);
        const CAlertItem* const owner = OwnerOf(condition);
        if (owner == nullptr || !owner->IsSameID(m_sSymbolID) || !m_openOn(*condition))
            continue;
        SelectRowAlone(row);
        LoadAlertInfo(owner->GetID(), condition, FALSE);
        m_btnAdd.EnableWindow(TRUE);
        m_btnModify.EnableWindow(TRUE);
        m_btnDelete.EnableWindow(TRUE);
        return;
    }
}
