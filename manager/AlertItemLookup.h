// The alert map's entries by symbol ID without regard to case, for the alert center's fills: a
// sorted table of the keys' folded hashes, built when a fill first needs it after the keys changed,
// so that a fill looks up its symbol instead of walking the whole map.
#pragma once

#include "platform/core/CString.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class CMapStringToOb;
class CObject;

namespace detail {

class CaseFoldedKeys {
public:
    // Calls want(value) for the value of each key equal to id without regard to case (as
    // CString::CompareNoCase), in the map's enumeration order, until want returns true; returns
    // that value, or null. The caller holds the lock under which the map changes.
    template <class Want>
    CObject* Find(const CMapStringToOb& map, const CString& id, Want want)
    {
        const std::uint64_t hash = FoldedHash(std::string_view(id.GetString()));
        for (const Entry& e : Candidates(map, hash)) {
            CObject* const value = *e.slot;
            if (CString(e.key, static_cast<int>(e.length)).CompareNoCase(id) == 0 && want(value))
                return value;
        }
        return nullptr;
    }

    // The hash of a key with its single-byte letters folded to lower case; double-byte characters
    // are hashed as they are, since CompareNoCase compares them byte for byte.
    static std::uint64_t FoldedHash(std::string_view key);

private:
    struct Entry {
        std::uint64_t hash;
        std::uint64_t order;  // the key's place in the map's enumeration
        const char* key;      // the map's own copy, valid while the keys stay
        std::size_t length;
        CObject* const* slot;
    };
    // The entries of the hash, in enumeration order; the table is built again first when the
    // map's keys changed since it was built.
    std::span<const Entry> Candidates(const CMapStringToOb& map, std::uint64_t hash);

    std::vector<Entry> m_entries;
    const CMapStringToOb* m_map {};
    std::uint64_t m_keyVersion {};
};

} // namespace detail
