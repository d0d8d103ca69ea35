// What the manager asks of its history window. The window sits in the layer above (dialogs/),
// which also defines the manager's members that create, show and destroy it; the rest of the
// manager reaches the window only through these functions, defined with it.
#pragma once

#include "platform/core/CString.h"

class CAlertHistDlg;
class CVuRedodMgr;

namespace detail {

// The manager the window works for.
const CVuRedodMgr* HistDlgManager(const CAlertHistDlg& dlg);
// The path of the day's history file in the window's data folder.
CString HistDlgFile(const CAlertHistDlg& dlg);
// Saves the day's history into that file; false when the save failed.
bool SaveHistDlg(CAlertHistDlg& dlg);
// The folder the window saves into from now on.
void SetHistDlgFolder(CAlertHistDlg& dlg, const CString& folder);

} // namespace detail
