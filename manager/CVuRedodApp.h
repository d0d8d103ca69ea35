// The library's module object. It adds nothing to the application object; its one instance is
// created when the library loads and belongs to the library's module state.
#pragma once

#include "platform/core/WinApp.h"

class CVuRedodApp : public CWinApp {
public:
    CVuRedodApp();
};
