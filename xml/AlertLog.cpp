// The evaluation's log manager and its log, set up once per process.
#include "xml/AlertLog.h"

#include "platform/core/CString.h"

#include <dlfcn.h>

#include <mutex>

namespace detail {
namespace {

CLMLog& Log()
{
    static CLMLog log;
    return log;
}

CLmLogMgr& Manager()
{
    static CLmLogMgr manager;
    return manager;
}

// The folder of the module file that holds this code (the library, or an executable it is linked
// into), without its trailing '/'; empty when the loader cannot tell.
CString ModuleFolder()
{
    Dl_info info {};
    if (dladdr(reinterpret_cast<const void*>(&ModuleFolder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    const CString path(info.dli_fname);
    const int slash = path.ReverseFind('/');
    return slash >= 0 ? path.Left(slash) : CString();
}

} // namespace

const CLMLog& AlertLog()
{
    GetAlertLogMgr();
    return Log();
}

} // namespace detail

CLmLogMgr* GetAlertLogMgr()
{
    // The first use may come from two proxy threads at once; call_once makes the second wait for
    // the log to be ready instead of setting it up twice.
    static std::once_flag once;
    std::call_once(once, [] {
        CString folder;
        folder.Format("%s/%s", detail::ModuleFolder().GetString(), "Log");
        detail::Log().storage(folder, "LM", "Lm", true, false);
        detail::Manager().Init(&detail::Log());
    });
    return &detail::Manager();
}
