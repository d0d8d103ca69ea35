// CWnd's creation and destruction in the window table, owner and parent, and message-map dispatch.
#include "platform/ui/Wnd.h"

#include "platform/ui/ThreadQueue.h"
#include "platform/ui/WindowTable.h"

#include <thread>

namespace detail {

LRESULT CallWindowProc(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return wnd.WindowProc(message, wParam, lParam);
}

} // namespace detail

CWnd::CWnd()
{
    // Made before any window object, the table is destroyed after the last one, static ones too.
    detail::WindowTable::Instance();
}

CWnd::~CWnd()
{
    if (m_hWnd != nullptr)
        detail::WindowTable::Instance().Remove(m_hWnd);
}

CWnd* CWnd::FromHandle(HWND hwnd)
{
    return FromHandlePermanent(hwnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    const std::optional<detail::WindowRecord> window = detail::WindowTable::Instance().Find(hwnd);
    return window ? window->wnd : nullptr;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU id, LPVOID param)
{
    const bool messageOnly = parent == HWND_MESSAGE;
    if (m_hWnd != nullptr || (!messageOnly && parent != nullptr && !IsWindow(parent)))
        return FALSE;
    std::shared_ptr<detail::ThreadQueue> queue = detail::ThreadQueue::Current();
    queue->EnsureDispatcher();
    m_hWnd = detail::WindowTable::Instance().Add(detail::WindowRecord {
        .wnd = this,
        .thread = std::this_thread::get_id(),
        .parent = messageOnly ? nullptr : parent,
        .queue = std::move(queue),
    });

    CREATESTRUCT create {
        .lpCreateParams = param,
        .hMenu = id,
        .hwndParent = parent,
        .cy = height,
        .cx = width,
        .y = y,
        .x = x,
        .style = static_cast<LONG>(style),
        .lpszName = windowName,
        .lpszClass = className,
        .dwExStyle = exStyle,
    };
    if (WindowProc(WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    const std::optional<detail::WindowRecord> window = detail::WindowTable::Instance().Find(m_hWnd);
    if (!window || window->thread != std::this_thread::get_id())
        return FALSE;
    WindowProc(WM_DESTROY, 0, 0);
    WindowProc(WM_NCDESTROY, 0, 0);
    detail::WindowTable::Instance().Remove(m_hWnd);
    m_hWnd = nullptr;
    PostNcDestroy();
    return TRUE;
}

void CWnd::SetOwner(CWnd* owner)
{
    m_hWndOwner = owner != nullptr ? owner->m_hWnd : nullptr;
}

CWnd* CWnd::GetOwner() const
{
    return m_hWndOwner != nullptr ? FromHandle(m_hWndOwner) : GetParent();
}

CWnd* CWnd::GetParent() const
{
    const std::optional<detail::WindowRecord> window = detail::WindowTable::Instance().Find(m_hWnd);
    return window ? FromHandle(window->parent) : nullptr;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM)
{
    return 0;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry) {
            if (entry->nSig != AfxSig_lwl || entry->nMessage != message)
                continue;
            const LRESULT handled = (this->*entry->pfn.pfn_lwl)(wParam, lParam);
            if (result != nullptr)
                *result = handled;
            return TRUE;
        }
    }
    return FALSE;
}

void CWnd::PostNcDestroy() {}

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = { { 0, 0, 0, 0, AfxSig_end, {} } };
    static const AFX_MSGMAP map = { nullptr, &entries[0] };
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}
