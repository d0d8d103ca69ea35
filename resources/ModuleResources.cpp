// The library's module: its resources and its module state.
#include "platform/core/ModuleState.h"
#include "resources/Strings.h"

namespace {

const ResourceModule kModule { "vuredod", { detail::StringTable1028(), detail::StringTable2052() } };
AFX_MODULE_STATE g_moduleState { &kModule };

} // namespace

AFX_MODULE_STATE* AfxGetStaticModuleState() { return &g_moduleState; }
