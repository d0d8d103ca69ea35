// CWnd's timers, kept on the peer's widget: Qt timers of the widget itself, so that they run in the
// window's event loop and die with the widget, turned into WM_TIMER by the widget's event handler.
#include "platform/ui/Wnd.h"

#include "platform/ui/PeerCore.h"
#include "platform/ui/WindowTable.h"

#include <QWidget>

#include <algorithm>
#include <climits>
#include <thread>

namespace detail {

namespace {

// The shortest elapse, as the desktop's own timers have it: a 0 ms Qt timer would fire on every
// pass of the event loop and starve it.
constexpr UINT kMinimumElapse = 10;

auto ById(PeerCore& core, UINT_PTR id)
{
    return std::find_if(core.timers.begin(), core.timers.end(), [id](const auto& timer) { return timer.first == id; });
}

} // namespace

bool StartTimer(PeerCore& core, UINT_PTR id, UINT elapse)
{
    const int milliseconds = static_cast<int>(std::clamp<UINT>(elapse, kMinimumElapse, INT_MAX));
    const int qtId = core.Widget()->startTimer(milliseconds);
    if (qtId == 0)
        return false;
    if (const auto it = ById(core, id); it != core.timers.end()) {
        core.Widget()->killTimer(it->second);
        it->second = qtId;
    } else {
        core.timers.emplace_back(id, qtId);
    }
    return true;
}

bool StopTimer(PeerCore& core, UINT_PTR id)
{
    const auto it = ById(core, id);
    if (it == core.timers.end())
        return false;
    core.Widget()->killTimer(it->second);
    core.timers.erase(it);
    return true;
}

bool FireTimer(PeerCore& core, int qtId)
{
    const auto it = std::find_if(core.timers.begin(), core.timers.end(), [qtId](const auto& timer) { return timer.second == qtId; });
    if (it == core.timers.end())
        return false;
    ::SendMessage(core.hwnd, WM_TIMER, it->first, 0);
    return true;
}

void StopTimers(PeerCore& core)
{
    for (const auto& timer : core.timers)
        core.Widget()->killTimer(timer.second);
    core.timers.clear();
}

} // namespace detail

namespace {

// The peer of a window of the calling thread; null off its thread or without a widget.
detail::PeerCore* OwnPeer(HWND hwnd)
{
    const std::optional<detail::WindowRecord> window = detail::WindowTable::Instance().Find(hwnd);
    if (!window || window->thread != std::this_thread::get_id())
        return nullptr;
    return detail::Find(hwnd);
}

} // namespace

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void* callbackMustBeNull)
{
    // 0 is the failure value, so it cannot name a timer.
    if (id == 0 || callbackMustBeNull != nullptr)
        return 0;
    detail::PeerCore* core = OwnPeer(m_hWnd);
    return core != nullptr && detail::StartTimer(*core, id, elapse) ? id : 0;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    detail::PeerCore* core = OwnPeer(m_hWnd);
    return core != nullptr && detail::StopTimer(*core, id) ? TRUE : FALSE;
}

void CWnd::OnTimer(UINT_PTR) { Default(); }
