// The process's window table: every window's handle, object, thread and parent. Handles carry a
// slot index and the slot's generation, so a handle of a destroyed window never names a later one.
#pragma once

#include "platform/ui/HandleSlots.h"
#include "platform/ui/WinMessages.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class CWnd;

namespace detail {

class ThreadQueue;

struct WindowRecord {
    CWnd* wnd {};
    // The thread that created the window; its handlers run there and nowhere else.
    std::thread::id thread;
    HWND parent {};
    std::shared_ptr<ThreadQueue> queue;
};

// Safe from any thread. A record found is a copy: the window may be destroyed the moment after,
// so only its own thread may use the object pointer.
class WindowTable {
public:
    static WindowTable& Instance();

    HWND Add(WindowRecord record);
    // Makes the handle stale; false when it already was.
    bool Remove(HWND hwnd);
    std::optional<WindowRecord> Find(HWND hwnd) const;
    // Hands a live window to another object (subclassing); false for a stale handle.
    bool Rebind(HWND hwnd, CWnd* wnd);

private:
    mutable std::mutex m_mutex;
    HandleSlots<WindowRecord> m_slots;
};

} // namespace detail
