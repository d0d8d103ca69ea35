// Where a record's key leads under the write lock: the alert map's value slot of the key and the
// slots of the other keys that have it for their read ID, resolved whenever either map's keys
// change, so that a record makes one probe of one table in place of a look-up in each map.
#pragma once

#include "platform/core/CString.h"

#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

class CMapStringToOb;
class CObject;

namespace detail {

class DispatchIndex {
public:
    using ReadIDMap = std::map<CString, std::vector<CString>>;

    // The longest key a record can carry (its symbol ID); the maps' longer keys are never asked
    // for, though they may still be among the slots of a shorter read ID.
    static constexpr std::size_t kMaxKey = 23;

    using Hints = std::array<const void*, 2>;
    // The hints of a value of the alert map (null for a null value).
    using HintsOf = Hints (*)(const CObject* value);

    struct Route {
        bool held {};  // either map holds the key
        // Null when the alert map holds no such key. The value is read through it at dispatch time:
        // values change in place without moving the key.
        CObject* const* slot {};
        // What the slot's value and its list of conditions were when the index was built: most
        // often still the item and its list, so that their lines can be asked for before the
        // slot has been read. Never read through.
        Hints hints {};
        // The alert-map slots of the keys that share the key as their read ID, in the read-ID
        // list's order, the key itself and keys the alert map does not hold left out.
        CObject* const* const* others {};
        std::uint32_t otherCount {};
    };

    // Whether the index was built from maps with these key versions.
    bool IsCurrent(std::uint64_t alertVersion, std::uint64_t readIDVersion) const
    {
        return m_built && m_alertVersion == alertVersion && m_readIDVersion == readIDVersion;
    }
    // Under the write lock, whenever IsCurrent fails.
    void Rebuild(const CMapStringToOb& items, const ReadIDMap& readIDs, HintsOf hintsOf, std::uint64_t alertVersion,
                 std::uint64_t readIDVersion);

    // The route of key, whose CStringHash is hash.
    [[gnu::always_inline]] Route Find(std::string_view key, std::uint64_t hash) const
    {
        if (m_entries.empty() || key.size() > kMaxKey)
            return {};
        // At most one key in two entries, so an empty entry ends every probe, and a key held is
        // found at the first or second entry most often (each entry is a line of its own).
        for (std::size_t i = StartOf(hash);; i = Next(i)) {
            const Entry& e = m_entries[i];
            if (!e.used)
                return {};
            if (e.hash == static_cast<std::uint32_t>(hash) && e.length == key.size() &&
                SameShortBytes(e.key, key.data(), key.size()))
                return { true, e.slot, e.hints, m_otherSlots.data() + e.othersBegin, e.otherCount };
        }
    }

private:
    // Each entry fills one cache line, so a probe reads one line per entry and touches no other
    // memory until it reaches the record's item.
    struct alignas(64) Entry {
        std::uint32_t hash;  // the hash's low half, which a probe compares before the key
        std::uint8_t length;
        bool used;
        CObject* const* slot;
        Hints hints;
        std::uint32_t othersBegin;
        std::uint32_t otherCount;
        char key[kMaxKey + 1];
    };
    static_assert(sizeof(Entry) == 64);

    Entry& Place(std::string_view key, std::uint64_t hash);
    // The entries are as many as the keys need rather than a power of two: the hash's high half,
    // scaled to their number, gives the first entry a probe looks at.
    std::size_t StartOf(std::uint64_t hash) const
    {
        return static_cast<std::size_t>((hash >> 32) * m_entries.size() >> 32);
    }
    std::size_t Next(std::size_t i) const { return i + 1 == m_entries.size() ? 0 : i + 1; }

    std::vector<Entry> m_entries;
    std::vector<CObject* const*> m_otherSlots;
    std::uint64_t m_alertVersion {};
    std::uint64_t m_readIDVersion {};
    bool m_built {};
};

} // namespace detail
