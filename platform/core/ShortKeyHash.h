// The hash, in two mixes, of the short keys the library and its host look up (symbol IDs such as
// "2330.TW"): the string map's buckets, the dispatch index, the key filter, the symbol directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace detail {

// Whether keys that differ only in the case of ASCII letters hash alike.
enum class KeyCase { Exact, Ignore };

template <class Word>
[[gnu::always_inline]] inline Word LoadKeyWord(const char* p)
{
    Word word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Eight bytes with their ASCII lower-case letters made upper case; bytes from 0x80 stay as they are.
// Each byte's low seven bits plus a bias set its high bit exactly when they reach 'a' (or pass
// 'z'); the sums stay within their bytes, so a zero byte stays zero.
[[gnu::always_inline]] constexpr std::uint64_t FoldAsciiCase(std::uint64_t x)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighBits = kOnes * 0x80;
    const std::uint64_t low = x & ~kHighBits;
    const std::uint64_t fromA = low + kOnes * (0x80 - 'a');
    const std::uint64_t pastZ = low + kOnes * (0x80 - 'z' - 1);
    const std::uint64_t lower = fromA & ~pastZ & ~x & kHighBits;
    return x ^ (lower >> 2);
}

// The two mixes of the hash. Both read every byte of the key with a few word loads, never a byte
// loop, and spread every input bit over both halves of the result.
enum class KeyMix {
    // The string map's: its buckets, and with them the order in which the alert and history maps
    // enumerate (the order of the saved files and of the settings list), follow the low half, so it
    // must not change. 8 bytes a step, the last one to eight bytes read with two overlapping loads
    // (three single bytes below four), closed by MurmurHash3's finaliser.
    Ordered,
    // For tables whose order nobody sees (the dispatch index, the key filter, the symbol directory):
    // two words that together cover a key of up to 16 bytes (they overlap for a shorter one), mixed
    // with the length in two multiplications fewer than the ordered mix takes.
    Fast,
};

// The hash of a key; with KeyCase::Ignore every word is case-folded before it is mixed in.
template <KeyMix Mix, KeyCase Case = KeyCase::Exact>
[[gnu::always_inline]] inline std::uint64_t ShortKeyHash(std::string_view key)
{
    const auto word = [](std::uint64_t w) {
        if constexpr (Case == KeyCase::Ignore)
            return FoldAsciiCase(w);
        else
            return w;
    };
    const char* p = key.data();
    std::size_t n = key.size();
    if constexpr (Mix == KeyMix::Fast) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        if (n >= 8) {
            // A key longer than 16 bytes folds its leading words into the first.
            std::size_t i = 0;
            for (; i + 16 < n; i += 8)
                a = (a ^ word(LoadKeyWord<std::uint64_t>(p + i))) * 0x9FB21C651E98DF25ull;
            a ^= word(LoadKeyWord<std::uint64_t>(p + i));
            b = word(LoadKeyWord<std::uint64_t>(p + n - 8));
        } else if (n >= 4) {
            a = word(LoadKeyWord<std::uint32_t>(p));
            b = word(LoadKeyWord<std::uint32_t>(p + n - 4));
        } else if (n > 0) {
            a = word(std::uint64_t { static_cast<unsigned char>(p[0]) } | std::uint64_t { static_cast<unsigned char>(p[n / 2]) } << 8
                     | std::uint64_t { static_cast<unsigned char>(p[n - 1]) } << 16);
        }
        std::uint64_t h = (a ^ n * 0x9E3779B97F4A7C15ull) * 0xFF51AFD7ED558CCDull;
        h = (h ^ (h >> 32) ^ b) * 0xC4CEB9FE1A85EC53ull;
        return h ^ (h >> 29);
    } else {
        constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ULL;
        std::uint64_t h = (n + 1) * kMul;
        for (; n > 8; p += 8, n -= 8) {
            h = (h ^ word(LoadKeyWord<std::uint64_t>(p))) * kMul;
            h ^= h >> 32;
        }
        if (n >= 4)
            h ^= (word(LoadKeyWord<std::uint32_t>(p)) << 32) | word(LoadKeyWord<std::uint32_t>(p + n - 4));
        else if (n > 0)
            h ^= word((std::uint64_t { static_cast<unsigned char>(p[0]) } << 16)
                      | (std::uint64_t { static_cast<unsigned char>(p[n / 2]) } << 8) | static_cast<unsigned char>(p[n - 1]));
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDULL;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ULL;
        h ^= h >> 33;
        return h;
    }
}

} // namespace detail
