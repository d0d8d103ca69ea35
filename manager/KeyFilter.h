// The keys a record can reach, for the proxy's thread to ask without the lock: a record of a
// symbol that neither the alert map nor the read-ID map holds does nothing, so it need not wait
// for the lock. A bit set of key hashes (three bits of one word per key, sixteen bits a key
// however many keys there are, so that a check touches one cache line and fewer than one in a
// hundred of the keys that no map holds get through), rebuilt under the write lock whenever
// either map's keys have changed since, and read through a sequence count so that a reader never
// trusts a half-rebuilt set.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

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
    using Word = std::atomic<std::uint64_t>;

    void BeginRebuild(std::size_t keyCount);
    void Add(std::string_view key);
    void EndRebuild(std::uint64_t alertVersion, std::uint64_t readIDVersion);

    // Odd while a rebuild runs. A reader that finds it odd, or finds it changed after reading the
    // bits, looks under the lock instead.
    std::atomic<std::uint64_t> m_sequence { 0 };
    std::atomic<std::uint64_t> m_alertVersion { 0 };
    std::atomic<std::uint64_t> m_readIDVersion { 0 };
    std::atomic<bool> m_built { false };
    // The words in use, at the start of m_words. A rebuild publishes a grown block before the
    // count that needs it, and a reader reads the count before the block, so the count it uses
    // never exceeds the block it reads, whichever build either came from.
    std::atomic<std::size_t> m_wordCount { 0 };
    std::atomic<Word*> m_words { nullptr };
    // Every block the set has had, the one in use last. A reader may still be reading an outgrown
    // block (its sequence check then sends it to the lock), so none is freed before the filter;
    // each block at least doubles the one before, so the outgrown ones together are smaller than
    // the one in use. Written under the write lock only.
    std::vector<std::unique_ptr<Word[]>> m_blocks;
    std::size_t m_capacity { 0 };
};

} // namespace detail
