// The application object of a module: one per library, created when the library loads, and found
// again through the module state it belongs to.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/ModuleState.h"
#include "platform/core/Object.h"

class CWinApp : public CObject {
public:
    // Becomes the application object of the given module state, which must outlive it.
    CWinApp(LPCTSTR appName, AFX_MODULE_STATE* state);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    CString m_pszAppName;

private:
    AFX_MODULE_STATE* m_pModuleState;
};

// The application object of the module state current on this thread; null when it has none.
CWinApp* AfxGetApp();
