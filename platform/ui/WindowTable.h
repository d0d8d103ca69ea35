// The process's window table: every window's handle, object, thread and parent. Handles carry a
// slot index and the slot's generation, so a handle of a destroyed window never names a later one.
#pragma once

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
    struct Slot {
        WindowRecord record;
        std::uint32_t generation { 1 };
        bool used {};
    };
    // The slot a handle names; none when the handle is stale or was never issued.
    std::optional<std::size_t> IndexOf(HWND hwnd) const;

    mutable std::mutex m_mutex;
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;
};

} // namespace detail
