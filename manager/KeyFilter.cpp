// The lock-free pre-check of a record's key: a sequence-counted bit set of key hashes.
#include "manager/KeyFilter.h"

#include "platform/core/CString.h"

#include <algorithm>

namespace detail {

namespace {

// Sixteen bits a key with three bits of one word set per key let a key that is not held through
// with a chance of about 0.8 % (four keys a word on average, and as many as chance puts there);
// two bits would let twice as many through, and a fourth gains little at this size.
constexpr std::size_t kBitsPerKey = 16;
// Even one key gets a set of a cache line, where a stray hit is rarer still.
constexpr std::size_t kMinWords = 8;

std::size_t WordsFor(std::size_t keyCount)
{
    return std::max(kMinWords, (keyCount * kBitsPerKey + 63) / 64);
}

// Where a key is marked in the set: the index of one 64-bit word, and the three bits it sets there.
struct Probe {
    std::size_t word;
    std::uint64_t bits;
};

// Each half of the short-key hash is well mixed on its own, so the bit positions are taken from the
// low half and the word from the high half, and the two choices do not depend on each other. The
// words are as many as the keys need rather than a power of two: the high half, scaled to their
// number, picks one.
Probe ProbeOf(std::uint64_t h, std::size_t wordCount)
{
    const std::uint64_t bits = (std::uint64_t { 1 } << (h & 63)) | (std::uint64_t { 1 } << ((h >> 6) & 63)) |
                               (std::uint64_t { 1 } << ((h >> 12) & 63));
    return { static_cast<std::size_t>((h >> 32) * wordCount >> 32), bits };
}

} // namespace

bool KeyFilter::MayReach(std::uint64_t hash, std::uint64_t alertVersion, std::uint64_t readIDVersion) const
{
    const std::uint64_t before = m_sequence.load(std::memory_order_acquire);
    if ((before & 1) != 0 || !m_built.load(std::memory_order_relaxed) ||
        m_alertVersion.load(std::memory_order_relaxed) != alertVersion ||
        m_readIDVersion.load(std::memory_order_relaxed) != readIDVersion)
        return true;
    // The count before the block: see m_wordCount.
    const std::size_t wordCount = m_wordCount.load(std::memory_order_acquire);
    const Word* const words = m_words.load(std::memory_order_acquire);
    // No block yet, though m_built said otherwise: that flag orders nothing, so a reader may see it
    // before the first block.
    if (words == nullptr)
        return true;
    const Probe probe = ProbeOf(hash, wordCount);
    const bool held = (words[probe.word].load(std::memory_order_relaxed) & probe.bits) == probe.bits;
    // The bits read above can be trusted only if no rebuild began while they were read; otherwise
    // the caller must look under the lock.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (m_sequence.load(std::memory_order_relaxed) != before)
        return true;
    return held;
}

void KeyFilter::BeginRebuild(std::size_t keyCount)
{
    const std::size_t wordCount = WordsFor(keyCount);
    // A larger block is made before the sequence count turns odd: should it fail, the set is left
    // as it was, still matching the versions it was built for.
    Word* words = m_words.load(std::memory_order_relaxed);
    if (wordCount > m_capacity) {
        const std::size_t capacity = std::max(wordCount, 2 * m_capacity);
        m_blocks.push_back(std::make_unique<Word[]>(capacity));
        words = m_blocks.back().get();
        m_capacity = capacity;
    }
    m_sequence.store(m_sequence.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    // Readers must see the odd sequence count before any bit is cleared, or one of them could trust a
    // half-cleared set.
    std::atomic_thread_fence(std::memory_order_release);
    m_words.store(words, std::memory_order_release);
    m_wordCount.store(wordCount, std::memory_order_release);
    for (std::size_t i = 0; i < wordCount; ++i)
        words[i].store(0, std::memory_order_relaxed);
}

void KeyFilter::Add(std::string_view key)
{
    const Probe probe = ProbeOf(CStringHash {}(key), m_wordCount.load(std::memory_order_relaxed));
    Word& word = m_words.load(std::memory_order_relaxed)[probe.word];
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
