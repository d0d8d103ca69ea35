// Module state: which module's resources the current thread works with. Each library of the
// process (the alert library, the bundled host) has a state of its own; an entry point switches to
// its module's state for its duration with AFX_MANAGE_STATE.
#pragma once

#include "platform/core/StringResources.h"

class CWinApp;

// A module's resources, reached through its instance handle.
struct ResourceModule {
    const char* name;
    StringTableSet strings;
};
using HINSTANCE = const ResourceModule*;

struct AFX_MODULE_STATE {
    // Registers the module's resources with the process so that string look-ups can fall back to
    // them; a module state lives as long as its module (a static of the library).
    explicit AFX_MODULE_STATE(HINSTANCE instance);
    ~AFX_MODULE_STATE();
    AFX_MODULE_STATE(const AFX_MODULE_STATE&) = delete;
    AFX_MODULE_STATE& operator=(const AFX_MODULE_STATE&) = delete;

    HINSTANCE m_hCurrentInstanceHandle { nullptr };
    HINSTANCE m_hCurrentResourceHandle { nullptr };
    CWinApp* m_pCurrentWinApp { nullptr };
};

// The state current on this thread: the last one switched to, else the process's own (the host
// application's), which has no resources.
AFX_MODULE_STATE* AfxGetModuleState();
AFX_MODULE_STATE* AfxGetAppModuleState();
// Defined by each module for itself (hidden in each library), as the framework links it into
// every library.
AFX_MODULE_STATE* AfxGetStaticModuleState();

HINSTANCE AfxGetResourceHandle();
HINSTANCE AfxGetInstanceHandle();

// Switches the thread to a module state for the lifetime of the object and back after it.
class AFX_MAINTAIN_STATE2 {
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state);
    ~AFX_MAINTAIN_STATE2();
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
    AFX_MODULE_STATE* m_pPrevious;
};

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)
