// The lock-free pre-check of a record's key: a sequence-counted bit set of key hashes.
#include "manager/KeyFilter.h"

#include "platform/core/CString.h"

namespace detail {

namespace {

// Where a key is marked in the set: the index of one 64-bit word, and the two bits it sets there.
struct Probe {
    std::size_t word;
    std::uint64_t bits;
};

// Each half of the short-key hash is well mixed on its own, so the two bit positions are taken from
// the low half and the word from the high half, and the two choices do not depend on each other.
Probe ProbeOf(std::uint64_t h, std::size_t wordMask)
{
    const std::uint64_t bits = (std::uint64_t { 1 } << (h & 63)) | (std::uint64_t { 1 } << ((h >> 6) & 63));
    return { static_cast<std::size_t>(h >> 32) & wordMask, bits };
}

} // namespace

bool KeyFilter::MayReach(std::uint64_t hash, std::uint64_t alertVersion, std::uint64_t readIDVersion) const
{
    const std::uint64_t before = m_sequence.load(std::memory_order_acquire);
    if ((before & 1) != 0 || !m_built.load(std::memory_order_relaxed) ||
        m_alertVersion.load(std::memory_order_relaxed) != alertVersion ||
        m_readIDVersion.load(std::memory_order_relaxed) != readIDVersion)
        return true;
    const Probe probe = ProbeOf(hash, m_wordMask.load(std::memory_order_relaxed));
    const bool held = (m_words[probe.word].load(std::memory_order_relaxed) & probe.bits) == probe.bits;
    // The bits read above can be trusted only if no rebuild began while they were read; otherwise
    // the caller must look under the lock.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (m_sequence.load(std::memory_order_relaxed) != before)
        return true;
    return held;
}

void KeyFilter::BeginRebuild(std::size_t keyCount)
{
    m_sequence.store(m_sequence.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    // Readers must see the odd sequence count before any bit is cleared, or one of them could trust a
    // half-cleared set.
    std::atomic_thread_fence(std::memory_order_release);
    // About sixteen bits for each key keep false hits rare: roughly one check in fifty for a key that
    // is not held ends up looking under the lock.
    std::size_t words = 8;
    while (words < kMaxWords && words * 64 < keyCount * 16)
        words *= 2;
    m_wordMask.store(words - 1, std::memory_order_relaxed);
    for (std::size_t i = 0; i < words; ++i)
        m_words[i].store(0, std::memory_order_relaxed);
}

void KeyFilter::Add(std::string_view key)
{
    const Probe probe = ProbeOf(CStringHash {}(key), m_wordMask.load(std::memory_order_relaxed));
    std::atomic<std::uint64_t>& word = m_words[probe.word];
    word.store(word.load(std::memory_order_relaxed) | probe.bits, std::memory_order_relaxed);
}

void KeyFilter::EndRebuild(std::uint64_t alertVersion, std::uint64_t readIDVersion)
{
    m_alertVersion.store(alertVersion, std::memory_order_relaxed);
    m_readIDVersion.store(readIDVersion, std::memory_order_relaxed);
    m_built.store(true, std::memory_order_relaxed);
    m_sequence.store(m_sequence.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

} // namespace detail
