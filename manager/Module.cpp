// The library's module: its resources, its module state and its module object, in the order
// they must be created.
#include "manager/CVuRedodApp.h"
#include "platform/core/ModuleState.h"
#include "resources/Strings.h"

namespace {

const ResourceModule kModule { "vuredod", { detail::StringTable1028(), detail::StringTable2052() } };
AFX_MODULE_STATE g_moduleState { &kModule };
CVuRedodApp theApp;

} // namespace

AFX_MODULE_STATE* AfxGetStaticModuleState() { return &g_moduleState; }

CVuRedodApp::CVuRedodApp() : CWinApp("VuRedod", &g_moduleState) {}
