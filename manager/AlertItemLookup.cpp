// The case-folded key table of the alert map: its hash and its rebuild.
#include "manager/AlertItemLookup.h"

#include "platform/core/MapStringToOb.h"
#include "platform/core/MapWalk.h"
#include "platform/core/Mbcs.h"

#include <algorithm>
#include <string>

namespace detail {

// Keys are hashed with their ASCII capitals lowered, so "2330.TW" and "2330.tw" give the same
// hash. Candidates keeps the entries sorted by hash and finds the matching run by binary search.
// Find still compares the texts, since different keys can share a hash.
std::uint64_t CaseFoldedKeys::FoldedHash(std::string_view key)
{
    std::string folded(key);
    for (std::size_t i = 0; i < folded.size();) {
        const std::size_t length = CharLength(folded.data(), i, folded.size());
        if (length == 1 && folded[i] >= 'A' && folded[i] <= 'Z')
            folded[i] = static_cast<char>(folded[i] - 'A' + 'a');
        i += length;
    }
    return CStringHash {}(folded);
}

std::span<const CaseFoldedKeys::Entry> CaseFoldedKeys::Candidates(const CMapStringToOb& map, std::uint64_t hash)
{
    if (m_map != &map || m_keyVersion != map.GetKeyVersion()) {
        m_entries.clear();
        m_entries.reserve(static_cast<std::size_t>(map.GetCount()));
        std::uint64_t order = 0;
        ForEachItem(map, [&](const CString& key, CObject*) {
            LPCTSTR own = nullptr;
            map.LookupKey(key, own);
            // Find reads the value through the slot at each call, so a value replaced under an
            // unchanged key needs no rebuild.
            m_entries.push_back({ FoldedHash(key.view()), order++, own, key.view().size(), map.LookupSlot(key) });
        });
        std::sort(m_entries.begin(), m_entries.end(),
                  [](const Entry& a, const Entry& b) { return a.hash != b.hash ? a.hash < b.hash : a.order < b.order; });
        // Recorded only after the sort, so a rebuild cut short by an exception is done again at
        // the next call.
        m_map = &map;
        m_keyVersion = map.GetKeyVersion();
    }
    // Only the hash is compared here: hashes 3, 7, 7, 9 searched for 7 give the middle two, still
    // in enumeration order.
    const auto [begin, end] = std::equal_range(m_entries.begin(), m_entries.end(), Entry { hash, 0, nullptr, 0, nullptr },
                                               [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
    return { begin, end };
}

} // namespace detail
