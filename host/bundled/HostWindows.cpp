// The bundled lmSetFilterHwnd and lmShowMessageStr.
#include "host/bundled/HostWindows.h"

#include "host/lmCommonWindows.h"
#include "platform/core/WinApp.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"

#include <algorithm>
#include <mutex>

namespace bundled {
namespace {

// The filter's windows and the lock that guards them; the functions here hold the lock for as long
// as they read or change the list.
struct Filter {
    std::mutex mutex;
    std::vector<HWND> windows;
};

Filter& TheFilter()
{
    static Filter filter;
    return filter;
}

// A destroyed window's handle never comes back (the window table issues new ones), so a stale
// handle can only be dropped.
void ForgetDestroyedLocked(std::vector<HWND>& windows)
{
    std::erase_if(windows, [](HWND hwnd) { return !IsWindow(hwnd); });
}

} // namespace

bool IsFilterWindow(HWND hwnd)
{
    Filter& filter = TheFilter();
    const std::lock_guard lock(filter.mutex);
    // The list may still hold a window destroyed since the last sweep, so being listed is not
    // enough.
    return IsWindow(hwnd) && std::find(filter.windows.begin(), filter.windows.end(), hwnd) != filter.windows.end();
}

std::vector<HWND> FilterWindows()
{
    Filter& filter = TheFilter();
    const std::lock_guard lock(filter.mutex);
    ForgetDestroyedLocked(filter.windows);
    // A copy, made under the lock, so the caller can walk it while another thread adds windows.
    return filter.windows;
}

} // namespace bundled

int lmSetFilterHwnd(CPtrList* handles, int)
{
    if (handles == nullptr)
        return 0;
    bundled::Filter& filter = bundled::TheFilter();
    const std::lock_guard lock(filter.mutex);
    bundled::ForgetDestroyedLocked(filter.windows);
    int added = 0;
    for (POSITION position = handles->GetHeadPosition(); position != nullptr;) {
        const auto hwnd = static_cast<HWND>(handles->GetNext(position));
        // Handles added by this same call are searched too: a live A, A again and a destroyed B,
        // given to an empty filter, return 1. GetNext has already moved position on, so skipping
        // an entry cannot stall the loop.
        if (!IsWindow(hwnd) || std::find(filter.windows.begin(), filter.windows.end(), hwnd) != filter.windows.end())
            continue;
        filter.windows.push_back(hwnd);
        ++added;
    }
    return added;
}

int lmShowMessageStr(HWND owner, const char* text, UINT type)
{
    const CWinApp* const app = AfxGetApp();
    return MessageBox(owner, text != nullptr ? text : "", app != nullptr ? app->m_pszAppName.GetString() : "", type);
}
