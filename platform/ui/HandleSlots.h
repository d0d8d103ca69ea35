// Records filed under handles that carry a slot index and the slot's generation, so that a handle
// of a removed record never names a later one. The window table and the drawing-object table
// both file their records so; each guards its slots with its own lock.
#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace detail {

template <class Record>
class HandleSlots {
public:
    // The handle's value: never 0.
    std::uintptr_t Add(Record record)
    {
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
        return (static_cast<std::uintptr_t>(slot.generation) << kIndexBits) | (index + std::uintptr_t { 1 });
    }

    // The live record a handle names; null when the handle is stale or was never issued.
    Record* Find(std::uintptr_t handle)
    {
        const std::uintptr_t indexPlusOne = handle & kIndexMask;
        if (indexPlusOne == 0 || indexPlusOne > m_slots.size())
            return nullptr;
        Slot& slot = m_slots[indexPlusOne - 1];
        if (!slot.used || slot.generation != static_cast<std::uint32_t>(handle >> kIndexBits))
            return nullptr;
        return &slot.record;
    }
    const Record* Find(std::uintptr_t handle) const { return const_cast<HandleSlots*>(this)->Find(handle); }

    // Makes the handle stale; false when it already was.
    bool Remove(std::uintptr_t handle)
    {
        if (Find(handle) == nullptr)
            return false;
        const std::size_t index = (handle & kIndexMask) - 1;
        Slot& slot = m_slots[index];
        slot.record = {};
        slot.used = false;
        // Generation 0 is never issued, so a wrapped counter cannot revive the first handles.
        slot.generation = (slot.generation + 1) & kGenerationMask;
        if (slot.generation == 0)
            slot.generation = 1;
        m_free.push_back(static_cast<std::uint32_t>(index));
        return true;
    }

private:
    // The low half of a handle is the slot index plus one (so no handle is null), the high half
    // the slot's generation; on a 64-bit build that is 32 bits each.
    static constexpr unsigned kIndexBits = sizeof(std::uintptr_t) * 4;
    static constexpr std::uintptr_t kIndexMask = (std::uintptr_t { 1 } << kIndexBits) - 1;
    static constexpr std::uint32_t kGenerationMask =
        static_cast<std::uint32_t>(std::numeric_limits<std::uintptr_t>::max() >> kIndexBits);

    struct Slot {
        Record record;
        std::uint32_t generation { 1 };
        bool used {};
    };
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;
};

} // namespace detail
