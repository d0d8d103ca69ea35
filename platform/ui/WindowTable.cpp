// The window table's handle encoding and its guarded slots.
#include "platform/ui/WindowTable.h"

#include <limits>

namespace detail {

namespace {

// The low half of a handle is the slot index plus one (so no handle is null), the high half the
// slot's generation; on a 64-bit build that is 32 bits each.
constexpr unsigned kIndexBits = sizeof(std::uintptr_t) * 4;
constexpr std::uintptr_t kIndexMask = (std::uintptr_t { 1 } << kIndexBits) - 1;
constexpr std::uint32_t kGenerationMask = static_cast<std::uint32_t>(std::numeric_limits<std::uintptr_t>::max() >> kIndexBits);

HWND Encode(std::uint32_t index, std::uint32_t generation)
{
    const std::uintptr_t value = (static_cast<std::uintptr_t>(generation) << kIndexBits) | (index + std::uintptr_t { 1 });
    return reinterpret_cast<HWND>(value);
}

} // namespace

WindowTable& WindowTable::Instance()
{
    static WindowTable table;
    return table;
}

HWND WindowTable::Add(WindowRecord record)
{
    const std::lock_guard lock(m_mutex);
    std::uint32_t index = 0;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    Slot& slot = m_slots[index];
    slot.record = std::move(record);
    slot.used = true;
    return Encode(index, slot.generation);
}

bool WindowTable::Remove(HWND hwnd)
{
    const std::lock_guard lock(m_mutex);
    const std::optional<std::size_t> index = IndexOf(hwnd);
    if (!index)
        return false;
    Slot& slot = m_slots[*index];
    slot.record = {};
    slot.used = false;
    // Generation 0 is never issued, so a wrapped counter cannot revive the first handles.
    slot.generation = (slot.generation + 1) & kGenerationMask;
    if (slot.generation == 0)
        slot.generation = 1;
    m_free.push_back(static_cast<std::uint32_t>(*index));
    return true;
}

std::optional<WindowRecord> WindowTable::Find(HWND hwnd) const
{
    const std::lock_guard lock(m_mutex);
    const std::optional<std::size_t> index = IndexOf(hwnd);
    if (!index)
        return std::nullopt;
    return m_slots[*index].record;
}

bool WindowTable::Rebind(HWND hwnd, CWnd* wnd)
{
    const std::lock_guard lock(m_mutex);
    const std::optional<std::size_t> index = IndexOf(hwnd);
    if (!index)
        return false;
    m_slots[*index].record.wnd = wnd;
    return true;
}

std::optional<std::size_t> WindowTable::IndexOf(HWND hwnd) const
{
    const auto value = reinterpret_cast<std::uintptr_t>(hwnd);
    const std::uintptr_t indexPlusOne = value & kIndexMask;
    if (indexPlusOne == 0 || indexPlusOne > m_slots.size())
        return std::nullopt;
    const Slot& slot = m_slots[indexPlusOne - 1];
    if (!slot.used || slot.generation != static_cast<std::uint32_t>(value >> kIndexBits))
        return std::nullopt;
    return indexPlusOne - 1;
}

} // namespace detail
