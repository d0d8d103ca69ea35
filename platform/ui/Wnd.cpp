// CWnd's creation and destruction in the window table, owner and parent, and message-map dispatch.
#include "platform/ui/Wnd.h"

#include "platform/ui/ThreadQueue.h"
#include "platform/ui/WidgetPeer.h"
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

// Clears up a window still alive when its object goes. It sends no WM_DESTROY or WM_NCDESTROY and
// does not call PostNcDestroy, since the derived parts of the object are already gone. Call
// DestroyWindow beforehand where those handlers matter.
CWnd::~CWnd()
{
    if (m_hWnd != nullptr) {
        detail::DestroyPeer(m_hWnd);
        detail::WindowTable::Instance().Remove(m_hWnd);
    }
}

// Unlike MFC, no temporary object is made for an unknown handle: the result is the object in the
// table, or null.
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
    // HWND_MESSAGE is no real window, so it skips the IsWindow test and is stored as a null
    // parent. The creation record below keeps the original value, by which CreatePeer recognises a
    // message-only window.
    const bool messageOnly = parent == HWND_MESSAGE;
    if (m_hWnd != nullptr || (!messageOnly && parent != nullptr && !IsWindow(parent)))
        return FALSE;
    std::shared_ptr<detail::ThreadQueue> queue = detail::ThreadQueue::Current();
    queue->EnsureDispatcher();
    // The handle must exist before CreatePeer and WM_CREATE, which both work through it.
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
    const bool widget = detail::CreatePeer(m_hWnd, create);
    // A WM_CREATE handler cancels creation by returning -1. The half-made window then goes the
    // normal way, so its WM_DESTROY and WM_NCDESTROY handlers run as well.
    if (WindowProc(WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    if (widget)
        detail::ReportSize(m_hWnd);
    return TRUE;
}

// Adds WS_CHILD and turns the rectangle's edges into a size: left 10 and right 110 give a width of
// 100. The ID travels in the menu argument, from which CreatePeer takes it back.
BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent != nullptr ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

// The order is the contract: WM_DESTROY arrives while the children still exist, WM_NCDESTROY after
// they are gone, and the handle stays valid through both. A stale handle or a call from another
// thread changes nothing and returns FALSE.
BOOL CWnd::DestroyWindow()
{
    const std::optional<detail::WindowRecord> window = detail::WindowTable::Instance().Find(m_hWnd);
    if (!window || window->thread != std::this_thread::get_id())
        return FALSE;
    const HWND hwnd = m_hWnd;
    WindowProc(WM_DESTROY, 0, 0);
    // The children go before the parent's last message, each through the object that now holds
    // its handle; a child destroyed meanwhile by a handler is skipped.
    for (const HWND child : detail::ChildWindows(hwnd))
        if (CWnd* wnd = FromHandle(child))
            wnd->DestroyWindow();
    WindowProc(WM_NCDESTROY, 0, 0);
    detail::DestroyPeer(hwnd);
    detail::WindowTable::Instance().Remove(hwnd);
    m_hWnd = nullptr;
    // Must stay last: an override may delete this object, so no member may be touched afterwards.
    PostNcDestroy();
    return TRUE;
}

// Takes over a live window of the calling thread; this object must not have one yet. The widget,
// its text and its class behaviour stay as they are, and no WM_CREATE is sent to the new object.
BOOL CWnd::SubclassWindow(HWND hwnd)
{
    const std::optional<detail::WindowRecord> window = detail::WindowTable::Instance().Find(hwnd);
    if (m_hWnd != nullptr || !window || window->thread != std::this_thread::get_id())
        return FALSE;
    if (window->wnd != this) {
        // The former object must let go of the handle, or its destructor would destroy the window
        // that now belongs to this one.
        window->wnd->m_hWnd = nullptr;
        if (!detail::WindowTable::Instance().Rebind(hwnd, this))
            return FALSE;
    }
    m_hWnd = hwnd;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    CWnd* control = parent != nullptr ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
    return control != nullptr && SubclassWindow(control->m_hWnd);
}

void CWnd::SetOwner(CWnd* owner)
{
    // Kept as a handle, not a pointer, so an owner destroyed later leaves a stale handle instead
    // of a dangling pointer.
    m_hWndOwner = owner != nullptr ? owner->m_hWnd : nullptr;
}

CWnd* CWnd::GetOwner() const
{
    // The parent stands in only when no owner was set. If the owner's window has since been
    // destroyed, the result is null, not the parent.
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
    // The message maps come first, and the default processing runs only if no entry matched. A
    // handler that wants it as well calls Default.
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return detail::PeerDefWindowProc(m_hWnd, message, wParam, lParam);
}

namespace {

// Commands and notifications match on the sender's ID and the notification code as well.
bool Matches(const AFX_MSGMAP_ENTRY& entry, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (entry.nMessage != message)
        return false;
    if (message == WM_COMMAND) {
        const UINT id = LOWORD(wParam);
        // The ID range includes both ends: an entry for 100 to 110 takes 110 but not 111.
        return entry.nCode == HIWORD(wParam) && id >= entry.nID && id <= entry.nLastID;
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        return header != nullptr && entry.nCode == header->code && header->idFrom >= entry.nID &&
               header->idFrom <= entry.nLastID;
    }
    return true;
}

// The message a handler runs for, kept by the thread rather than the window: a handler may
// delete its window object, which must not be touched after it returns.
thread_local const MSG* t_currentMsg = nullptr;

// Makes a message the thread's current one for as long as the object lives, then restores the one
// before. Messages sent from inside a handler nest this way, so the outer handler can still call
// Default for its own message. Copying is disabled because t_currentMsg points into the object.
class CurrentMessage {
public:
    explicit CurrentMessage(const MSG& msg) : m_msg(msg), m_previous(t_currentMsg) { t_currentMsg = &m_msg; }
    ~CurrentMessage() { t_currentMsg = m_previous; }
    CurrentMessage(const CurrentMessage&) = delete;
    CurrentMessage& operator=(const CurrentMessage&) = delete;

private:
    MSG m_msg;
    const MSG* m_previous;
};

} // namespace

LRESULT CWnd::CallEntry(const AFX_MSGMAP_ENTRY& entry, WPARAM wParam, LPARAM lParam)
{
    // Coordinates are signed 16-bit halves of lParam. Going through short keeps the sign: a low
    // word of 0xFFF6 becomes -10, not 65526, as happens left of or above the window's origin.
    const auto x = static_cast<int>(static_cast<short>(LOWORD(static_cast<UINT_PTR>(lParam))));
    const auto y = static_cast<int>(static_cast<short>(HIWORD(static_cast<UINT_PTR>(lParam))));
    // nSig tells which member of the pfn union was stored. An entry whose signature does not fit
    // its handler would be called through the wrong function type. Handlers without a result count
    // as returning 0.
    switch (entry.nSig) {
    case AfxSig_lwl:
        return (this->*entry.pfn.pfn_lwl)(wParam, lParam);
    case AfxSig_vv:
        (this->*entry.pfn.pfn_vv)();
        return 0;
    case AfxSig_vwii:
        (this->*entry.pfn.pfn_vwii)(static_cast<UINT>(wParam), x, y);
        return 0;
    case AfxSig_vbw:
        (this->*entry.pfn.pfn_vbw)(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        return 0;
    case AfxSig_vwp:
        (this->*entry.pfn.pfn_vwp)(static_cast<UINT>(wParam), CPoint(x, y));
        return 0;
    case AfxSig_vnmhdr: {
        LRESULT result = 0;
        (this->*entry.pfn.pfn_vnmhdr)(reinterpret_cast<NMHDR*>(lParam), &result);
        return result;
    }
    case AfxSig_vw:
        (this->*entry.pfn.pfn_vw)(static_cast<UINT_PTR>(wParam));
        return 0;
    case AfxSig_end:
        break;
    }
    return 0;
}

// Notifications take the detour through OnNotify, other messages go straight to the maps. FALSE
// means that no entry matched, and *result is then left alone.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_NOTIFY) {
        LRESULT notified = 0;
        if (!OnNotify(wParam, lParam, &notified))
            return FALSE;
        if (result != nullptr)
            *result = notified;
        return TRUE;
    }
    return DispatchMap(message, wParam, lParam, result);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return DispatchMap(WM_NOTIFY, wParam, lParam, result);
}

