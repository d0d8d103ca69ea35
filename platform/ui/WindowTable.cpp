// The window table's guarded slots.
#include "platform/ui/WindowTable.h"

namespace detail {

namespace {

std::uintptr_t ValueOf(HWND hwnd)
{
    return reinterpret_cast<std::uintptr_t>(hwnd);
}

} // namespace

WindowTable& WindowTable::Instance()
{
    static WindowTable table;
    return table;
}

// The slot's key, index and generation together, becomes the handle itself. It is an encoded
// number and must not be dereferenced.
HWND WindowTable::Add(WindowRecord record)
{
    const std::lock_guard lock(m_mutex);
    return reinterpret_cast<HWND>(m_slots.Add(std::move(record)));
}

bool WindowTable::Remove(HWND hwnd)
{
    const std::lock_guard lock(m_mutex);
    return m_slots.Remove(ValueOf(hwnd));
}

std::optional<WindowRecord> WindowTable::Find(HWND hwnd) const
{
    const std::lock_guard lock(m_mutex);
    // This pointer is good only while the lock is held, so the record is copied out before
    // returning.
    const WindowRecord* record = m_slots.Find(ValueOf(hwnd));
    if (record == nullptr)
        return std::nullopt;
    return *record;
}

// Only the object pointer changes; thread, parent and queue stay with the window.
bool WindowTable::Rebind(HWND hwnd, CWnd* wnd)
{
    const std::lock_guard lock(m_mutex);
    WindowRecord* record = m_slots.Find(ValueOf(hwnd));
    if (record == nullptr)
        return false;
    record->wnd = wnd;
    return true;
}

} // namespace detail
