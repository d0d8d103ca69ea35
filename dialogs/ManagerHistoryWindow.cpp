// The manager's history window: creating and destroying it, showing it, connecting it to the
// host's alert-data service, and the host's message loop into the library. These members of the
// manager live with the window they drive, as do the calls the rest of the manager makes on it
// (manager/WindowLink.h).
#include "manager/CVuRedodMgr.h"

#include "dialogs/AlertHistDlg.h"
#include "manager/WindowLink.h"
#include "host/KTApp.h"
#include "host/lmCommonWindows.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ModuleState.h"
#include "platform/core/PtrList.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "resources/DialogTemplates.h"

#include <memory>

namespace {

IKTAlertDataService* AlertDataService(IKTApp* app)
{
    return app != nullptr ? static_cast<IKTAlertDataService*>(app->GetAppService(IKTApp::kAlertDataService)) : nullptr;
}

// The library's idle work: a repaint the history window still owes is done now, so that a host
// busy with its own messages still shows the newest alert. FALSE: nothing more to do.
BOOL ModuleOnIdle(long count, CAlertHistDlg* dlg)
{
    if (count == 0 && dlg != nullptr && dlg->GetSafeHwnd() != nullptr)
        dlg->UpdateWindow();
    return FALSE;
}

// A dialog's template font needs a Qt GUI application; without one (a headless host) there is no
// window to make.
bool CanCreateWindows() { return detail::HasGuiApp(); }

} // namespace

namespace detail {

const CVuRedodMgr* HistDlgManager(const CAlertHistDlg& dlg)
{
    return dlg.GetAlertMgr();
}

CString HistDlgFile(const CAlertHistDlg& dlg)
{
    return dlg.HistoryFile();
}

bool SaveHistDlg(CAlertHistDlg& dlg)
{
    return dlg.SaveHistory();
}

void SetHistDlgFolder(CAlertHistDlg& dlg, const CString& folder)
{
    dlg.SetDataFolder(folder);
}

} // namespace detail

void CVuRedodMgr::SetHistDlg(CAlertHistDlg* dlg)
{
    // The proxy's thread reads the pointer under the lock (a day change saves through the window);
    // only this thread writes it, so reads here need no lock.
    const detail::WriteGuard guard(AlertWLock());
    m_pHistDlg = dlg;
}

void CVuRedodMgr::DestroyHistDlg()
{
    CAlertHistDlg* const dlg = m_pHistDlg;
    if (dlg == nullptr)
        return;
    SetHistDlg(nullptr);
    // Outside the lock: once the pointer is cleared no other thread can reach the window, and the
    // window's destruction must not wait on a record's evaluation.
    if (dlg->GetSafeHwnd() != nullptr)
        dlg->DestroyWindow(); // deletes the object
    else
        delete dlg;
}

void CVuRedodMgr::OnHistDlgDestroyed(const CAlertHistDlg* dlg)
{
    if (dlg != nullptr && m_pHistDlg == dlg)
        SetHistDlg(nullptr);
}

int CVuRedodMgr::InitDlgUi(CWnd* parent)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    DestroyHistDlg();
    if (!CanCreateWindows())
        return 0;
    try {
        auto dlg = std::make_unique<CAlertHistDlg>(m_sDataFolder, this, parent);
        if (!dlg->Create(IDD_ALERT_HISTORY, nullptr)) {
            if (dlg->GetSafeHwnd() != nullptr)
                dlg.release()->DestroyWindow();
            return 0;
        }
        dlg->SetOwner(parent);
        SetHistDlg(dlg.release());
        CPtrList handles;
        handles.AddTail(m_pHistDlg->GetSafeHwnd());
        lmSetFilterHwnd(&handles, 0);
        return 1;
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
}

int CVuRedodMgr::AlertHistory(const char* dataFolder, CVuRedodMgr* mgr, CWnd* parent, int close)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        if (m_pHistDlg == nullptr)
            SetHistDlg(std::make_unique<CAlertHistDlg>(dataFolder != nullptr ? dataFolder : "", mgr, parent).release());
        if (m_pHistDlg->GetSafeHwnd() == nullptr) {
            if (!CanCreateWindows() || !m_pHistDlg->Create(IDD_ALERT_HISTORY, nullptr)) {
                DestroyHistDlg();
                return 0;
            }
            m_pHistDlg->SetOwner(parent);
        }
        if (close != 0) {
            m_pHistDlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
            return 1;
        }
        if (m_pHistDlg->GetLastActivePopup() == m_pHistDlg) {
            m_pHistDlg->ShowWindow(SW_SHOW);
            m_pHistDlg->UpdateWindow();
            m_pHistDlg->SetForegroundWindow();
            m_pHistDlg->BringWindowToTop();
            m_pHistDlg->SetActiveWindow();
        } else {
            m_pHistDlg->FlashWindow(TRUE);
        }
        m_pHistDlg->FitColumns();
        return 1;
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
}

void CVuRedodMgr::SetAlertHistSys(int value)
{
    if (m_pHistDlg != nullptr)
        m_pHistDlg->SetNoShowOnTrigger(value);
}

int CVuRedodMgr::AddAlertHistDlg(IKTApp* app)
{
    if (m_pHistDlg != nullptr)
        m_pHistDlg->SetKTApp(app);
    IKTAlertDataService* const service = AlertDataService(app);
    if (service == nullptr || m_pHistDlg == nullptr)
        return 0;
    return service->AdviseAlertSink(m_pHistDlg) != 0 ? 1 : 0;
}

int CVuRedodMgr::RemoveAlertHistDlg(IKTApp* app)
{
    IKTAlertDataService* const service = AlertDataService(app);
    if (service == nullptr || m_pHistDlg == nullptr)
        return 0;
    return service->UnadviseAlertSink(m_pHistDlg) != 0 ? 1 : 0;
}

int CVuRedodMgr::AlertHistPreTranslateMessage(MSG* msg)
{
    if (m_pHistDlg == nullptr || m_pHistDlg->GetSafeHwnd() == nullptr)
        return 0;
    return m_pHistDlg->PreTranslateMessage(msg);
}

int CVuRedodMgr::FilterAlertMsg(MSG* msg)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        return AfxPreTranslateMessage(msg);
    } catch (CException* e) {
        e->Delete();
        return 0;
    } catch (...) {
        return 0;
    }
}

void CVuRedodMgr::AlertIdleProc()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        long count = 0;
        while (ModuleOnIdle(count, m_pHistDlg))
            ++count;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
        // Any failure ends the idle work for this round.
    }
}
