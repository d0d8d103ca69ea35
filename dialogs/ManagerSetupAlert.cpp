// The manager's entry into the alert settings dialog, for the host, the manager window's message
// and the history window's settings button; a member of the manager that lives with the dialog.
#include "manager/CVuRedodMgr.h"

#include "dialogs/AlertSetDlg.h"
#include "host/lmUI.h"
#include "platform/core/ModuleState.h"

bool CVuRedodMgr::SetupAlert(const char* dataFolder, CVuRedodMgr* mgr, const CString& symbolID, CWnd* parent, bool)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CAlertSetDlg dlg(dataFolder, mgr, symbolID, parent);
    lmDoModal(&dlg, 0, 1, 0);
    return true;
}
