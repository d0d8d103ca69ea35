// The message calls: look the handle up, then call directly or go through the window's thread queue.
#include "platform/ui/Messages.h"

#include "platform/ui/ThreadQueue.h"
#include "platform/ui/WindowTable.h"
#include "platform/ui/Wnd.h"

#include <thread>

// Each call looks the handle up afresh in the window table, so a stale handle ends in FALSE or 0
// before a queue or window is touched.
BOOL IsWindow(HWND hwnd)
{
    return detail::WindowTable::Instance().Find(hwnd) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const std::optional<detail::WindowRecord> window = detail::WindowTable::Instance().Find(hwnd);
    if (!window)
        return 0;
    // Going through the queue here would leave the thread waiting for itself.
    if (window->thread == std::this_thread::get_id())
        return detail::CallWindowProc(*window->wnd, message, wParam, lParam);
    return window->queue->Send(MSG { .hwnd = hwnd, .message = message, .wParam = wParam, .lParam = lParam });
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const std::optional<detail::WindowRecord> window = detail::WindowTable::Instance().Find(hwnd);
    if (!window)
        return FALSE;
    // Queued even on the window's own thread, so TRUE means accepted, not yet handled.
    return window->queue->Post(MSG { .hwnd = hwnd, .message = message, .wParam = wParam, .lParam = lParam }) ? TRUE : FALSE;
}