BOOL CWnd::DispatchMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Walks from the map GetMessageMap returns towards the base maps and stops at the first match,
    // so a class's own entry hides one for the same message in its base.
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry) {
            if (!Matches(*entry, message, wParam, lParam))
                continue;
            // Must be in scope during the call, as Default reads the message from it. Once the
            // handler returns, only locals and the caller's result are used, since this object may
            // be gone.
            const CurrentMessage current(MSG { .hwnd = m_hWnd, .message = message, .wParam = wParam, .lParam = lParam });
            const LRESULT handled = CallEntry(*entry, wParam, lParam);
            if (result != nullptr)
                *result = handled;
            return TRUE;
        }
    }
    return FALSE;
}

// Passes on the parameters the message arrived with, not values the handler has changed since.
// Outside a handler, or when the current message belongs to another window, it does nothing and
// returns 0. That includes a handler that has destroyed its own window, as m_hWnd is null by then.
LRESULT CWnd::Default()
{
    const MSG* msg = t_currentMsg;
    return msg != nullptr && msg->hwnd == m_hWnd ? DefWindowProc(msg->message, msg->wParam, msg->lParam) : 0;
}

// These base handlers pass the message to the default processing, so an override keeps that
// behaviour by calling its base version.
void CWnd::OnPaint() { Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// Offers the message to its window and then to each parent in turn, until one consumes it. stop
// itself is not asked; with a null stop the walk goes on to the topmost parent. It also ends at a
// stale handle or a window of another thread, whose object must not be used here.
BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg)
{
    for (HWND hwnd = msg->hwnd; hwnd != nullptr && hwnd != stop;) {
        const std::optional<detail::WindowRecord> window = detail::WindowTable::Instance().Find(hwnd);
        if (!window || window->thread != std::this_thread::get_id())
            return FALSE;
        if (window->wnd->PreTranslateMessage(msg))
            return TRUE;
        // The handler may have destroyed the window; its parent is what the record said.
        hwnd = window->parent;
    }
    return FALSE;
}

void CWnd::PostNcDestroy() {}

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    // The root of the map chain: no entries but the end marker, and no base map, which is what
    // ends the walk in DispatchMap.
    static const AFX_MSGMAP_ENTRY entries[] = { { 0, 0, 0, 0, AfxSig_end, {} } };
    static const AFX_MSGMAP map = { nullptr, &entries[0] };
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}
