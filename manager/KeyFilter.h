// The keys a record can reach, for the proxy's thread to ask without the lock: a record of a
// symbol that neither the alert map nor the read-ID map holds does nothing, so it need not wait
// for the lock. A bit set of key hashes (two bits of one word per key, about sixteen bits a key,
// so that a check touches one cache line and the set stays as small as the maps allow), rebuilt
// under the write lock whenever either map's keys have changed since, and read through a
// sequence count so that a reader never trusts a half-rebuilt set.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

class CMapStringToOb;

namespace detail {

class KeyFilter {
public:
    // False only when no key of the maps at these key versions has hash for its CStringHash;
    // true (look under the lock) when one may, or when the set was built for other versions or is
    // being rebuilt. The caller hashes the key, once for this and the look-up under the lock.
    bool MayReach(std::uint64_t hash, std::uint64_t alertVersion, std::uint64_t readIDVersion) const;

    // Under the write lock: rebuilds the set from the keys of both maps when it was built for
    // other versions. forEachKey(add) calls add(key) for every key of both maps.
    // keyCount: how many keys forEachKey gives (an upper bound will do).
    template <class ForEachKey>
    void Refresh(std::uint64_t alertVersion, std::uint64_t readIDVersion, std::size_t keyCount, ForEachKey forEachKey)
    {
        if (m_alertVersion.load(std::memory_order_relaxed) == alertVersion &&
            m_readIDVersion.load(std::memory_order_relaxed) == readIDVersion && m_built.load(std::memory_order_relaxed))
            return;
        BeginRebuild(keyCount);
        forEachKey([this](std::string_view key) { Add(key); });
        EndRebuild(alertVersion, readIDVersion);
    }

private:
    static constexpr std::size_t kMaxWords = std::size_t { 1 } << 13;

    void BeginRebuild(std::size_t keyCount);
    void Add(std::string_view key);
    void EndRebuild(std::uint64_t alertVersion, std::uint64_t readIDVersion);

    // Odd while a rebuild runs. A reader that finds it odd, or finds it changed after reading the
    // bits, looks under the lock instead.
    std::atomic<std::uint64_t> m_sequence { 0 };
    std::atomic<std::uint64_t> m_alertVersion { 0 };
    std::atomic<std::uint64_t> m_readIDVersion { 0 };
    std::atomic<bool> m_built { false };
    // One less than the number of words in use; that number is a power of two, so this masks a
    // word index.
    std::atomic<std::size_t> m_wordMask { 0 };
    std::array<std::atomic<std::uint64_t>, kMaxWords> m_words {};
};

} // namespace detail
