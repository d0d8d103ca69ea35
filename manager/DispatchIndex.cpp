// The rebuild of the dispatch index from the alert map and the read-ID map.
#include "manager/DispatchIndex.h"

#include "platform/core/MapStringToOb.h"
#include "platform/core/MapWalk.h"

#include <cstring>

namespace detail {

DispatchIndex::Entry& DispatchIndex::Place(std::string_view key, std::uint64_t hash)
{
    for (std::size_t i = StartOf(hash);; i = Next(i)) {
        Entry& e = m_entries[i];
        if (!e.used) {
            e.used = true;
            e.hash = static_cast<std::uint32_t>(hash);
            e.length = static_cast<std::uint8_t>(key.size());
            std::memcpy(e.key, key.data(), key.size());
            return e;
        }
        if (e.hash == static_cast<std::uint32_t>(hash) && std::string_view(e.key, e.length) == key)
            return e;
    }
}

void DispatchIndex::Rebuild(const CMapStringToOb& items, const ReadIDMap& readIDs, HintsOf hintsOf,
                            std::uint64_t alertVersion, std::uint64_t readIDVersion)
{
    m_built = false;
    // Most read IDs are keys of the alert map too; each key takes one entry.
    std::size_t keys = static_cast<std::size_t>(items.GetCount());
    for (const auto& [readID, list] : readIDs)
        keys += items.LookupSlot(readID) == nullptr ? 1 : 0;
    m_entries.assign(2 * keys + 1, Entry {});
    m_otherSlots.clear();

    const CStringHash hashOf;
    detail::ForEachItem(items, [&](const CString& key, CObject* value) {
        if (key.GetLength() <= static_cast<int>(kMaxKey)) {
            Entry& e = Place(key.view(), hashOf(key.view()));
            e.slot = items.LookupSlot(key);
            e.hints = hintsOf(value);
        }
    });
    for (const auto& [readID, list] : readIDs) {
        if (readID.GetLength() > static_cast<int>(kMaxKey))
            continue;
        const auto begin = static_cast<std::uint32_t>(m_otherSlots.size());
        for (const CString& other : list) {
            // The record's own key is dispatched first, and a key the alert map lacks is passed over.
            if (other.view() == readID.view())
                continue;
            if (CObject* const* slot = items.LookupSlot(other))
                m_otherSlots.push_back(slot);
        }
        Entry& e = Place(readID.view(), hashOf(readID.view()));
        e.othersBegin = begin;
        e.otherCount = static_cast<std::uint32_t>(m_otherSlots.size()) - begin;
    }
    m_alertVersion = alertVersion;
    m_readIDVersion = readIDVersion;
    m_built = true;
}

} // namespace detail
