// The application object of a module.
#include "platform/core/WinApp.h"

// Sets the module state's pointer that AfxGetApp reads; the destructor clears it only while it
// still names this object, so a successor's entry survives.
CWinApp::CWinApp(LPCTSTR appName, AFX_MODULE_STATE* state) : m_pszAppName(appName != nullptr ? appName : ""), m_pModuleState(state)
{
    if (m_pModuleState != nullptr)
        m_pModuleState->m_pCurrentWinApp = this;
}

CWinApp::~CWinApp()
{
    if (m_pModuleState != nullptr && m_pModuleState->m_pCurrentWinApp == this)
        m_pModuleState->m_pCurrentWinApp = nullptr;
}

CWinApp* AfxGetApp()
{
    return AfxGetModuleState()->m_pCurrentWinApp;
}
